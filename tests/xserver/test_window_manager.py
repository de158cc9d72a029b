"""The desktop program under a window manager (Xvfb and openbox), driven by xdotool as a user
works it: windows closed while a scan runs, close requests while a modal dialog is up, SIGTERM
in every state, dialogs that stay with their owner, the menu lock, the window arrangement,
the chrome, the keyboard and the command line. Scans that must stay in progress run over the
slow disk (slow_disk.c). Each test starts the program with a home directory of its own."""

import contextlib
import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_case  # noqa: E402
from desktop_case import (LIGHT_GREY, NAVY, PATH_DIALOG, PREFERENCES, PROGRAM,  # noqa: E402
                          WHITE, ButtonBar, DesktopCase, DriveList, stored_values)
from xsession import wait_until  # noqa: E402

setUpModule = desktop_case.set_up_module
tearDownModule = desktop_case.tear_down_module


ABOUT = "^About MoxTALLY$"
FILE_REPORT = "^File Report$"


def session():
    return desktop_case.session


def window_property(window, name):
    """The text xprop gives for one property of a window (of the root window for None)."""
    target = ["-root"] if window is None else ["-id", str(window)]
    return subprocess.run(["xprop", *target, name], env=session().env, capture_output=True,
                          text=True, timeout=20).stdout


class WindowManagerCase(DesktopCase):
    def deep_tree(self, depth=40):
        """A chain of directories: over the slow disk each level takes its own wait, so the
        walk lasts depth times that, whatever the number of helper threads."""
        root = os.path.join(self.home, "deep")
        os.makedirs(os.path.join(root, *["level"] * depth))
        with open(os.path.join(root, "top.txt"), "wb") as out:
            out.write(b"x" * 100)
        return root

    def assert_alive(self, desktop, why):
        self.assertIsNone(desktop.process.poll(), f"the program ended {why}")

    def close_by_window_manager(self, desktop):
        """Alt+F4 on the main frame, as the window manager sends it."""
        session().xdotool("windowactivate", "--sync", desktop.main, check=False)
        desktop.drained()
        desktop.key("alt+F4")

    def open_path_dialog(self, desktop):
        desktop.click(*DriveList(desktop).select_path(), repeat=2)
        return session().wait_window(PATH_DIALOG)

    @contextlib.contextmanager
    def slow_scan_through_path(self, desktop, root):
        """Starts the scan of root through Path over the slow disk: the walk is in progress
        while the context lasts, and runs at full speed after it."""
        self.open_path_dialog(desktop)
        desktop.type(root)
        with desktop.slow_disk():
            desktop.key("Return")
            self.assertTrue(session().wait_no_window(PATH_DIALOG), "the path dialog stayed open")
            desktop.drained()
            yield

    def mdi_area(self, desktop):
        """The MDI client's left, top, width and height on the screen: below the button bar,
        as wide as the frame's own area, 60 pixels shorter (the bars)."""
        x, y, width, height = session().client_geometry(desktop.main)
        bar_top = ButtonBar(desktop).top
        menu_height = bar_top - y
        return x, bar_top + 34, width, height - menu_height - 60

    def active_child(self, desktop, area):
        """The active child's caption (navy) left, top and right, and its frame's bottom (the
        light-grey border inside its left edge ends there)."""
        screen = session().screen()
        ax, ay, aw, ah = area

        def longest_navy_run(y):
            best, start = (0, 0), None
            for x in range(ax, ax + aw + 1):
                if x < ax + aw and screen.pixel(x, y) == NAVY:
                    start = x if start is None else start
                elif start is not None:
                    best = max(best, (x - start, start))
                    start = None
            return best
        # The caption: the first block of at least eight rows rich in navy (a selected entry's
        # frame is a single row); its top row is navy from end to end.
        rich = [sum(1 for x in range(ax, ax + aw) if screen.pixel(x, y) == NAVY) > 60
                for y in range(ay, ay + ah)]
        top = next((ay + i for i in range(len(rich) - 8) if all(rich[i:i + 8])), None)
        self.assertIsNotNone(top, "no active child's caption is on the screen")
        length, left = longest_navy_run(top)
        right = left + length - 1
        bottom = top + 25  # below the notches that mark the caption's bottom on the border
        while bottom < ay + ah + 5 and screen.pixel(left - 2, bottom) == LIGHT_GREY:
            bottom += 1
        return left, top, right, bottom

    def choose_window_command(self, desktop, downs):
        desktop.key("alt+w")
        desktop.drained()
        for _ in range(downs):
            desktop.key("Down")
        desktop.key("Return")
        desktop.drained()

    def scan_small_tree(self, desktop):
        root = os.path.join(self.home, "fixture")
        if not os.path.exists(root):
            self.make_tree(("a",), (("a/f.txt", 10),))
        self.scan_through_path(desktop, root)
        self.wait_unlocked(desktop)

    def open_dialog(self, desktop, which):
        if which == "preferences":
            desktop.key("ctrl+e")
            return session().wait_window(PREFERENCES)
        if which == "path":
            return self.open_path_dialog(desktop)
        if which == "about":
            desktop.key("alt+h")
            desktop.key("a")
            return session().wait_window(ABOUT)
        if which == "file report":
            desktop.key("ctrl+f")
            return session().wait_window(FILE_REPORT)
        if which == "message box":
            desktop.key("ctrl+s")  # no report window: "You must activate a report window first."
            return session().wait_window(PATH_DIALOG)
        if which == "save as":
            desktop.key("ctrl+s")
            return session().wait_window("^Save As$")
        if which == "font chooser":
            self.open_dialog(desktop, "preferences")
            desktop.key("f")
            desktop.key("alt+o")
            return session().wait_window("^Select Font$")
        raise ValueError(which)


