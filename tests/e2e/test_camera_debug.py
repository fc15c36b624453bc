"""End-to-end: the camera moved by a script and the debug texts and hint it draws, read back from a
screenshot of the X display (xwd)."""

import struct
import subprocess
import unittest
from typing import Callable, Tuple

from glowmoth_e2e import SCREEN, DesktopTestCase, LiveGame, fixture_over_repository_assets

Pixel = Tuple[int, int, int]


class Screenshot:
    """A 24- or 32-bit TrueColor xwd dump of the root window."""

    def __init__(self, data: bytes):
        header = struct.unpack(">25I", data[:100])
        header_size, _, _, _, self.width, self.height = header[:6]
        byte_order, bits_per_pixel, self.bytes_per_line = header[7], header[11], header[12]
        self.masks = header[14:17]
        colours = header[19]
        if bits_per_pixel != 32:
            raise ValueError("expected 32 bits per pixel, got %d" % bits_per_pixel)
        self.order = "<" if byte_order == 0 else ">"
        self.pixels = data[header_size + 12 * colours:]

    def at(self, x: int, y: int) -> Pixel:
        offset = y * self.bytes_per_line + 4 * x
        (value,) = struct.unpack(self.order + "I", self.pixels[offset:offset + 4])
        channels = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            channels.append((value & mask) >> shift)
        return channels[0], channels[1], channels[2]

    def count(self, left: int, top: int, right: int, bottom: int, test: Callable[[Pixel], bool]) -> int:
        return sum(1 for y in range(max(top, 0), min(bottom, self.height))
                   for x in range(max(left, 0), min(right, self.width)) if test(self.at(x, y)))


def yellow(p: Pixel) -> bool:
    return p[0] > 180 and p[1] > 180 and p[2] < 90


def cyan(p: Pixel) -> bool:
    return p[0] < 90 and p[1] > 180 and p[2] > 180


def magenta(p: Pixel) -> bool:
    # The hint is drawn at alpha 153 over a dark scene: a dimmed magenta.
    return p[0] > 70 and p[2] > 70 and p[1] < 40 and abs(p[0] - p[2]) < 30


class CameraDebug(DesktopTestCase):
    def setUp(self):
        super().setUp()
        # The fixture's scripts over the repository's shaders, meshes and fonts.
        self.fixture = fixture_over_repository_assets(self, "camera_debug")

    def screenshot(self) -> Screenshot:
        result = subprocess.run(["xwd", "-root", "-silent", "-display", self.desktop.display],
                                capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return Screenshot(result.stdout)

    def test_a_moved_camera_and_the_debug_texts_and_hint_reach_the_screen(self):
        game = LiveGame(self.desktop, str(self.fixture))
        self.addCleanup(game.close)
        game.wait_for("moved 5.0 30.0 0.0")
        # At the desktop's 4:3 the half-widths on the ground are 16.57 and 12.43, around x = 5.
        game.wait_for("edges -11.57 21.57 -12.43 12.43")
        game.wait_for("settled", timeout=60.0)
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        where = self.desktop.geometry(window)
        self.assertEqual((where["width"], where["height"]), SCREEN)
        shot = self.screenshot()
        left, top, width, height = where["x"], where["y"], where["width"], where["height"]

        # The screen text's top-left corner sits at an eighth of the width and height.
        text_x, text_y = left + width // 8, top + height // 8
        self.assertGreater(shot.count(text_x, text_y, text_x + 120, text_y + 20, yellow), 20)
        self.assertEqual(shot.count(left, top, text_x - 2, text_y - 2, yellow), 0, "nothing yellow above or left")

        # The ground's origin, seen from the camera moved 5 units right, lies 5 / 16.57 of the
        # half-width left of the centre.
        origin_x = left + int(width * (1.0 - 5.0 / 16.5685) * 0.5)
        origin_y = top + height // 2
        self.assertGreater(shot.count(origin_x, origin_y, origin_x + 80, origin_y + 20, cyan), 10)
        centre_x = left + width // 2
        self.assertEqual(shot.count(centre_x, origin_y - 10, centre_x + 100, origin_y + 30, cyan), 0,
                         "no text where the unmoved camera would have put it")

        # The hint is centred across the width with its top at 0.75 x 0.95 of the height.
        hint_top = top + int(height * 0.75 * 0.95)
        self.assertGreater(shot.count(centre_x - 100, hint_top, centre_x + 100, hint_top + height // 28 + 10, magenta), 20)
        self.assertEqual(shot.count(left, hint_top, left + width // 4, hint_top + 40, magenta), 0, "centred, not left")

        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertIn("uninitialize True", game.marks())
        self.assertEqual(game.stdout, "")


if __name__ == "__main__":
    unittest.main()
