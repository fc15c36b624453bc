"""End-to-end runs of how the game ends: stop signals while a message box is up or a script never
returns, a window destroyed by another X client, start-ups that cannot go on, and start-ups that are
told why. Every case asserts that the process ended, and within a few seconds of what ended it."""

import os
import pathlib
import shutil
import signal
import tempfile
import unittest

from glowmoth_e2e import FIXTURES, DesktopTestCase, GameTestCase, LiveGame, fixture_over_repository_assets

# From the act that ends the game (a signal, the window's loss) to the end of the process.
ENDS_WITHIN = 5.0
# A whole run that ends by itself at start-up, the X server's start included.
START_UP_LIMIT = 15.0

STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT)


class LiveEnding(DesktopTestCase):
    """The game on a private desktop with the repository's shaders, so that no other box shows up."""

    def setUp(self):
        super().setUp()
        self.fixture = fixture_over_repository_assets(self, "process_end")

    def start(self, ending: str, **env) -> LiveGame:
        game = LiveGame(self.desktop, str(self.fixture), env=dict(env, GLOWMOTH_E2E_ENDING=ending))
        self.addCleanup(game.close)
        game.wait_for("running")
        return game

    def assertEndsWithin(self, game: LiveGame, status: int) -> None:
        code = game.wait_exit(timeout=ENDS_WITHIN)
        self.assertIsNotNone(code, "still running %.0f s later; stderr:\n%s" % (ENDS_WITHIN, game.stderr))
        self.assertEqual(code, status, game.stderr)
        self.assertEqual(game.stdout, "")

    def test_a_stop_signal_closes_a_message_box_and_ends_the_game(self):
        for sent in STOP_SIGNALS:
            with self.subTest(signal=sent.name):
                game = self.start("box", QUILLFEN_HEADLESS=None)
                game.wait_for("box")
                self.desktop.wait_for_window("Error")
                game.process.send_signal(sent)
                self.assertEndsWithin(game, 0)
                self.assertNotIn("Error", self.desktop.window_names(), "the box went with the game")
                marks = game.marks()
                self.assertIn("box closed", marks)
                self.assertTrue(marks[-1].startswith("uninitialize"), marks)

    def test_a_script_that_never_returns_is_interrupted_then_the_game_shuts_down(self):
        for sent in STOP_SIGNALS:
            with self.subTest(signal=sent.name):
                game = self.start("loop")
                game.wait_for("looping")
                game.process.send_signal(sent)
                self.assertEndsWithin(game, 0)
                lines = game.stderr.splitlines()
                # Printed as any script error is: the traceback, ending in the interrupt.
                self.assertIn("Traceback (most recent call last):", lines)
                self.assertIn("KeyboardInterrupt", lines)
                self.assertLess(lines.index("Traceback (most recent call last):"), lines.index("KeyboardInterrupt"))
                self.assertTrue(game.marks()[-1].startswith("uninitialize"), game.marks())

    def test_a_second_signal_ends_a_script_that_swallows_the_interrupt_at_once(self):
        game = self.start("stubborn")
        game.wait_for("looping")
        game.process.send_signal(signal.SIGINT)
        game.wait_for("interrupted", timeout=ENDS_WITHIN)
        game.process.send_signal(signal.SIGINT)
        self.assertEndsWithin(game, -signal.SIGINT)
        self.assertIn("WARNING: A second stop signal, ending at once without the shutdown", game.stderr.splitlines())
        self.assertFalse([mark for mark in game.marks() if mark.startswith("uninitialize")], "no shutdown ran")

    def test_a_window_destroyed_by_another_client_ends_the_game_like_a_close(self):
        game = self.start("")
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        self.desktop.xdotool("windowclose", window)
        self.assertEndsWithin(game, 0)
        self.assertTrue(game.marks()[-1].startswith("uninitialize"), game.marks())

    def test_without_an_assets_folder_the_first_line_says_where_to_run_the_game(self):
        empty = tempfile.TemporaryDirectory(prefix="glowmoth-e2e-empty-")
        self.addCleanup(empty.cleanup)
        game = LiveGame(self.desktop, empty.name)
        self.addCleanup(game.close)
        # Start-up goes on as without any data, to its last step and the window.
        game.wait_for_line("ERROR: Could not find Assets/Python/")
        self.desktop.wait_for_window("Glowmoth")
        lines = game.stderr.splitlines()
        self.assertEqual(lines[0], "ERROR: Could not find the folder Assets/ in the working directory %s: run the game "
                                   "from the folder that holds Assets/ (as tools/run.sh does)"
                         % os.path.realpath(game.work))
        self.assertIn("ERROR: Could not load effect: Assets/Shaders/GPass.fx", lines)
        self.assertFalse([line for line in lines if "\\" in line], "paths are written with slashes")
        game.process.send_signal(signal.SIGTERM)
        self.assertEndsWithin(game, 0)


class StartUpEnding(GameTestCase):
    def test_a_start_up_that_cannot_go_on_exits_with_status_1_not_a_signal(self):
        broken = FIXTURES / "sound_broken_effect"
        folder = pathlib.Path(tempfile.mkdtemp(prefix="glowmoth-e2e-sfx-folder-"))
        self.addCleanup(shutil.rmtree, folder)
        shutil.copytree(broken / "Assets", folder / "Assets")
        (folder / "Assets" / "Sound" / "SFX" / "Cut.wav").unlink()
        (folder / "Assets" / "Sound" / "SFX" / "Folder").mkdir()
        rows = (
            ("an effect that cannot be opened", str(broken), {},
             "ERROR: FMOD Error 7 occurred when trying to load: Cut.wav, process will now end"),
            ("a sub-folder in the effects folder", str(folder), {},
             "ERROR: FMOD Error 6 occurred when trying to load: Folder, process will now end"),
            ("no sound device", str(broken), {"ALSOFT_DRIVERS": "none"},
             "ERROR: Please connect speakers or headphones."),
        )
        for name, fixture, env, line in rows:
            with self.subTest(name):
                run = self.run_game(fixture, timeout=START_UP_LIMIT, env=env)
                self.assertFalse(run.timed_out, run.stderr)
                self.assertEqual(run.exit_code, 1, "an exit status, not a signal; stderr:\n" + run.stderr)
                self.assertEqual(run.lines[-1], line, "the report is the last line, flushed")
                self.assertEqual(run.marks, [], "the scripts never start")

    def test_an_unreadable_config_is_kept_beside_and_the_defaults_are_used(self):
        fixture = fixture_over_repository_assets(self, "process_end")
        garbage = "\x01 not <settings at all"
        run = self.run_game(str(fixture), config=garbage, timeout=START_UP_LIMIT,
                            env={"GLOWMOTH_E2E_ENDING": "quit"})
        self.assertCleanExit(run)
        about = [line for line in run.lines if "config.xml" in line]
        self.assertEqual(about, ["WARNING: Could not read the settings file: %s, kept it as config.xml.bad, using "
                                 "the defaults" % run.config_path])
        self.assertEqual(run.settings_files.get("config.xml.bad"), garbage)
        self.assertEqual(run.config_value("Window", "Fullscreen"), "True", "the defaults, saved anew")


if __name__ == "__main__":
    unittest.main()