class ScanInProgressTest(WindowManagerCase):
    def test_closing_the_drive_window_during_the_scan_of_a_drive(self):
        desktop = self.start(slow_disk=True)
        drives = DriveList(desktop)
        root_entry = drives.entry_centre(drives.root_entry_index())
        with desktop.slow_disk():
            # The double click on "/", then at once the drive window's close box: the close
            # is handled by the walk's pump, while the scan of "/" runs.
            session().xdotool("mousemove", "--sync", *root_entry, "click", "--repeat", "2",
                              "--delay", "60", "1", "mousemove", "--sync",
                              *drives.close_box_centre(), "click", "1")
            desktop.drained()
            self.assert_alive(desktop, "when the drive window was closed during a scan")
            # Closing the main frame ends the walk and the program, as Exit does.
            self.close_by_window_manager(desktop)
            self.assertEqual(desktop.wait_exit(timeout=15), 0, "the program did not end cleanly")

    def test_closing_the_drive_window_during_a_scan_through_path(self):
        root = self.deep_tree()
        desktop = self.start(slow_disk=True)
        drives = DriveList(desktop)
        close_box = drives.close_box_centre()
        with self.slow_scan_through_path(desktop, root):
            desktop.click(*close_box)
            desktop.drained()
            self.assert_alive(desktop, "when the drive window was closed during a scan")
        # The walk goes on to its end, and the program with its report stays.
        self.wait_unlocked(desktop)
        self.assert_alive(desktop, "after the scan whose drive window was closed")
        self.exit(desktop)

    def test_escape_stops_the_scan_and_save_writes_the_partial_report(self):
        # Each level holds a leaf and the next level: the leaves finish one by one while the
        # walk goes down, the levels only at its end.
        root = os.path.join(self.home, "levels")
        level = root
        for _ in range(30):
            os.makedirs(os.path.join(level, "leaf"))
            level = os.path.join(level, "next")
        os.makedirs(level)
        desktop = self.start(slow_disk=True)
        with self.slow_scan_through_path(desktop, root):
            desktop.key("Escape")
            desktop.drained()
        self.wait_unlocked(desktop)
        self.assert_alive(desktop, "after Escape during a scan")
        saved = self.save_analysis(desktop, "partial.txt").split(b"\r\n")
        self.assertEqual(saved[0], b"MoxTALLY Partial Report: the scan was stopped.")
        self.assertEqual(saved[-1], b"")
        for record in saved[1:-1]:
            self.assertRegex(record, rb"^\( +\d+\)  \[ +\d+\]  " + root.encode() + rb"/(next/)*leaf/  $")
        self.exit(desktop)

    def test_the_menu_stays_locked_during_a_scan_through_path(self):
        root = self.deep_tree()
        desktop = self.start(slow_disk=True)
        with self.slow_scan_through_path(desktop, root):
            # File > Open Analysis... and Options > Preferences, from the menu's own keys.
            desktop.key("alt+f")
            desktop.key("Return")
            desktop.key("alt+o")
            desktop.key("p")
            desktop.drained()
            self.assertEqual(session().windows("^Open$"), [], "Open Analysis ran during the scan")
            self.assertEqual(session().windows(PREFERENCES), [], "Preferences ran during the scan")
            self.assert_alive(desktop, "during the scan")
            desktop.key("Escape")

        # Once the walk is over the menu works again.
        def open_shown():
            desktop.key("alt+f")
            desktop.key("Return")
            return wait_until(lambda: session().windows("^Open$"), timeout=1.0)
        self.assertTrue(wait_until(open_shown, timeout=15), "the menu stayed locked")
        desktop.key("Escape")
        self.assertTrue(session().wait_no_window("^Open$"))
        self.exit(desktop)

    def test_enter_in_the_drive_list_starts_the_scan(self):
        root = self.make_tree(("a", "a/b"), (("a/b/f.txt", 10),))
        desktop = self.start()
        DriveList(desktop).select_path()
        desktop.key("Return")
        session().wait_window(PATH_DIALOG, timeout=5)
        desktop.type(root)
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(PATH_DIALOG), "the path dialog stayed open")
        saved = self.save_analysis(desktop, "entered.txt")
        self.assertIn(root.encode() + b"/a/b/", saved)
        self.exit(desktop)


