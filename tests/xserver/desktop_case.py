"""What the end-to-end test modules share: one X session for the whole run, a test case
that starts the desktop program with a home directory of its own and works its everyday
paths (scan a directory through Path, Save Analysis, Exit), what finds the drive list and
the button bar on the screen, and the settings file's values."""

import os
import shutil
import tempfile
import unittest

from xsession import Desktop, XSession, XSessionUnavailable, wait_until

PROGRAM = os.environ.get("MOXTALLY_PROGRAM", "")
REPORT_PROGRAM = os.environ.get("MOXTALLY_REPORT_PROGRAM", "")
SLOW_DISK = os.environ.get("MOXTALLY_SLOW_DISK", "")
NAVY = (0, 0, 128)  # the classic selection highlight and active caption colour
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
LIGHT_GREY, DARK_GREY = (192, 192, 192), (128, 128, 128)
PATH_DIALOG = "^MoxTALLY$"  # the path dialog and the message boxes bear the program's name
PREFERENCES = "^MoxTALLY Preferences$"

session = None


def set_up_module():
    """The test modules' setUpModule: starts the X session, or skips them all without one."""
    global session
    if session is not None:
        return
    try:
        session = XSession().start()
    except XSessionUnavailable as reason:
        raise unittest.SkipTest(f"no X server: {reason}")


def tear_down_module():
    global session
    if session is not None:
        session.stop()
        session = None


def stored_values(store_file):
    """The values of the settings file by name, as written there (dword:..., "text")."""
    values = {}
    with open(store_file, encoding="utf-8", errors="replace") as text:
        for line in text:
            if line.startswith('"') and '"=' in line:
                name, value = line[1:].split('"=', 1)
                values[name] = value.strip()
    return values


def read_rectangle(store_file):
    """Top, Left, Bottom, Right of the main frame as the settings file holds them."""
    rectangle = {}
    for name, value in stored_values(store_file).items():
        if name in ("Top", "Left", "Bottom", "Right") and value.startswith("dword:"):
            number = int(value[len("dword:"):], 16)
            rectangle[name] = number - (1 << 32) if number >= 1 << 31 else number
    return rectangle


