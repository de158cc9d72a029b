"""The desktop program on a real X server with a window manager (Xvfb and openbox), driven
by xdotool: what offscreen tests cannot see (window-manager frames, real mouse buttons,
focus). Each test starts the program with a home directory of its own."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_case  # noqa: E402
from desktop_case import (BLACK, DARK_GREY, LIGHT_GREY, NAVY, PATH_DIALOG,  # noqa: E402
                          REPORT_PROGRAM, WHITE, ButtonBar, DesktopCase, DriveList,
                          read_rectangle)

# The bubble's timer looks every half second whether the pointer has left the bar.
BUBBLE_TICK = 0.6

setUpModule = desktop_case.set_up_module
tearDownModule = desktop_case.tear_down_module


class DesktopTest(DesktopCase):
    def test_scan_through_path_saves_what_the_command_writes(self):
        fixture = self.make_tree(
            ("docs", "docs/old [2019] {x}", "src", "empty dir"),
            (("a.log", 1200), ("docs/readme.txt", 300), ("docs/old [2019] {x}/notes.log", 4096),
             ("src/main.c", 77)))
        desktop = self.start()
        self.scan_through_path(desktop, fixture)
        saved = self.save_analysis(desktop, "saved report.txt")
        expected = subprocess.run([REPORT_PROGRAM, "--no-progress", fixture],
                                  capture_output=True, check=True).stdout
        self.assertEqual(saved, expected)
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
            return desktop_case.session.screen().region(*area)

        def changed(before, after):
            return sum(a != b for row_a, row_b in zip(before, after) for a, b in zip(row_a, row_b))

        before = main_window_pixels()
        desktop.click(*drives.first_entry_centre(), button=3, repeat=2)
        desktop.drained()
        self.assertEqual(changed(before, main_window_pixels()), 0,
                         "pixels changed by a right double click on the first entry")

        path_entry = drives.select_path()
        desktop.key("Escape")
        desktop.drained()
        selected = main_window_pixels()
        desktop.click(*path_entry, button=3, repeat=2)
        desktop.drained()
        self.assertEqual(desktop_case.session.windows(PATH_DIALOG), [], "a right double click opened Path")
        self.assertEqual(changed(selected, main_window_pixels()), 0,
                         "pixels changed by a right double click on Path")
        self.exit(desktop)

    def test_help_opens_beside_the_main_window_and_escape_closes_it(self):
        desktop = self.start()
        main = desktop_case.session.geometry(desktop_case.session.wait_window("^MoxTALLY V2.5$"))
        desktop.key("F1")
        help_window = desktop_case.session.geometry(desktop_case.session.wait_window("^MoxTALLY Help$"))
        self.assertGreaterEqual(help_window[0], main[0] + main[2], "the help covers the window")
        self.assertEqual(help_window[1], main[1], "the help's top is not level with the window's")
        desktop.key("Escape")
        self.assertTrue(desktop_case.session.wait_no_window("^MoxTALLY Help$"), "Escape left the help open")
        self.exit(desktop)

    def test_pointing_at_preferences_shows_the_bubble_under_it_until_the_pointer_leaves(self):
        desktop = self.start()
        bar = ButtonBar(desktop)
        left, top, right, bottom = bar.button("preferences")
        screen = desktop_case.session.screen()
        # The button, up: its black border, lit at the top left, shaded at the bottom right.
        self.assertEqual(screen.pixel(left, top + 12), BLACK)
        self.assertEqual(screen.pixel(left + 1, top + 12), WHITE)
        self.assertEqual(screen.pixel(right - 2, top + 12), DARK_GREY)
        self.assertEqual(screen.pixel(left + 12, bottom - 2), DARK_GREY)

        desktop_case.session.xdotool("mousemove", "--sync", *bar.centre("preferences"))
        bubble = desktop_case.session.wait_window("^Bubble$", timeout=5)
        x, y, width, height = desktop_case.session.geometry(bubble)
        self.assertEqual((x, y), (left, bottom + 5), "the bubble is not just below the button")
        pixels = desktop_case.session.window_screen(bubble)
        self.assertEqual(pixels.pixel(width // 2, 3), (255, 255, 128))  # the yellow body
        self.assertEqual(pixels.pixel(width // 2, height - 2), (64, 64, 64))  # its shadow

        # Elsewhere on the bar it stays, a tick of its timer and more; off the bar it goes
        # within a second.
        desktop_case.session.xdotool("mousemove", "--sync", bar.left + 400, bar.top + 15)
        time.sleep(BUBBLE_TICK)
        desktop.drained()
        self.assertTrue(desktop_case.session.windows("^Bubble$"), "the bubble went while on the bar")
        desktop_case.session.xdotool("mousemove", "--sync", bar.left + 300, bar.top + 150)
        self.assertTrue(desktop_case.session.wait_no_window("^Bubble$", timeout=1.0),
                        "the bubble stayed after the pointer left the bar")
        self.exit(desktop)

    def test_save_button_without_a_report_says_so(self):
        desktop = self.start()
        desktop.click(*ButtonBar(desktop).centre("save"))
        desktop_case.session.wait_window(PATH_DIALOG, timeout=5)
        self.assertEqual(desktop_case.session.windows("^Save As$"), [], "Save As came up without a report")
        desktop.key("Return")
        self.assertTrue(desktop_case.session.wait_no_window(PATH_DIALOG), "the message stayed open")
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
        screen = desktop_case.session.screen()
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