class CloseUnderModalTest(WindowManagerCase):
    """While a modal dialog runs, its owner is disabled; a disabled frame ignores its close box
    and Alt+F4, and a SIGTERM ends the program whatever is open."""

    def test_the_disabled_frame_ignores_its_close_box_and_alt_f4(self):
        desktop = self.start()
        titles = {"preferences": PREFERENCES, "path": PATH_DIALOG, "about": ABOUT,
                  "file report": FILE_REPORT}
        # Path while the drive window is in front; the file type report needs a report.
        for which in ("path", "report", "file report", "preferences", "about"):
            if which == "report":
                self.scan_small_tree(desktop)
                continue
            dialog = self.open_dialog(desktop, which)
            self.close_by_window_manager(desktop)
            desktop.drained_after_window_manager()
            self.assertTrue(session().windows(desktop.MAIN_TITLE),
                            f"Alt+F4 closed the main window under the {which} dialog")
            desktop.click(*session().close_box(desktop.main))
            desktop.drained_after_window_manager()
            self.assert_alive(desktop, f"on a close request under the {which} dialog")
            self.assertTrue(session().windows(desktop.MAIN_TITLE),
                            f"the main window went under the {which} dialog")
            self.assertIn(dialog, session().windows(titles[which]), f"the {which} dialog went")
            session().xdotool("windowactivate", "--sync", dialog, check=False)
            desktop.key("Escape")
            self.assertTrue(session().wait_no_window(titles[which]),
                            f"Escape left the {which} dialog open")
        self.exit(desktop)

    def test_sigterm_ends_the_program_in_every_state(self):
        root = self.deep_tree()
        states = ["idle", "scan", "preferences", "font chooser", "path", "about",
                  "message box", "file report", "save as", "after a close under preferences"]
        for state in states:
            with self.subTest(state=state):
                desktop = self.start(slow_disk=(state == "scan"))
                if state == "scan":
                    with self.slow_scan_through_path(desktop, root):
                        desktop.process.send_signal(signal.SIGTERM)
                        status = desktop.wait_exit(timeout=10)
                else:
                    if state in ("file report", "save as"):
                        self.scan_small_tree(desktop)
                    if state == "after a close under preferences":
                        self.open_dialog(desktop, "preferences")
                        self.close_by_window_manager(desktop)
                        desktop.drained_after_window_manager()
                    elif state != "idle":
                        self.open_dialog(desktop, state)
                    desktop.drained()
                    desktop.process.send_signal(signal.SIGTERM)
                    status = desktop.wait_exit(timeout=10)
                self.assertEqual(status, 0, f"SIGTERM did not end the program ({state})")
                desktop.stop()


