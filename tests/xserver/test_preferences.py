"""The preferences dialog on a real X server with a window manager (Xvfb and openbox), driven
by xdotool: Ctrl+E opens it with the focus on its tab strip, the keys switch its tabs, and
masks typed into it survive Exit and restart as typed, reach the next scan with the new sort
order, or are dropped by Escape. The tabbed dialog's layout and painting tests run here too,
with the window manager's frames round the dialog. Each test starts the program with a home
directory of its own."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_case  # noqa: E402
from desktop_case import (DesktopCase, REPORT_PROGRAM, stored_masks,  # noqa: E402
                          stored_values)
from xsession import wait_until  # noqa: E402

# The tabbed dialog's own tests (GoogleTest), run here under the window manager as well.
TAB_DIALOG_TESTS = os.environ.get("MOXTALLY_SETTINGS_GUI_TESTS", "")
TITLE = "^MoxTALLY Preferences$"
FOCUS_MARK = (128, 128, 128)  # the TabTitle's frame round the selected label, while focused
TABS = ("General", "Sort", "Font", "Masks")

setUpModule = desktop_case.set_up_module
tearDownModule = desktop_case.tear_down_module


class PreferencesTest(DesktopCase):
    def open_preferences(self, desktop):
        desktop.key("ctrl+e")
        dialog = desktop_case.session.wait_window(TITLE)
        # The first paint puts the TabTitle over the selected tab.
        self.assertIsNotNone(wait_until(lambda: self.marked_tab(dialog) is not None, timeout=5),
                             "the tab strip shows no focus mark: the TabTitle lacks the focus")
        return dialog

    def marked_tab(self, dialog):
        """The tab whose label carries the TabTitle's focus mark, or None when the mark is not
        shown (the focus is elsewhere). The strip is the dialog's top rows; the four tabs
        share its width."""
        image = desktop_case.session.window_screen(dialog)
        xs = [x for y in range(0, 28) for x in range(image.width)
              if image.pixel(x, y) == FOCUS_MARK]
        if len(xs) < 10:
            return None
        middle = (min(xs) + max(xs)) // 2
        return TABS[min(3, middle * 4 // image.width)]

    def wait_marked(self, dialog, tab):
        found = wait_until(lambda: self.marked_tab(dialog) == tab, timeout=5)
        self.assertTrue(found, f"the focus mark is on {self.marked_tab(dialog)}, not on {tab}")

    def test_the_layout_and_painting_hold_under_the_window_manager(self):
        if not TAB_DIALOG_TESTS:
            self.skipTest("MOXTALLY_SETTINGS_GUI_TESTS does not name the tabbed dialog's tests")
        env = dict(desktop_case.session.env, QT_QPA_PLATFORM="xcb", HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        result = subprocess.run([TAB_DIALOG_TESTS, "--gtest_filter=TabDialogTest.*"], env=env,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout[-4000:])

    def test_the_keys_work_the_tab_strip_and_a_mask_survives_exit_and_restart(self):
        desktop = self.start()
        dialog = self.open_preferences(desktop)
        self.assertEqual(self.marked_tab(dialog), "General")

        desktop.key("m")
        self.wait_marked(dialog, "Masks")
        desktop.key("alt+1")
        self.assertTrue(wait_until(lambda: self.marked_tab(dialog) is None, timeout=5),
                        "Alt+1 left the focus on the tab strip")
        desktop.type(".log")
        # Ctrl+Shift+Tab steps back through the tabs, from the mask box too.
        desktop.key("ctrl+shift+Tab")
        self.wait_marked(dialog, "Font")
        desktop.key("ctrl+shift+Tab")
        self.wait_marked(dialog, "Sort")
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")
        self.exit(desktop)
        self.assertEqual(stored_masks(desktop.store_file).get(1), ".log")

        # Restarted, the program has it and stores it again as it was typed.
        desktop = self.start()
        self.exit(desktop)
        self.assertEqual(stored_masks(desktop.store_file),
                         {1: ".log", 2: "", 3: "", 4: "", 5: ""})

    def test_escape_drops_a_change(self):
        desktop = self.start()
        self.open_preferences(desktop)
        desktop.key("m")
        desktop.key("alt+1")
        desktop.type(".tmp")
        desktop.key("Escape")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Escape did not close the dialog")
        self.exit(desktop)
        self.assertEqual(stored_masks(desktop.store_file).get(1), "")

    def test_the_next_scan_uses_the_new_masks_and_sort_order(self):
        root = self.make_tree(
            ("logs", "src", "src/deep"),
            (("logs/a.log", 5000), ("logs/b.LOG", 700), ("src/main.c", 77),
             ("src/deep/big.bin", 9000), ("notes.txt", 300)))

        desktop = self.start()
        dialog = self.open_preferences(desktop)
        desktop.key("s")
        self.wait_marked(dialog, "Sort")
        desktop.key("alt+s")  # "Sorted By &Size"
        desktop.key("ctrl+Tab")
        desktop.key("ctrl+Tab")
        self.wait_marked(dialog, "Masks")
        desktop.key("alt+1")
        desktop.type(".log")
        desktop.key("alt+2")
        desktop.type(".c")
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")

        self.scan_through_path(desktop, root)
        # Mask 1 is set: the file type report follows the scan.
        desktop_case.session.wait_window("^File Report$", timeout=20)
        desktop.key("Escape")
        self.assertTrue(desktop_case.session.wait_no_window("^File Report$"))

        saved = self.save_analysis(desktop, "by size.txt")
        expected = subprocess.run([REPORT_PROGRAM, "--no-progress", "--mode", "2", "--mask", ".log",
                                   "--mask", ".c", root], capture_output=True, check=True).stdout
        self.assertEqual(saved, expected)
        self.exit(desktop)

    def test_the_font_chooser_confirmed_unchanged_keeps_the_report_font(self):
        desktop = self.start()
        dialog = self.open_preferences(desktop)
        desktop.key("f")
        self.wait_marked(dialog, "Font")
        desktop.key("alt+o")
        desktop_case.session.wait_active(desktop_case.session.wait_window("^Select Font$"))
        desktop.drained()
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window("^Select Font$"),
                        "the font chooser stayed open")
        desktop_case.session.xdotool("windowactivate", "--sync", dialog, check=False)
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")
        self.exit(desktop)
        values = stored_values(desktop.store_file)
        self.assertEqual(values.get("FontName"), '"Courier New"')
        self.assertEqual(values.get("FontHeight"), "dword:0000000e")  # 14
        self.assertEqual(values.get("FontWeight"), "dword:00000001")

    def test_a_mask_box_shows_what_ok_stores(self):
        # A mask that is not UTF-8 (Latin-1 "\xe9t\xe9"), stored before the program starts.
        os.makedirs(os.path.dirname(os.path.join(self.home, ".config", "moxtally", "x")))
        with open(os.path.join(self.home, ".config", "moxtally", "registry.txt"), "w") as out:
            out.write("MoxTALLY settings file, format 1\n\n"
                      "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
                      '"Mask#2"=hex(1):e9,74,e9\n')
        desktop = self.start()
        dialog = self.open_preferences(desktop)
        desktop.key("m")
        self.wait_marked(dialog, "Masks")

        def typed_into_mask_1(text):
            """The dialog's picture once text is typed into the emptied box of mask 1 and the
            focus has moved on (no caret blinks in it then)."""
            desktop.key("alt+1")
            desktop.key("ctrl+a")
            desktop.key("BackSpace")
            desktop.type(text, delay=80)
            desktop.key("shift+Tab")
            desktop.drained()
            image = desktop_case.session.window_screen(dialog)
            return image.region(0, 0, image.width, image.height)
        # Eight characters of two bytes each: the box takes the first four, as OK keeps them.
        eight, four = typed_into_mask_1("\u00e9" * 8), typed_into_mask_1("\u00e9" * 4)
        differing = sum(a != b for row_a, row_b in zip(eight, four) for a, b in zip(row_a, row_b))
        self.assertEqual(differing, 0, "the box shows more than the 8 bytes OK keeps")
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")
        self.exit(desktop)
        values = stored_values(desktop.store_file)
        self.assertEqual(values.get("Mask#1"), '"\u00e9\u00e9\u00e9\u00e9"')
        self.assertEqual(values.get("Mask#2"), "hex(1):e9,74,e9", "the untouched mask was rewritten")

    def test_alt_letters_clicks_on_the_face_and_arrows(self):
        desktop = self.start()
        dialog = self.open_preferences(desktop)
        desktop.key("m")
        self.wait_marked(dialog, "Masks")
        desktop.key("alt+1")
        desktop.type("ab")
        desktop.key("alt+q")  # no control has Q: nothing is typed
        desktop.type("c")
        # A click on the dialog's face (right of the page's group) leaves the focus in the box.
        x, y, width, height = desktop_case.session.client_geometry(dialog)
        desktop.click(x + width - 12, y + height // 2)
        desktop.type("d")
        # The arrows move through the sort buttons and choose the one they reach.
        desktop.key("ctrl+shift+Tab")
        desktop.key("ctrl+shift+Tab")
        self.wait_marked(dialog, "Sort")
        desktop.key("alt+a")
        desktop.key("Down")
        desktop.drained()
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")
        self.exit(desktop)
        values = stored_values(desktop.store_file)
        self.assertEqual(values.get("Mask#1"), '"abcd"')
        self.assertEqual(values.get("SortBy"), "dword:00000002")

    def test_static_labels_underline_their_letters(self):
        desktop = self.start()
        dialog = self.open_preferences(desktop)
        desktop.key("m")
        self.wait_marked(dialog, "Masks")
        desktop.drained()
        image = desktop_case.session.window_screen(dialog)
        white = (255, 255, 255)
        # The box of mask 1: the topmost white area of the page, 40 pixels wide, 8 high.
        box = next(((x, y) for y in range(30, image.height - 8) for x in range(image.width - 40)
                    if all(image.pixel(x + i, y + j) == white for i in range(0, 40, 4)
                           for j in range(8))), None)
        self.assertIsNotNone(box, "the box of mask 1 is not on the screen")
        left, top = box
        ink = lambda x, y: sum(image.pixel(x, y)) < 300  # noqa: E731
        # "Mask 1" lies left of it, level with it, inside the page's group.
        label = range(max(0, left - 80), left - 6)
        rows = [y for y in range(top - 4, top + 20) if any(ink(x, y) for x in label)]
        self.assertTrue(rows, "no label left of the box")
        lowest = rows[-1]
        columns = [x for x in label if any(ink(x, y) for y in rows[:-1])]
        under = [x for x in label if ink(x, lowest)]
        # The lowest row with ink is the underline of the "1", the last glyph: nothing of
        # "Mask" reaches down to it.
        last_glyph = max(x for x in columns if x - 1 not in columns)
        self.assertTrue(under and min(under) >= last_glyph - 1,
                        f"no underline under the label's letter ({under}, from {last_glyph})")
        desktop.key("Escape")
        self.exit(desktop)

    def test_the_active_report_is_active_again_after_the_dialog(self):
        # The README's example after a scan: Ctrl+E, M, Alt+1, .log, Enter, then Ctrl+F.
        root = self.make_tree(("logs",), (("logs/a.log", 500), ("notes.txt", 20)))
        desktop = self.start()
        self.scan_through_path(desktop, root)
        self.wait_unlocked(desktop)
        dialog = self.open_preferences(desktop)
        desktop.key("m")
        self.wait_marked(dialog, "Masks")
        desktop.key("alt+1")
        desktop.type(".log")
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(TITLE), "Enter did not close the dialog")
        desktop.key("ctrl+f")
        shown = wait_until(lambda: desktop_case.session.windows("^File Report$") or
                           desktop_case.session.windows("^MoxTALLY$"), timeout=10)
        self.assertTrue(shown, "Ctrl+F showed nothing")
        self.assertEqual(desktop_case.session.windows("^MoxTALLY$"), [],
                         "the report was not the active window any more")
        desktop.key("Escape")
        self.assertTrue(desktop_case.session.wait_no_window("^File Report$"))
        self.exit(desktop)


if __name__ == "__main__":
    unittest.main()
