"""End-to-end run of the renderer: the real executable draws its frame on a private Xvfb, and a
screenshot of the X display shows the debug lines where the start-up camera puts them."""

import math
import struct
import subprocess
import unittest

from glowmoth_e2e import SCREEN, Desktop, GameTestCase, LiveGame


def read_xwd(data: bytes):
    """The pixels of an xwd dump (ZPixmap, 24 or 32 bits per pixel) as get(x, y) -> (r, g, b)."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    pixels = data[header_size + colours * 12:]
    step = bits_per_pixel // 8

    def get(x: int, y: int):
        i = y * bytes_per_line + x * step
        value = int.from_bytes(pixels[i:i + step], "little" if byte_order == 0 else "big")
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    return width, height, get


def screenshot(test: unittest.TestCase, desktop: Desktop):
    """The whole X display of the desktop, read as read_xwd gives it."""
    dump = subprocess.run(["xwd", "-root", "-silent", "-display", desktop.display], capture_output=True, timeout=20)
    test.assertEqual(dump.returncode, 0, dump.stderr)
    return read_xwd(dump.stdout)


class Renderer(GameTestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def screenshot(self):
        return screenshot(self, self.desktop)

    def test_the_debug_lines_reach_the_screen_where_the_camera_sees_them(self):
        game = LiveGame(self.desktop, "renderer_frame")
        self.addCleanup(game.close)
        game.wait_for("drawn", timeout=30)
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        where = self.desktop.geometry(window)
        self.assertEqual((where["width"], where["height"]), SCREEN)
        width, height, get = self.screenshot()

        # The start-up camera at (0, 30, 0) looks straight down with screen-up along world -z and a
        # vertical field of view of 45 degrees: a world unit on the ground is this many pixels.
        per_unit = (where["height"] / 2) / (30 * math.tan(math.radians(22.5)))
        cx = where["x"] + where["width"] // 2
        cy = where["y"] + where["height"] // 2

        def strongest(x, y, channel):
            """The pixel near (x, y) with the most of one channel."""
            near = [get(x + dx, y + dy) for dx in range(-2, 3) for dy in range(-2, 3)]
            return max(near, key=lambda p: p[channel])

        x_axis = strongest(cx - int(5 * per_unit), cy, 0)  # red, along world x
        z_axis = strongest(cx, cy + int(5 * per_unit), 2)  # blue, along world z (down the screen)
        circle = strongest(cx, cy - int(per_unit), 0)      # magenta unit circle
        tick = strongest(cx + int(10 * per_unit), cy - int(per_unit), 0)  # white tick across x = 10
        empty = get(cx + int(5 * per_unit), cy + int(5 * per_unit))
        # Lines are one pixel wide over multisampled pixels: a line on a pixel edge covers half of each.
        self.assertGreater(x_axis[0], 100, x_axis)
        self.assertLess(x_axis[1] + x_axis[2], 100, x_axis)
        self.assertGreater(z_axis[2], 100, z_axis)
        self.assertLess(z_axis[0] + z_axis[1], 100, z_axis)
        self.assertGreater(min(circle[0], circle[2]), 100, circle)
        self.assertLess(circle[1], 80, circle)
        self.assertGreater(min(tick), 100, tick)
        self.assertEqual(empty, (0, 0, 0))

        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertIn("uninitialize True", game.marks())
        self.assertEqual(game.stdout, "")
        self.assertNotIn("ERROR: Could not load effect", game.stderr)
        self.assertNotIn("Failed to verify Technique", game.stderr)


if __name__ == "__main__":
    unittest.main()
