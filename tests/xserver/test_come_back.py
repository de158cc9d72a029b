"""Coming back to the desktop program, and its drive window, under a window manager (Xvfb and
openbox), driven by xdotool as a user works it: folders and reports dropped on the frame from
a file manager (the suite's drag source), Save As in the folder used last with the name it
offers, the recent files of the File menu, the drive list's focus after the Window menu, its
close box at the first click after a click on its caption, and the toolkit's own messages
passed on once the display is open. Each test starts the program with a home directory of its
own."""

import datetime
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_case  # noqa: E402
from desktop_case import (DARK_GREY, NAVY, PATH_DIALOG, REPORT_PROGRAM,  # noqa: E402
                          DesktopCase, DriveList)
from xsession import _end_with_the_suite, wait_until  # noqa: E402

setUpModule = desktop_case.set_up_module
tearDownModule = desktop_case.tear_down_module

DRAG_SOURCE = os.environ.get("MOXTALLY_DRAG_SOURCE", "")
SAVE_AS = "^Save As$"


def session():
    return desktop_case.session


class ComeBackTest(DesktopCase):
    def report_of(self, root):
        return subprocess.run([REPORT_PROGRAM, "--no-progress", root], capture_output=True,
                              check=True).stdout

    def drop_and_wait(self, desktop, *paths):
        """Drops paths on the frame and waits until what they start has ended."""
        self.assertEqual(self.drop(desktop, *paths), "dropped")
        desktop.drained()
        self.wait_unlocked(desktop)

    def drop(self, desktop, *paths):
        """Drags paths from the drag source onto the middle of the main frame and drops them."""
        if not DRAG_SOURCE:
            self.fail("MOXTALLY_DRAG_SOURCE does not name the drag source")
        source = subprocess.Popen([DRAG_SOURCE, *paths], env=session().env, text=True,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  preexec_fn=_end_with_the_suite)
        try:
            window = session().wait_window("^moxtally drag source$")
            session().xdotool("windowmove", "--sync", window, 700, 500)
            x, y, width, height = session().geometry(window)
            fx, fy, fwidth, fheight = session().geometry(desktop.main)
            session().move_pointer(x + width // 2, y + height // 2)
            session().xdotool("mousedown", 1)
            # The drag follows the pointer in steps, at the pace of a hand (the source is
            # another program, in its drag, which no barrier of ours reaches).
            for step in range(1, 11):
                session().move_pointer(x + (fx + fwidth // 2 - x) * step // 10,
                                       y + (fy + fheight // 2 - y) * step // 10)
                time.sleep(0.05)
            session().xdotool("mouseup", 1)
            said, _ = source.communicate(timeout=10)
        finally:
            if source.poll() is None:
                source.kill()
                source.wait()
        # The keys go to the program again, as they would once the file manager is left.
        session().xdotool("windowactivate", "--sync", desktop.main, check=False)
        return said.strip()

    def save_offered(self, desktop):
        """Ctrl+S and Return: saves the active report under the name Save As offers."""
        self.wait_unlocked(desktop)
        desktop.key("ctrl+s")
        session().wait_window(SAVE_AS)
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(SAVE_AS), "Save As stayed open")

    def test_a_folder_and_a_report_dropped_on_the_frame_are_scanned_and_opened(self):
        root = self.make_tree(("docs", "src"), (("docs/a.txt", 300), ("src/m.c", 77)))
        expected = self.report_of(root)
        dropped_report = os.path.join(self.home, "monday.txt")
        with open(dropped_report, "wb") as out:
            out.write(self.report_of(os.path.join(root, "docs")))
        desktop = self.start()
        self.drop_and_wait(desktop, root)
        self.assertEqual(self.save_analysis(desktop, "scanned.txt"), expected)
        self.drop_and_wait(desktop, dropped_report)
        with open(dropped_report, "rb") as data:
            self.assertEqual(self.save_analysis(desktop, "opened.txt"), data.read())
        self.exit(desktop)

    def test_save_as_starts_where_the_last_save_went_and_the_file_menu_opens_it_again(self):
        root = self.make_tree(("docs",), (("docs/a.txt", 300),))
        saved_dir = os.path.join(self.home, "reports")
        os.makedirs(saved_dir)
        desktop = self.start(root)
        first = self.save_analysis(desktop, os.path.join("reports", "first.txt"))
        # The next Save As opens in that folder, with the root's name and the date offered.
        self.save_offered(desktop)
        offered = os.path.join(saved_dir, f"fixture-{datetime.date.today():%Y-%m-%d}.txt")
        self.assertTrue(wait_until(lambda: os.path.exists(offered), timeout=10),
                        f"no {offered}: {sorted(os.listdir(saved_dir))}")
        with open(offered, "rb") as data:
            self.assertEqual(data.read(), first)
        # File > 2 opens the first one again (the offered one is 1 now).
        desktop.key("alt+f")
        desktop.drained()
        desktop.key("2")
        desktop.drained()
        self.wait_unlocked(desktop)
        self.assertEqual(self.save_analysis(desktop, "again.txt"), first)
        self.exit(desktop)

    def test_after_the_window_menu_the_drive_list_takes_enter(self):
        root = self.make_tree(("docs",), ())
        desktop = self.start(root)  # the report window is the active one
        self.wait_unlocked(desktop)
        desktop.key("alt+w")
        desktop.drained()
        desktop.key("1")  # "1 Drives"
        desktop.drained()
        desktop.key("End")  # Path, the last entry
        desktop.key("Return")
        session().wait_window(PATH_DIALOG)
        desktop.key("Escape")
        self.assertTrue(session().wait_no_window(PATH_DIALOG))
        self.exit(desktop)

    def test_the_close_box_closes_at_the_first_click_after_a_click_on_the_caption(self):
        root = self.make_tree(("docs",), ())
        desktop = self.start(root)
        self.wait_unlocked(desktop)
        # Find the drive window while it is active, then let the report be the active one.
        desktop.key("alt+w")
        desktop.drained()
        desktop.key("1")
        desktop.drained()
        drives = DriveList(desktop)
        desktop.key("alt+w")
        desktop.drained()
        desktop.key("2")
        desktop.drained()
        caption = (drives.left + 100, drives.caption_top + 3)
        self.assertNotEqual(session().screen().pixel(*caption), NAVY)
        desktop.click(*caption)
        self.assertTrue(wait_until(lambda: session().screen().pixel(*caption) == NAVY, timeout=5),
                        "the click on the caption did not activate the drive window")
        desktop.click(*drives.close_box_centre())
        self.assertTrue(
            wait_until(lambda: session().screen().pixel(*caption) == DARK_GREY, timeout=5),
            "the drive window did not close at the first click of its close box")
        self.exit(desktop)

    def test_the_toolkits_own_options_and_messages_reach_it_once_the_display_is_open(self):
        root = self.make_tree(("docs",), ())
        desktop = self.start("-style", "no-such-style", "--", root)
        self.assertEqual(self.save_analysis(desktop, "styled.txt"), self.report_of(root))
        self.exit(desktop)
        with open(os.path.join(self.home, "moxtally.log"), encoding="utf-8",
                  errors="replace") as log:
            self.assertIn("no-such-style", log.read())


if __name__ == "__main__":
    unittest.main()
