"""Saved reports in the desktop program on a real X server: Ctrl+O opens the report of each
layout and its window saves the same bytes; Compare With Saved Report compares a scanned
report with an older saved one and saves what moxtally-report --compare writes; damaged and
unreadable files give a message and no window; and the command-line forms."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_case  # noqa: E402
from desktop_case import PATH_DIALOG, REPORT_PROGRAM, DesktopCase  # noqa: E402
from xsession import wait_until  # noqa: E402

setUpModule = desktop_case.set_up_module
tearDownModule = desktop_case.tear_down_module

OPEN = "^Open$"
COMPARE = "^Compare With Saved Report$"


def session():
    return desktop_case.session


def report_command(*arguments):
    return subprocess.run([REPORT_PROGRAM, "--no-progress", *arguments],
                          capture_output=True, check=True).stdout


class SavedReportsTest(DesktopCase):
    def fixture(self):
        return self.make_tree(("docs", "src", "old", "src/deep [1]"),
                              (("docs/a.txt", 300), ("src/m.c", 77), ("old/x.log", 5000),
                               ("src/deep [1]/b.txt", 12)))

    def write(self, name, data):
        path = os.path.join(self.home, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def choose_file(self, desktop, title, path):
        session().wait_window(title, timeout=10)
        desktop.key("ctrl+a")
        desktop.type(path)
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(title), f"{title} stayed open")

    def open_analysis(self, desktop, path):
        desktop.key("ctrl+o")
        self.choose_file(desktop, OPEN, path)

    def assert_message_and_no_window(self, desktop, what):
        self.assertTrue(session().wait_window(PATH_DIALOG, timeout=10), f"{what}: no message")
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(PATH_DIALOG), f"{what}: the message stayed")
        # No report window came up: Save Analysis is refused with a message, not Save As.
        desktop.key("ctrl+s")
        self.assertTrue(session().wait_window(PATH_DIALOG, timeout=10),
                        f"{what}: Save Analysis was not refused")
        self.assertEqual(session().windows("^Save As$"), [], f"{what}: a report window opened")
        desktop.key("Return")
        self.assertTrue(session().wait_no_window(PATH_DIALOG))

    def test_ctrl_o_opens_each_layout_and_save_writes_the_same_bytes(self):
        root = self.fixture()
        desktop = self.start()
        for mode, masks in (("1", ()), ("2", ("--mask", ".txt")), ("3", ()),
                            ("4", ("--mask", ".log", "--mask", "b"))):
            saved = os.path.join(self.home, f"layout {mode}.txt")
            report_command("-m", mode, *masks, "-o", saved, root)
            self.open_analysis(desktop, saved)
            again = self.save_analysis(desktop, f"again {mode}.txt")
            with open(saved, "rb") as data:
                self.assertEqual(again, data.read(), f"layout {mode}")
        self.exit(desktop)

    def test_a_scanned_report_compared_with_an_older_one_saves_the_commands_text(self):
        root = self.fixture()
        older = os.path.join(self.home, "older.txt")
        report_command("-o", older, root)
        # Since then: a file grew, a folder vanished, a folder is new.
        with open(os.path.join(root, "docs/a.txt"), "ab") as grow:
            grow.write(b"y" * 4000)
        os.remove(os.path.join(root, "old/x.log"))
        os.rmdir(os.path.join(root, "old"))
        os.makedirs(os.path.join(root, "new"))
        with open(os.path.join(root, "new/n.bin"), "wb") as out:
            out.write(b"z" * 999)

        desktop = self.start()
        self.scan_through_path(desktop, root)
        self.save_analysis(desktop, "scanned.txt")  # the scan is over
        desktop.key("alt+f")
        desktop.key("m")
        self.choose_file(desktop, COMPARE, older)
        saved = self.save_analysis(desktop, "changes.txt")
        expected_file = os.path.join(self.home, "expected.txt")
        report_command("--compare", older, root, "-o", expected_file)
        with open(expected_file, "rb") as data:
            self.assertEqual(saved, data.read())

        # Ctrl+T shows the subtree totals, as --subtree compares them, once they are made.
        desktop.key("ctrl+t")
        expected = report_command("--compare", older, "--subtree", root)
        attempts = iter(range(100))
        self.assertTrue(wait_until(lambda: self.save_analysis(
            desktop, f"subtree {next(attempts)}.txt") == expected, timeout=15),
            "Save did not write the subtree totals")
        self.exit(desktop)

    def test_damaged_and_unreadable_files_give_the_message_and_no_window(self):
        damaged = self.write("damaged.txt", b"this is no report\r\n")
        desktop = self.start()
        self.open_analysis(desktop, damaged)
        self.assert_message_and_no_window(desktop, "damaged")
        self.exit(desktop)
        # Readable by nobody, not even root; given on the command line.
        unreadable = "/proc/sys/vm/compact_memory"
        if os.path.exists(unreadable):
            desktop = self.start(unreadable)
            self.assert_message_and_no_window(desktop, "unreadable")
            self.exit(desktop)

    def test_the_command_line_opens_a_report_and_a_comparison(self):
        root = self.fixture()
        older = os.path.join(self.home, "older.txt")
        report_command("-m", "2", "-o", older, root)
        with open(os.path.join(root, "src/m.c"), "ab") as grow:
            grow.write(b"y" * 100)
        newer = os.path.join(self.home, "newer.txt")
        report_command("-o", newer, root)

        desktop = self.start(newer)
        with open(newer, "rb") as data:
            self.assertEqual(self.save_analysis(desktop, "opened.txt"), data.read())
        self.exit(desktop)

        desktop = self.start("--compare", older, newer)
        self.assertEqual(self.save_analysis(desktop, "compared.txt"),
                         report_command("--compare", older, newer))
        self.exit(desktop)

        desktop = self.start("--compare", older, root)
        self.assertEqual(self.save_analysis(desktop, "against the tree.txt"),
                         report_command("--compare", older, root))
        self.exit(desktop)


if __name__ == "__main__":
    unittest.main()