def stored_masks(store_file):
    """The five mask values of the settings file, by slot number."""
    masks = {}
    for name, value in stored_values(store_file).items():
        if name.startswith("Mask#") and name[5:].isdigit():
            masks[int(name[5:])] = value[1:-1] if value.startswith('"') else value
    return masks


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
        # The caption is the first block of such rows (a selected entry's frame lies below).
        rows = [y for y in rows if y - rows[0] == rows.index(y)]
        self.caption_top, self.caption_bottom = rows[0], rows[-1]
        xs = [x for x in range(0, 220) if screen.pixel(x, rows[0]) == NAVY]
        self.left, self.right = xs[0], xs[-1]
        self.right = max(x for x in range(self.left, min(screen.width, self.left + 700))
                         if screen.pixel(x, rows[0]) == NAVY)

    @staticmethod
    def _navy_run(screen, y, x0, x1):
        return sum(1 for x in range(x0, x1) if screen.pixel(x, y) == NAVY)

    def first_entry_centre(self):
        return self.entry_centre(0)

    def entry_centre(self, index):
        # The list starts just below the caption, inside the child frame and its own border.
        return self.left + 40, self.caption_bottom + 3 + index * self.ITEM_HEIGHT + self.ITEM_HEIGHT // 2

    def close_box_centre(self):
        """The close box at the right end of the drive window's caption."""
        return self.right - 10, (self.caption_top + self.caption_bottom) // 2

    def root_entry_index(self):
        """The entry of the root file system, "/": of all the mount points its one glyph is
        the narrowest. The labels start 37 pixels into an entry, after the drive's picture; a
        mount point's label ends where a gap of two blanks comes before its size and free
        space. Path, the last entry, is no mount point."""
        screen = self.desktop.session.screen()
        widths = []
        for index in range(0, 40):
            top = self.caption_bottom + 3 + index * self.ITEM_HEIGHT
            if top + self.ITEM_HEIGHT >= screen.height:
                break
            columns = [x for x in range(self.left + 37, self.right - 3)
                       if any(sum(screen.pixel(x, y)) < 3 * 150
                              for y in range(top + 3, top + self.ITEM_HEIGHT - 3))]
            if not columns:
                break
            end = next((a for a, b in zip(columns, columns[1:]) if b - a > 8), columns[-1])
            widths.append(end - columns[0])
        if len(widths) < 2:
            raise AssertionError("the drive list shows no mount points")
        widths.pop()  # Path
        return widths.index(min(widths))

    def selected_entry_centre(self, timeout=2.0):
        centre = wait_until(self._selected_entry_centre, timeout=timeout)
        if centre is None:
            raise AssertionError("no entry of the drive list is selected")
        return centre

    def _selected_entry_centre(self):
        screen = self.desktop.session.screen()
        width = self.right - self.left
        lines = [y for y in range(self.caption_bottom + 1, self.caption_bottom + 400)
                 if y < screen.height and self._navy_run(screen, y, self.left, self.right) > width // 2]
        for top in lines:
            if top + self.ITEM_HEIGHT - 1 in lines:
                return self.left + 40, top + self.ITEM_HEIGHT // 2
        return None

    def select_path(self):
        """Path is the last entry: click the first one, then End. (Right after a scan run the
        list may take a moment to show again: the click is repeated until it selects.)"""
        for _ in range(5):
            self.desktop.click(*self.first_entry_centre())
            if wait_until(self._selected_entry_centre, timeout=0.5):
                break
        self.desktop.key("End")
        self.desktop.drained()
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


class DesktopCase(unittest.TestCase):
    def setUp(self):
        if not PROGRAM or not os.access(PROGRAM, os.X_OK):
            self.fail("MOXTALLY_PROGRAM does not name the desktop program")
        self.home = tempfile.mkdtemp(prefix="moxtally-xtest-")
        self.desktops = []

    def tearDown(self):
        for desktop in self.desktops:
            desktop.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, *arguments, slow_disk=False):
        """Starts the program with arguments; with slow_disk, over the slow disk
        (Desktop.slow_disk)."""
        if slow_disk and not SLOW_DISK:
            self.fail("MOXTALLY_SLOW_DISK does not name the slow disk library")
        desktop = Desktop(session, PROGRAM, self.home, SLOW_DISK if slow_disk else None)
        self.desktops.append(desktop)
        return desktop.start(*arguments)

    def exit(self, desktop):
        desktop.key("ctrl+q")
        status = desktop.wait_exit(timeout=10)
        self.assertEqual(status, 0, "Exit did not end the program with status 0")

    def make_tree(self, folders, files):
        """A tree in the test's home: the folders, then the files (name, size in bytes)."""
        root = os.path.join(self.home, "fixture")
        for folder in folders:
            os.makedirs(os.path.join(root, folder))
        for name, size in files:
            with open(os.path.join(root, name), "wb") as out:
                out.write(b"x" * size)
        return root

    def scan_through_path(self, desktop, root):
        """Double-clicks Path and types root into the path dialog."""
        desktop.click(*DriveList(desktop).select_path(), repeat=2)
        session.wait_active(session.wait_window(PATH_DIALOG))
        desktop.drained()
        desktop.type(root)
        desktop.key("Return")
        self.assertTrue(session.wait_no_window(PATH_DIALOG), "the path dialog stayed open")

    def wait_unlocked(self, desktop, timeout=15):
        """Waits until no scan or reading runs: the interface takes commands again (Ctrl+E
        brings up the preferences, closed again at once)."""
        def preferences_shown():
            desktop.key("ctrl+e")
            return wait_until(lambda: session.windows(PREFERENCES), timeout=1.0)
        self.assertTrue(wait_until(preferences_shown, timeout=timeout), "the interface stayed locked")
        desktop.key("Escape")
        self.assertTrue(session.wait_no_window(PREFERENCES), "the preferences stayed open")
        desktop.drained()

    def save_analysis(self, desktop, name):
        """Saves the active report under name in the test's home; returns the file's bytes."""
        saved = os.path.join(self.home, name)

        # Save Analysis is locked out while a scan runs: ask until Save As comes up. Each key
        # is asked again only once the program has handled it (the barrier), so a dialog slow
        # to appear is never asked for twice.
        def save_as_shown():
            desktop.key("ctrl+s")
            desktop.drained()
            return wait_until(lambda: session.windows("^Save As$"), timeout=3.0)
        self.assertTrue(wait_until(save_as_shown, timeout=15), "Save As did not come up")
        desktop.key("ctrl+a")
        desktop.type(saved)
        desktop.key("Return")
        self.assertTrue(wait_until(lambda: os.path.exists(saved), timeout=10),
                        "Save Analysis wrote no file")
        self.assertTrue(session.wait_no_window("^Save As$"), "Save As stayed open")
        with open(saved, "rb") as data:
            return data.read()
