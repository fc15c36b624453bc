"""End-to-end runs of the window icon: the property the window manager reads (_NET_WM_ICON), under a
private Xvfb server, for the game's own icon and for a missing or broken icon file."""

import pathlib
import shutil
import sys
import tempfile
import unittest
from typing import List, Optional

from glowmoth_e2e import FIXTURES, REPOSITORY, DesktopTestCase, LiveGame

sys.path.insert(0, str(REPOSITORY / "tools"))
import gen_textures  # noqa: E402  the icon's own drawing, to compare the pixels with

ICON = REPOSITORY / "Assets" / "Art" / "icon.png"
WARNING = "WARNING: Could not load the window icon: Assets/Art/icon.png, using the default icon: "


class WindowIcon(DesktopTestCase):
    def icon_of_a_game_with(self, icon: Optional[bytes]) -> Optional[List[int]]:
        """Runs the fixture with that icon file (None: no file); the window's _NET_WM_ICON values,
        or None when the window has none. Leaves the game's stderr in self.stderr."""
        folder = pathlib.Path(tempfile.mkdtemp(prefix="glowmoth-icon-"))
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(FIXTURES / "window_icon", folder, dirs_exist_ok=True)
        if icon is not None:
            (folder / "Assets" / "Art").mkdir(parents=True)
            (folder / "Assets" / "Art" / "icon.png").write_bytes(icon)
        game = LiveGame(self.desktop, str(folder))
        self.addCleanup(game.close)
        game.wait_for("up")
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        shown = self.desktop.run("xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.stderr = game.stderr
        if "=" not in shown:
            return None
        return [int(value) for value in shown.split("=", 1)[1].split(",")]

    def test_the_window_shows_the_games_icon(self):
        values = self.icon_of_a_game_with(ICON.read_bytes())
        self.assertNotIn("window icon", self.stderr)
        self.assertIsNotNone(values, "the window has no _NET_WM_ICON")
        self.assertEqual(values[:2], [64, 64])
        # ARGB, rows from the top: the drawing exactly, transparent corners and all.
        expected = [a << 24 | r << 16 | g << 8 | b for row in gen_textures.icon_picture() for r, g, b, a in row]
        self.assertEqual(len(values) - 2, len(expected))
        self.assertEqual(values[2], 0)
        self.assertEqual(values[2:], expected)

    def test_a_missing_or_broken_icon_gives_one_warning_and_the_default_icon(self):
        rows = [
            ("missing", None, "no such file"),
            ("not a picture", b"this is text, not a picture\n", ""),
            ("cut short", ICON.read_bytes()[:100], ""),
        ]
        for name, icon, reason in rows:
            with self.subTest(name):
                values = self.icon_of_a_game_with(icon)
                self.assertIsNone(values, "a window icon was set")
                warnings = [line for line in self.stderr.splitlines() if line.startswith(WARNING)]
                self.assertEqual(len(warnings), 1, self.stderr)
                self.assertTrue(warnings[0].endswith(reason), warnings[0])


if __name__ == "__main__":
    unittest.main()
