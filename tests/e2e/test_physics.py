"""End-to-end: the physics queries, movement, pause and sway as the game's scripts see them, and the
debug circles on a screenshot of the X display (xwd)."""

import math
import pathlib
import subprocess
import unittest

from glowmoth_e2e import SCREEN, DesktopTestCase, LiveGame, fixture_over_repository_assets
from test_renderer import read_xwd


class Physics(DesktopTestCase):
    def setUp(self):
        super().setUp()
        # The fixture's archetypes and scripts over the repository's shaders.
        self.fixture = fixture_over_repository_assets(self, "physics")

    def test_queries_movement_sway_and_debug_circles(self):
        game = LiveGame(self.desktop, str(self.fixture))
        self.addCleanup(game.close)
        game.wait_for("drawn", timeout=60.0)

        written = pathlib.Path(game.scratch.name) / "game" / "physics.txt"
        results = dict(line.split(" ", 1) for line in written.read_text().splitlines())
        self.assertEqual(results["apart"], "False")
        self.assertEqual(results["close"], "True")
        self.assertEqual(results["type2"], "True")
        self.assertEqual(results["type3"], "-1")
        self.assertEqual(results["list2"], "True")
        self.assertEqual(results["list4"], "[]")
        # Float positions against the summed double steps.
        self.assertAlmostEqual(float(results["moved"]), float(results["expected"]), delta=0.1)
        self.assertGreater(float(results["moved"]), 0.0)
        self.assertEqual(results["paused_still"], "True")
        self.assertEqual(results["lean"], "-0.6283")
        # Within a second of summed steps: the frame that passed the second began before it (a loaded
        # machine makes single frames long).
        self.assertLess(float(results["walker_time"]) - float(results["walker_last_dt"]), 1.0)

        self.assertIn("ERROR: <PhysicsObject> in Assets/GameObjects/NoType.xml does not have a <Type> field.",
                      game.stderr.splitlines())

        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        where = self.desktop.geometry(window)
        self.assertEqual((where["width"], where["height"]), SCREEN)
        dump = subprocess.run(["xwd", "-root", "-silent", "-display", self.desktop.display],
                              capture_output=True, timeout=20)
        self.assertEqual(dump.returncode, 0, dump.stderr)
        _, _, get = read_xwd(dump.stdout)
        per_unit = (where["height"] / 2) / (30 * math.tan(math.radians(22.5)))
        cx = where["x"] + where["width"] // 2
        cy = where["y"] + where["height"] // 2

        def strongest(x, z, channel):
            """Near the screen point of ground (x, z), the pixel with the most of one channel."""
            px, py = cx + int(x * per_unit), cy + int(z * per_unit)
            near = [get(px + dx, py + dy) for dx in range(-3, 4) for dy in range(-3, 4)]
            return max(near, key=lambda p: p[channel])

        # The tops of the unit collision circles: the pair at -8 and -7 overlap (red), the ball at 8
        # is alone (blue).
        red = strongest(-8.0, -1.0, 0)
        blue = strongest(8.0, -1.0, 2)
        self.assertGreater(red[0], 100, red)
        self.assertLess(red[1] + red[2], 100, red)
        self.assertGreater(blue[2], 100, blue)
        self.assertLess(blue[0] + blue[1], 100, blue)

        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertIn("uninitialize drawing", game.marks())
        self.assertEqual(game.stdout, "")


if __name__ == "__main__":
    unittest.main()
