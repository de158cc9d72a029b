"""The desktop program on a real X server with a window manager (Xvfb and openbox), driven
by xdotool: what offscreen tests cannot see (window-manager frames, real mouse buttons,
focus). Each test starts the program with a home directory of its own."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Desktop, XSession, XSessionUnavailable, wait_until  # noqa: E402

PROGRAM = os.environ.get("MOXTALLY_PROGRAM", "")
REPORT_PROGRAM = os.environ.get("MOXTALLY_REPORT_PROGRAM", "")
NAVY = (0, 0, 128)  # the classic selection highlight and active caption colour
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
LIGHT_GREY, DARK_GREY = (192, 192, 192), (128, 128, 128)
session = None


def setUpModule():
    global session
    try:
        session = XSession().start()
    except XSessionUnavailable as reason:
        raise unittest.SkipTest(f"no X server: {reason}")


def tearDownModule():
    if session is not None:
        session.stop()


def read_rectangle(store_file):
    """Top, Left, Bottom, Right of the main frame as the settings file holds them."""
    values = {}
    with open(store_file, encoding="utf-8", errors="replace") as text:
        for line in text:
            for name in ("Top", "Left", "Bottom", "Right"):
                prefix = f'"{name}"=dword:'
                if line.startswith(prefix):
                    value = int(line[len(prefix):].strip(), 16)
                    values[name] = value - (1 << 32) if value >= 1 << 31 else value
    return values


class DriveList:
    """Where the drive window's entries are on the screen, found by their colours: the drive
    window's caption is the only filled navy block at the left of the main window, and the
    selected entry is framed by a one-pixel navy line (the entries are 24 pixels high)."""

    ITEM_HEIGHT = 24

    def __init__(self, desktop):
        self.desktop = desktop
        screen = desktop.session.screen()
        rows = [y for y in range(0, 500) if self._navy_run(screen, y, 0, 220) > 40]
        if not rows:
            raise AssertionError("the drive window's caption is not on the screen")
        self.caption_bottom = rows[-1]
        xs = [x for x in range(0, 220) if screen.pixel(x, rows[0]) == NAVY]
        self.left, self.right = xs[0], xs[-1]

    @staticmethod
    def _navy_run(screen, y, x0, x1):
        return sum(1 for x in range(x0, x1) if screen.pixel(x, y) == NAVY)

    def first_entry_centre(self):
        # The list starts just below the caption, inside the child frame and its own border.
        return self.left + 40, self.caption_bottom + 3 + self.ITEM_HEIGHT // 2

    def selected_entry_centre(self):
        screen = self.desktop.session.screen()
        width = self.right - self.left
        lines = [y for y in range(self.caption_bottom + 1, self.caption_bottom + 400)
                 if y < screen.height and self._navy_run(screen, y, self.left, self.right) > width // 2]
        for top in lines:
            if top + self.ITEM_HEIGHT - 1 in lines:
                return self.left + 40, top + self.ITEM_HEIGHT // 2
        raise AssertionError("no entry of the drive list is selected")

    def select_path(self):
        """Path is the last entry: click the first one, then End."""
        self.desktop.click(*self.first_entry_centre())
        self.desktop.key("End")
        time.sleep(0.2)
        return self.selected_entry_centre()


class ButtonBar:
    """Where the button bar is on the screen: the 34-pixel strip under the menu bar, found by
    its edges (a white line at its top, a shadow line over a black one at its bottom), and its
    buttons by the black border of the first, Preferences, 10 pixels from its left."""

    LEFT = {"preferences": 10, "file types": 48, "print": 86, "save": 124, "help": 182,
            "exit": 220}

    def __init__(self, desktop):
        ox, oy = desktop.client_origin()
        screen = desktop.session.screen()
        x = ox + 5
        tops = [y for y in range(max(0, oy - 40), oy + 80)
                if screen.pixel(x, y) == WHITE and screen.pixel(x, y + 1) == LIGHT_GREY
                and screen.pixel(x, y + 32) == DARK_GREY and screen.pixel(x, y + 33) == BLACK]
        if not tops:
            raise AssertionError("the button bar is not on the screen")
        self.top = tops[0]
        # Along the middle of the bar, from the left of the window: the first black after the
        # bar's light grey.
        row = [screen.pixel(x, self.top + 15) for x in range(max(0, ox - 20), ox + 60)]
        start = next((i for i, colour in enumerate(row) if colour == LIGHT_GREY), None)
        border = next((i for i in range(start or 0, len(row)) if row[i] == BLACK), None)
        if start is None or border is None:
            raise AssertionError("the button bar shows no buttons")
        self.left = max(0, ox - 20) + border - self.LEFT["preferences"]

    def button(self, name):
        """A button's left, top, right and bottom on the screen (right and bottom exclusive)."""
        x = self.left + self.LEFT[name]
        return x, self.top + 3, x + 34, self.top + 31

    def centre(self, name):
        left, top, right, bottom = self.button(name)
        return (left + right) // 2, (top + bottom) // 2


