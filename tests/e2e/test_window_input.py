"""End-to-end runs of the window, keyboard and mouse: a real X server (Xvfb), real input from xdotool."""

import ast
import re
import signal
import unittest
from typing import Optional

from glowmoth_e2e import EXECUTABLE, SCREEN, DesktopTestCase, GameTestCase, LiveGame


def window_settings(width: str, height: str, fullscreen: str) -> str:
    return ('<?xml version="1.0" ?>\n<Quillfen>\n    <Window>\n        <Width>%s</Width>\n'
            '        <Height>%s</Height>\n        <Fullscreen>%s</Fullscreen>\n    </Window>\n</Quillfen>\n'
            % (width, height, fullscreen))


def config_value(config: str, category: str, key: str) -> Optional[str]:
    block = re.search(r"<%s>(.*?)</%s>" % (category, category), config, re.S)
    entry = block and re.search(r"<%s>(.*?)</%s>" % (key, key), block.group(1), re.S)
    return entry.group(1) if entry else None


class WindowInput(DesktopTestCase):

    def start(self, config: Optional[str] = None) -> LiveGame:
        game = LiveGame(self.desktop, "window_input", config)
        self.addCleanup(game.close)
        game.wait_for("codes 65 32 1 2 4")
        return game

    def game_window(self) -> str:
        return self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]

    def close_and_check(self, game: LiveGame, window: str) -> None:
        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertIn("uninitialize True", game.marks())
        self.assertEqual(game.stdout, "")

    def test_first_start_opens_the_desktop_sized_window_and_saves_its_defaults(self):
        game = self.start()
        window = self.game_window()
        self.assertIn("window 1024 768 True False 1", game.marks())
        self.assertEqual(self.desktop.geometry(window), {"x": 0, "y": 0, "width": 1024, "height": 768})
        self.assertIn('"QuillfenClass", "QuillfenClass"', self.desktop.run("xprop", "-id", window, "WM_CLASS"))
        self.close_and_check(game, window)
        config = game.config()
        self.assertEqual([config_value(config, "Window", key) for key in ("Width", "Height", "Fullscreen")],
                         ["1024", "768", "True"])

    def test_real_keys_and_buttons_reach_the_scripts(self):
        game = self.start()
        window = self.game_window()
        self.desktop.xdotool("mousemove", "512", "384")
        self.desktop.xdotool("windowfocus", "--sync", window)
        # Keys and buttons the game has no code for are dropped: Insert, the wheel, a side button.
        self.desktop.xdotool("key", "Insert")
        self.desktop.xdotool("click", "4")
        self.desktop.xdotool("click", "5")
        self.desktop.xdotool("click", "8")
        # Key codes as the Keyboard constants name them: A = 65, Space = 32.
        for key, code in (("a", 65), ("space", 32)):
            with self.subTest(key=key):
                self.desktop.xdotool("keydown", key)
                game.wait_for("keys triggered [%d]" % code)
                game.wait_for("keys pressed [%d]" % code)
                game.wait_for("keys triggered []")
                self.desktop.xdotool("keyup", key)
                game.wait_for("keys released [%d]" % code)
                game.wait_for("keys released []")
        # Buttons as the Mouse constants name them: Left = 1, Right = 2, Middle = 4.
        for button, code in (("1", 1), ("3", 2), ("2", 4)):
            with self.subTest(button=button):
                self.desktop.xdotool("mousedown", button)
                game.wait_for("buttons triggered [%d]" % code)
                if code == 1:
                    game.wait_for("clicked True")
                game.wait_for("buttons triggered []")
                self.desktop.xdotool("mouseup", button)
                game.wait_for("buttons released [%d]" % code)
        self.close_and_check(game, window)
        listed = [mark for mark in game.marks() if mark.startswith(("keys ", "buttons "))]
        codes = {code for mark in listed for code in ast.literal_eval(mark.split(" ", 2)[2])}
        self.assertEqual(codes, {65, 32, 1, 2, 4}, listed)

    def test_the_pointer_is_followed(self):
        game = self.start()
        window = self.game_window()
        for x, y, expected in ((256, 192, "(0.25, 0.25)"), (768, 576, "(0.75, 0.75)"), (0, 0, "(0.0, 0.0)")):
            with self.subTest(point=(x, y)):
                self.desktop.xdotool("mousemove", str(x), str(y))
                game.wait_for("mouse " + expected)
        # Mouse.SetPosition moves the system pointer to that point of the window, and reads it back.
        self.desktop.xdotool("windowfocus", "--sync", window)
        # Held until the scripts saw it: a press and release inside one frame never reads as triggered.
        self.desktop.xdotool("keydown", "p")
        game.wait_for("keys triggered [80]")
        self.desktop.xdotool("keyup", "p")
        game.wait_for("mouse (0.125, 0.625)")
        self.assertIn("x:128 y:480 ", self.desktop.xdotool("getmouselocation"))
        self.close_and_check(game, window)

    def test_a_stored_size_that_is_no_mode_falls_back_to_the_first_listed_size_windowed(self):
        cases = (
            ("no such mode", window_settings("800", "600", "True"), "800x600"),
            ("zero", window_settings("0", "0", "True"), "0x0"),
            ("negative", window_settings("-1024", "-768", "False"), "-1024x-768"),
            ("absurd", window_settings("65536", "99999", "True"), "65536x99999"),
        )
        for name, config, size in cases:
            with self.subTest(name):
                game = self.start(config)
                window = self.game_window()
                self.assertIn("window 1024 768 False False 1", game.marks())
                self.assertIn("WARNING: Window size is not a display mode: %s, using 1024x768 windowed" % size,
                              game.stderr.splitlines())
                geometry = self.desktop.geometry(window)
                self.assertEqual((geometry["width"], geometry["height"]), SCREEN)
                self.close_and_check(game, window)
                config = game.config()
                self.assertEqual([config_value(config, "Window", key) for key in ("Width", "Height", "Fullscreen")],
                                 ["1024", "768", "False"])

    def test_a_fullscreen_setting_that_is_no_boolean_gives_a_window(self):
        game = self.start(window_settings("1024", "768", "yes"))
        window = self.game_window()
        self.assertIn("window 1024 768 False False 1", game.marks())
        self.assertIn('WARNING: Window setting is not True or False: Fullscreen "yes", using windowed',
                      game.stderr.splitlines())
        self.close_and_check(game, window)

    def test_termination_signals_end_the_run_like_the_close_box(self):
        for sent in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sent.name):
                game = self.start()
                self.game_window()
                game.process.send_signal(sent)
                self.assertEqual(game.wait_exit(), 0, game.stderr)
                self.assertIn("uninitialize True", game.marks())


class NoDisplay(GameTestCase):
    def test_no_display_gives_one_error_line_and_a_failing_exit(self):
        if not EXECUTABLE.is_file():
            self.fail("no executable at %s (build it, or set GLOWMOTH_EXE)" % EXECUTABLE)
        game = LiveGame(None, "window_input")
        self.addCleanup(game.close)
        code = game.wait_exit()
        self.assertIsNotNone(code, "the run hit its time limit")
        self.assertGreater(code, 0, "a failing exit, not a crash; stderr:\n" + game.stderr)
        errors = [line for line in game.stderr.splitlines() if line.startswith("ERROR: ")]
        self.assertEqual(len(errors), 1, game.stderr)
        self.assertNotIn("codes", " ".join(game.marks()), "no frame ran")


if __name__ == "__main__":
    unittest.main()