class OwnedWindowTest(WindowManagerCase):
    """Every owned top-level window names its owner to the window manager, is a dialog to it,
    keeps the size its template gives it and has no minimise or maximise function."""

    TITLES = {"path": PATH_DIALOG, "message box": PATH_DIALOG, "file report": FILE_REPORT,
              "preferences": PREFERENCES, "about": ABOUT}

    def stacking(self):
        text = window_property(None, "_NET_CLIENT_LIST_STACKING")
        return [int(word.strip(","), 16) for word in text.split("#", 1)[1].split()]

    def test_dialogs_stay_with_their_owner_at_their_size(self):
        desktop = self.start()
        main_id = hex(desktop.main)
        for which in ("path", "message box", "report", "file report", "preferences", "about"):
            if which == "report":
                self.scan_small_tree(desktop)
                continue
            dialog = self.open_dialog(desktop, which)
            desktop.drained()
            transient = window_property(dialog, "WM_TRANSIENT_FOR")
            self.assertIn(main_id, transient, f"the {which} dialog does not name the frame")
            self.assertIn("= _NET_WM_WINDOW_TYPE_DIALOG", window_property(dialog, "_NET_WM_WINDOW_TYPE"),
                          f"the {which} dialog is not typed as a dialog")
            hints = window_property(dialog, "WM_NORMAL_HINTS")
            _, _, width, height = session().geometry(dialog)
            self.assertIn(f"minimum size: {width} by {height}", hints, which)
            self.assertIn(f"maximum size: {width} by {height}", hints, which)
            actions = window_property(dialog, "_NET_WM_ALLOWED_ACTIONS")
            self.assertNotIn("MAXIMIZE", actions, which)
            self.assertNotIn("_NET_WM_ACTION_RESIZE", actions, which)
            motif = [int(word.strip(","), 16) for word in
                     window_property(dialog, "_MOTIF_WM_HINTS").split("=", 1)[1].split()]
            functions, decorations = motif[1], motif[2]
            self.assertEqual(functions & (0x1 | 0x8 | 0x10), 0, f"{which}: {motif}")
            self.assertEqual(decorations & (0x1 | 0x20 | 0x40), 0, f"{which}: {motif}")

            # The window manager's maximise button does nothing to it.
            x, y, frame_width, _, inside_top = session().frame_geometry(dialog)
            desktop.click(x + frame_width - 27, y + (inside_top - y) // 2)
            desktop.drained_after_window_manager()
            self.assertEqual(session().geometry(dialog)[2:], (width, height),
                             f"the {which} dialog was maximised")
            # A click on the disabled frame leaves the dialog above it.
            fx, fy, fw, fh, _ = session().frame_geometry(desktop.main)
            desktop.click(fx + fw - 60, fy + fh - 12)
            desktop.drained_after_window_manager()
            order = self.stacking()
            self.assertGreater(order.index(dialog), order.index(desktop.main),
                               f"a click on the frame buried the {which} dialog")
            session().xdotool("windowactivate", "--sync", dialog, check=False)
            desktop.key("Escape" if which != "message box" else "Return")
            self.assertTrue(session().wait_no_window(self.TITLES[which]),
                            f"the {which} dialog stayed open")
        self.exit(desktop)


class ArrangementTest(WindowManagerCase):
    """Window > Cascade and Window > Tile with the drive window and three reports."""

    def test_cascade_and_tile_give_usable_windows(self):
        desktop = self.start()
        for _ in range(3):
            self.scan_small_tree(desktop)
            # The drive window in front again, for the next scan.
            desktop.key("alt+w")
            desktop.drained()
            desktop.key("1")
            desktop.drained()
        area = self.mdi_area(desktop)
        ax, ay, aw, ah = area
        step = 4 + 19  # the frame's top and the caption

        self.choose_window_command(desktop, 1)  # Cascade Windows
        left, top, right, bottom = self.active_child(desktop, area)
        # The one in front is the fourth place: three steps from the corner, and the area less
        # those steps large.
        self.assertLessEqual(abs(left - (ax + 3 * step + 4)), 2, (left, top, area))
        self.assertLessEqual(abs(top - (ay + 3 * step + 4)), 2, (left, top, area))
        self.assertGreaterEqual(bottom - top, ah - 3 * step - 12, "the cascade collapsed the windows")
        self.assertGreaterEqual(right - left, aw - 3 * step - 12, "the cascade collapsed the windows")
        screen = session().screen()
        for behind in (1, 2, 3):
            # The windows behind, a step apart: the white line under each one's caption lies
            # just above the caption of the window in front of it.
            self.assertEqual(screen.pixel(left - behind * step + 60, top - 5 - (behind - 1) * step),
                             WHITE, f"no caption {behind} steps behind")

        self.choose_window_command(desktop, 0)  # Tile Windows
        left, top, right, bottom = self.active_child(desktop, area)
        # Four windows: two columns of two, the active one at the top left.
        self.assertLessEqual(abs(left - (ax + 4)), 2, (left, top, area))
        self.assertLessEqual(abs(top - (ay + 4)), 2, (left, top, area))
        self.assertLessEqual(abs((right - left) - (aw // 2 - 8)), 4, "not half the width")
        self.assertLessEqual(abs((bottom - top) - (ah // 2 - 6)), 6, "not half the height")
        self.exit(desktop)


class ChromeTest(WindowManagerCase):
    def show_bubble(self, desktop):
        bar = ButtonBar(desktop)
        session().move_pointer(*bar.centre("preferences"))
        return bar, session().wait_window("^Bubble$", timeout=5)

    def test_the_start_up_line_fits_pane_1(self):
        desktop = self.start()
        x, y, width, height = session().client_geometry(desktop.main)
        screen = session().screen()
        bar_left, bar_top = x, y + height - 26
        # The bar's border is one pixel; pane 1's interior ends 298 pixels into the bar's
        # client area, where a longer text would be cut.
        ink = [px for px in range(bar_left + 12, bar_left + 300)
               for py in range(bar_top + 6, bar_top + 21) if sum(screen.pixel(px, py)) < 400]
        self.assertTrue(ink, "pane 1 shows no text")
        self.assertLess(max(ink) - bar_left, 292, "the start-up line runs to the pane's edge")
        self.exit(desktop)

    def test_a_maximised_report_shows_its_list_to_the_edges(self):
        desktop = self.start()
        self.scan_small_tree(desktop)
        area = self.mdi_area(desktop)
        ax, ay, aw, ah = area
        left, top, right, bottom = self.active_child(desktop, area)
        desktop.click(right - 27, top + 9)  # the report's maximise button
        desktop.drained()
        screen = session().screen()
        self.assertNotEqual(screen.pixel(ax + aw // 2, ay + ah // 2), (128, 128, 128),
                            "the report was not maximised")
        # At its four edges the list's own one-pixel border, and inside it the list: no
        # frame's grey and white lines.
        edges = {"left": [(ax, ay + ah // 2), (ax + 1, ay + ah // 2)],
                 "right": [(ax + aw - 1, ay + ah // 2), (ax + aw - 2, ay + ah // 2)],
                 "top": [(ax + aw // 2, ay), (ax + aw // 2, ay + 1)],
                 "bottom": [(ax + aw // 2, ay + ah - 1), (ax + aw // 2, ay + ah - 2)]}
        for side, (outer, inner) in edges.items():
            self.assertEqual(screen.pixel(*outer), (0, 0, 0), f"the {side} edge of the list")
            # White, or the selected entry's frame at the top.
            self.assertIn(screen.pixel(*inner), (WHITE, NAVY), f"inside the {side} edge")
        self.exit(desktop)

    def test_the_bubble_is_readable_and_goes_with_the_frame(self):
        desktop = self.start()
        bar, bubble = self.show_bubble(desktop)
        desktop.drained()
        _, _, width, height = session().geometry(bubble)
        image = session().window_screen(bubble)
        # "Preferences": from the top of its capital and its f to its baseline.
        # (Inside the body's outline: clear of its rounded corners and its edges.)
        ink_rows = [y for y in range(3, height - 3)
                    if any(sum(image.pixel(x, y)) < 200 for x in range(14, width - 14))]
        glyph_height = max(ink_rows) - min(ink_rows) + 1 if ink_rows else 0
        self.assertGreaterEqual(glyph_height, 8, f"the bubble's text is {glyph_height} pixels high")
        # Placed by the rule: the text's height and ten pixels.
        self.assertGreaterEqual(height - 10, glyph_height)

        # The frame minimised: the bubble goes with it.
        session().xdotool("windowminimize", desktop.main)
        self.assertTrue(session().wait_no_window("^Bubble$", timeout=1.5),
                        "the bubble stayed while the frame was minimised")
        session().xdotool("windowactivate", "--sync", desktop.main, check=False)
        desktop.drained()
        self.exit(desktop)


class LineMenuTest(WindowManagerCase):
    def test_the_right_button_on_a_line_opens_its_menu_and_open_folder_asks_the_desktop(self):
        # A file manager of the test's own, found first on the path: it writes down what it
        # was asked to show.
        bin_folder = os.path.join(self.home, "bin")
        os.makedirs(bin_folder)
        opened = os.path.join(self.home, "opened.txt")
        with open(os.path.join(bin_folder, "xdg-open"), "w") as script:
            script.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{opened}.part' && mv '{opened}.part' '{opened}'\n")
        os.chmod(os.path.join(bin_folder, "xdg-open"), 0o755)
        desktop = self.start()
        self.scan_small_tree(desktop)
        root = os.path.join(self.home, "fixture")
        # The report's first line (its root's, sorted by path) just below its caption.
        left, top, right, _ = self.active_child(desktop, self.mdi_area(desktop))
        desktop.click(left + 80, top + 24 + 8, button=3)
        desktop.drained()
        desktop.key("o")  # Open Folder
        self.assertTrue(wait_until(lambda: os.path.exists(opened), timeout=10),
                        "Open Folder asked the desktop for nothing")
        with open(opened) as asked:
            self.assertEqual(asked.read().strip(), "file://" + root + "/")
        # Shift+F10 opens the selected line's menu too; Escape closes it and nothing happens.
        desktop.key("shift+F10")
        desktop.drained()
        desktop.key("Escape")
        desktop.drained()
        self.assert_alive(desktop, "after the line's menu")
        self.exit(desktop)


    def test_find_from_the_keyboard(self):
        desktop = self.start()
        self.scan_small_tree(desktop)
        # A text no path holds is said; one that a path holds is found without a word.
        for text, said in (("no such folder", True), ("fixture/a", False)):
            desktop.key("ctrl+shift+f")
            session().wait_active(session().wait_window("^Find$"))
            desktop.drained()
            desktop.type(text)
            desktop.key("Return")
            self.assertTrue(session().wait_no_window("^Find$"), "Find stayed open")
            if said:
                session().wait_active(session().wait_window(PATH_DIALOG))
                desktop.key("Return")
                self.assertTrue(session().wait_no_window(PATH_DIALOG), "the message stayed")
            else:
                desktop.drained()
                self.assertEqual(session().windows(PATH_DIALOG), [], "a found text was said")
        # F3 seeks the same text again.
        desktop.key("F3")
        desktop.drained()
        self.assertEqual(session().windows(PATH_DIALOG), [])
        self.exit(desktop)


class PathHistoryTest(WindowManagerCase):
    def test_the_path_dialog_offers_the_paths_typed_last(self):
        first = self.make_tree(("one",), (("one/a.txt", 10),))
        second = os.path.join(self.home, "second")
        os.makedirs(os.path.join(second, "two"))
        desktop = self.start()
        self.scan_through_path(desktop, first)
        self.wait_unlocked(desktop)
        desktop.key("alt+w")
        desktop.key("1")
        desktop.drained()
        self.scan_through_path(desktop, second)
        self.wait_unlocked(desktop)
        self.exit(desktop)
        values = stored_values(desktop.store_file)
        self.assertEqual((values.get("Path#1"), values.get("Path#2")),
                         (f'"{second}"', f'"{first}"'), "the settings do not keep the paths")

        # Started again, the dialog offers them, the latest first: Down twice takes the first.
        desktop = self.start()
        self.open_path_dialog(desktop)
        desktop.key("Down")
        desktop.key("Down")
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(PATH_DIALOG), "the path dialog stayed open")
        saved = self.save_analysis(desktop, "again.txt")
        expected = subprocess.run([desktop_case.REPORT_PROGRAM, "--no-progress", first],
                                  capture_output=True, check=True).stdout
        self.assertEqual(saved, expected)
        self.exit(desktop)


class CommandLineTest(WindowManagerCase):
    def test_help_and_version_answer_without_a_display(self):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env["HOME"] = self.home
        for option, expected in (("--help", "Usage: moxtally"), ("--version", "moxtally ")):
            result = subprocess.run([PROGRAM, option], env=env, capture_output=True, text=True,
                                    timeout=20)
            self.assertEqual(result.returncode, 0, f"{option}: {result.stderr[-300:]}")
            self.assertTrue(result.stdout.startswith(expected), f"{option}: {result.stdout!r}")
        version = subprocess.run([PROGRAM, "-V"], env=env, capture_output=True, text=True,
                                 timeout=20).stdout.strip()
        self.assertRegex(version, r"^moxtally \d+\.\d+\.\d+(\+git\d+\.[0-9a-f]+)?$")

    def test_a_directory_on_the_command_line_is_scanned_at_start_up(self):
        root = self.make_tree(("docs", "src"), (("docs/a.txt", 300), ("src/m.c", 77)))
        desktop = self.start(root)
        saved = self.save_analysis(desktop, "given.txt")
        expected = subprocess.run([desktop_case.REPORT_PROGRAM, "--no-progress", root],
                                  capture_output=True, check=True).stdout
        self.assertEqual(saved, expected)
        self.exit(desktop)


if __name__ == "__main__":
    unittest.main()