class DesktopTest(unittest.TestCase):
    def setUp(self):
        if not PROGRAM or not os.access(PROGRAM, os.X_OK):
            self.fail("MOXTALLY_PROGRAM does not name the desktop program")
        self.home = tempfile.mkdtemp(prefix="moxtally-xtest-")
        self.desktops = []

    def tearDown(self):
        for desktop in self.desktops:
            desktop.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self):
        desktop = Desktop(session, PROGRAM, self.home)
        self.desktops.append(desktop)
        return desktop.start()

    def exit(self, desktop):
        desktop.key("ctrl+q")
        status = desktop.wait_exit(timeout=10)
        self.assertEqual(status, 0, "Exit did not end the program with status 0")

    def make_fixture(self):
        root = os.path.join(self.home, "fixture")
        for folder in ("docs", "docs/old [2019] {x}", "src", "empty dir"):
            os.makedirs(os.path.join(root, folder))
        for name, size in (("a.log", 1200), ("docs/readme.txt", 300),
                           ("docs/old [2019] {x}/notes.log", 4096), ("src/main.c", 77)):
            with open(os.path.join(root, name), "wb") as out:
                out.write(b"x" * size)
        return root

    def test_scan_through_path_saves_what_the_command_writes(self):
        fixture = self.make_fixture()
        desktop = self.start()
        drives = DriveList(desktop)
        path_entry = drives.select_path()
        desktop.click(*path_entry, repeat=2)
        session.wait_window("^MoxTALLY$")
        desktop.type(fixture)
        desktop.key("Return")
        self.assertTrue(session.wait_no_window("^MoxTALLY$"), "the path dialog stayed open")

        # Save Analysis is locked out while the scan runs: ask until Save As comes up.
        saved = os.path.join(self.home, "saved report.txt")

        def save_as_shown():
            desktop.key("ctrl+s")
            return wait_until(lambda: session.windows("^Save As$"), timeout=1.0)
        self.assertTrue(wait_until(save_as_shown, timeout=15), "Save As did not come up")
        desktop.key("ctrl+a")
        desktop.type(saved)
        desktop.key("Return")
        self.assertTrue(wait_until(lambda: os.path.exists(saved), timeout=10),
                        "Save Analysis wrote no file")
        expected = subprocess.run([REPORT_PROGRAM, "--no-progress", fixture],
                                  capture_output=True, check=True).stdout
        with open(saved, "rb") as data:
            self.assertEqual(data.read(), expected)
        self.exit(desktop)

    def test_placement_survives_exit_and_restart(self):
        rectangles = []
        for _ in range(4):
            desktop = self.start()
            self.exit(desktop)
            rectangles.append(read_rectangle(desktop.store_file))
        self.assertEqual(len(rectangles[0]), 4)
        for later in rectangles[1:]:
            self.assertEqual(later, rectangles[0])

    def test_right_button_neither_selects_nor_starts_a_scan(self):
        desktop = self.start()
        drives = DriveList(desktop)
        area = (0, 0, 620, 420)

        def main_window_pixels():
            return session.screen().region(*area)

        def changed(before, after):
            return sum(a != b for row_a, row_b in zip(before, after) for a, b in zip(row_a, row_b))

        before = main_window_pixels()
        desktop.click(*drives.first_entry_centre(), button=3, repeat=2)
        time.sleep(0.8)
        self.assertEqual(changed(before, main_window_pixels()), 0,
                         "pixels changed by a right double click on the first entry")

        path_entry = drives.select_path()
        desktop.key("Escape")
        selected = main_window_pixels()
        desktop.click(*path_entry, button=3, repeat=2)
        time.sleep(0.8)
        self.assertEqual(session.windows("^MoxTALLY$"), [], "a right double click opened Path")
        self.assertEqual(changed(selected, main_window_pixels()), 0,
                         "pixels changed by a right double click on Path")
        self.exit(desktop)

    def test_help_opens_beside_the_main_window_and_escape_closes_it(self):
        desktop = self.start()
        main = session.geometry(session.wait_window("^MoxTALLY V2.5$"))
        desktop.key("F1")
        help_window = session.geometry(session.wait_window("^MoxTALLY Help$"))
        self.assertGreaterEqual(help_window[0], main[0] + main[2], "the help covers the window")
        self.assertEqual(help_window[1], main[1], "the help's top is not level with the window's")
        desktop.key("Escape")
        self.assertTrue(session.wait_no_window("^MoxTALLY Help$"), "Escape left the help open")
        self.exit(desktop)

    def test_pointing_at_preferences_shows_the_bubble_under_it_until_the_pointer_leaves(self):
        desktop = self.start()
        bar = ButtonBar(desktop)
        left, top, right, bottom = bar.button("preferences")
        screen = session.screen()
        # The button, up: its black border, lit at the top left, shaded at the bottom right.
        self.assertEqual(screen.pixel(left, top + 12), BLACK)
        self.assertEqual(screen.pixel(left + 1, top + 12), WHITE)
        self.assertEqual(screen.pixel(right - 2, top + 12), DARK_GREY)
        self.assertEqual(screen.pixel(left + 12, bottom - 2), DARK_GREY)

        session.xdotool("mousemove", "--sync", *bar.centre("preferences"))
        bubble = session.wait_window("^Bubble$", timeout=5)
        x, y, width, height = session.geometry(bubble)
        self.assertEqual((x, y), (left, bottom + 5), "the bubble is not just below the button")
        pixels = session.window_screen(bubble)
        self.assertEqual(pixels.pixel(width // 2, 3), (255, 255, 128))  # the yellow body
        self.assertEqual(pixels.pixel(width // 2, height - 2), (64, 64, 64))  # its shadow

        # Elsewhere on the bar it stays; off the bar it goes within a second.
        session.xdotool("mousemove", "--sync", bar.left + 400, bar.top + 15)
        time.sleep(0.8)
        self.assertTrue(session.windows("^Bubble$"), "the bubble went while on the bar")
        session.xdotool("mousemove", "--sync", bar.left + 300, bar.top + 150)
        self.assertTrue(session.wait_no_window("^Bubble$", timeout=1.0),
                        "the bubble stayed after the pointer left the bar")
        self.exit(desktop)

    def test_save_button_without_a_report_says_so(self):
        desktop = self.start()
        desktop.click(*ButtonBar(desktop).centre("save"))
        session.wait_window("^MoxTALLY$", timeout=5)
        self.assertEqual(session.windows("^Save As$"), [], "Save As came up without a report")
        desktop.key("Return")
        self.assertTrue(session.wait_no_window("^MoxTALLY$"), "the message stayed open")
        self.exit(desktop)

    def test_exit_button_ends_the_program_with_status_0(self):
        desktop = self.start()
        desktop.click(*ButtonBar(desktop).centre("exit"))
        self.assertEqual(desktop.wait_exit(timeout=10), 0)

    def test_drive_window_shows_its_painted_frame(self):
        desktop = self.start()
        drives = DriveList(desktop)
        # The caption the toolkit draws lies in rows 4 to 21 from the window's top, from
        # column 4 to 4 before its right edge; the drive window is 240 pixels high.
        x0, y0 = drives.left - 4, drives.caption_bottom - 21
        screen = session.screen()
        caption_end = max(x for x in range(drives.left, min(screen.width, drives.left + 700))
                          if screen.pixel(x, y0 + 4) == NAVY)
        right, bottom = caption_end + 4 - x0, 239
        middle = right // 2
        expected = [
            # The dark outer edge and the white highlight inside it at the top and left.
            (0, 0, DARK_GREY), (middle, 0, DARK_GREY), (right, 120, DARK_GREY),
            (middle, bottom, DARK_GREY), (1, 120, WHITE), (middle, 1, WHITE),
            # The light-grey border.
            (2, 120, LIGHT_GREY), (3, 120, LIGHT_GREY), (right - 1, 120, LIGHT_GREY),
            (middle, bottom - 1, LIGHT_GREY), (middle, 2, LIGHT_GREY),
            # The caption sunk in its box: dark at the left and top, white at the bottom and right.
            (3, 12, DARK_GREY), (middle, 3, DARK_GREY), (middle, 22, WHITE), (right - 3, 12, WHITE),
            # The notches.
            (22, 2, DARK_GREY), (21, 2, DARK_GREY), (right - 22, 2, DARK_GREY), (2, 22, DARK_GREY),
            (2, 21, DARK_GREY),
        ]
        wrong = [(x, y, screen.pixel(x0 + x, y0 + y), colour) for x, y, colour in expected
                 if screen.pixel(x0 + x, y0 + y) != colour]
        self.assertEqual(wrong, [], "pixels of the frame (x, y, shown, expected)")
        self.exit(desktop)


if __name__ == "__main__":
    unittest.main()
