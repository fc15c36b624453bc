"""End-to-end runs of the repository's own game as a player meets it: the main menu with its music, a
real click on PLAY, the scene with its swaying walker and its own music, Escape back to the menu and a
real click on QUIT, on a 1280 x 720 desktop with OpenAL Soft's wave output; the same with a replayed
hand on PLAY; and the stored sound settings. (The walker's sway at paced frames, which a loaded
machine cannot give a real window, is tests/Physics/SampleWalkerTest.cpp.)

The game runs on a copy of Assets/ whose entry script is tests/e2e/sample_entry.py, which runs the
sample's own entry script unchanged and reports what happened as timed marks."""

import pathlib
import shutil
import tempfile
import time
import unittest
from typing import Dict, List, Optional, Tuple

from glowmoth_e2e import REPOSITORY, Desktop, GameTestCase, LiveGame
from test_renderer import screenshot
from test_window_input import window_settings
from wave_recording import onset, read_wave, rms, tone_amplitude, wave_output

HERE = pathlib.Path(__file__).resolve().parent
SIZE = (1280, 720)
# The main menu (Assets/Art/UI/MainMenu.xml) in parts of the screen.
PLAY = (0.5, 0.5)
QUIT = (0.5, 0.65)
AWAY = (0.1, 0.9)
# How long a click or a key is held: several frames even when the machine is loaded.
HOLD = 0.3
# The bass notes of the two tracks of tools/gen_sounds.py, in Hz.
MENU_BASS = (110.0, 146.83)
SCENE_BASS = (130.81, 164.81, 196.0)
HOVER_REPLAY = REPOSITORY / "fuzz" / "seeds" / "ReplayFile" / "hover-play.txt"


def sample_copy(case: unittest.TestCase) -> pathlib.Path:
    """A scratch copy of the repository's Assets/ with sample_entry.py in front of its entry script."""
    scratch = tempfile.TemporaryDirectory(prefix="glowmoth-e2e-sample-")
    case.addCleanup(scratch.cleanup)
    root = pathlib.Path(scratch.name) / "sample"
    shutil.copytree(REPOSITORY / "Assets", root / "Assets", ignore=shutil.ignore_patterns("__pycache__"))
    python = root / "Assets" / "Python"
    (python / "PyMain.py").rename(python / "SampleMain.py")
    shutil.copy(HERE / "sample_entry.py", python / "PyMain.py")
    return root


def timed_marks(marks: List[str]) -> List[Tuple[float, str, List[str]]]:
    """(seconds since the first frame, what, its values) of sample_entry.py's marks."""
    result = []
    for line in marks:
        fields = line.split()
        if len(fields) >= 2 and fields[0].isdigit():
            result.append((int(fields[0]) / 1000.0, fields[1], fields[2:]))
    return result


def track_levels(samples, rate) -> Tuple[float, float]:
    """How much of the menu's and of the scene's track the samples carry: their bass tones' amplitudes."""
    return (sum(tone_amplitude(samples, rate, f) for f in MENU_BASS),
            sum(tone_amplitude(samples, rate, f) for f in SCENE_BASS))


class SampleGame(GameTestCase):
    def setUp(self):
        self.desktop = Desktop(SIZE)
        self.addCleanup(self.desktop.close)

    def start(self, env: Dict[str, str], config: Optional[str] = None) -> LiveGame:
        self.point(*AWAY)
        game = LiveGame(self.desktop, str(sample_copy(self)), config=config, env=env)
        self.addCleanup(game.close)
        return game

    def point(self, x: float, y: float) -> None:
        self.desktop.xdotool("mousemove", str(int(x * SIZE[0])), str(int(y * SIZE[1])))

    def click(self) -> None:
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        self.desktop.xdotool("windowfocus", "--sync", window)
        # Held as a hand holds it: a press and release inside one frame never reads as a click, and on
        # a loaded machine under llvmpipe a frame can take well over 0.1 s.
        self.desktop.xdotool("mousedown", "1")
        time.sleep(HOLD)
        self.desktop.xdotool("mouseup", "1")

    def escape(self) -> None:
        self.desktop.xdotool("keydown", "Escape")
        time.sleep(HOLD)
        self.desktop.xdotool("keyup", "Escape")

    def wait_mark(self, game: LiveGame, what: str, value: str, timeout: float = 20.0) -> float:
        """Waits for the entry's mark `what value` after those already waited for; its time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            marks = timed_marks(game.marks())
            for index in range(self.seen, len(marks)):
                t, name, values = marks[index]
                if name == what and values == [value]:
                    self.seen = index + 1
                    return t
            if game.process.poll() is not None:
                break
            time.sleep(0.05)
        self.fail("no mark %s %s; stderr:\n%s" % (what, value, game.stderr))

    def menu_on_screen(self) -> bool:
        """The title's warm letters over the upper middle of the screen."""
        get = screenshot(self, self.desktop)[2]
        y = int(0.2 * SIZE[1])
        return any(get(x, y)[0] > 200 and get(x, y)[2] < 120 for x in range(int(0.3 * SIZE[0]), int(0.7 * SIZE[0]), 3))

    def wait_screen(self, what: str, menu: bool, timeout: float = 20.0) -> None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.menu_on_screen() == menu:
                return
            time.sleep(0.1)
        self.fail("the screen never showed " + what)

    def walker_reports(self, game: LiveGame, since: float) -> List[Tuple[float, float]]:
        return [(float(v[0]), float(v[1])) for t, what, v in timed_marks(game.marks()) if what == "walker" and t >= since]

    def road(self, env: Dict[str, str], hand: bool) -> None:
        self.seen = 0
        with wave_output() as (sound, recording):
            game = self.start(dict(env, **sound), config=window_settings("1280", "720", "False"))
            self.wait_mark(game, "menu", "1", timeout=30)
            self.wait_screen("the main menu", True)
            # The menu's music, well before anything is hovered.
            time.sleep(2.0)
            if hand:
                # The replayed hand holds PLAY until its loader fills and clicks; then the body leaves.
                hover = self.wait_mark(game, "hover", "Play", timeout=30)
                scene = self.wait_mark(game, "menu", "0", timeout=30)
                self.wait_mark(game, "player", "False", timeout=30)
            else:
                self.point(*PLAY)
                hover = self.wait_mark(game, "hover", "Play")
                self.click()
                scene = self.wait_mark(game, "menu", "0")
            self.wait_screen("the scene", False)
            # Long enough for the cross-fade and a stretch of the scene's own track.
            time.sleep(4.0)
            walking = self.walker_reports(game, scene)
            self.assertGreater(len(walking), 5, game.stderr)
            # The path walked, not the distance between the ends: the walker turns at the crates.
            walked = sum(abs(b[0] - a[0]) for a, b in zip(walking, walking[1:]))
            self.assertGreater(walked, 1.0, "the walker moves by its script")
            self.assertGreaterEqual(max(abs(lean) for _, lean in walking), 0.5, "the walker leans")
            self.escape()
            menu_again = self.wait_mark(game, "menu", "1")
            self.wait_screen("the main menu again", True)
            still = self.walker_reports(game, menu_again + 0.2)
            self.assertTrue(still and all(x == still[0][0] for x, _ in still), "the scene stands still")
            # Long enough for the fade back and two settled seconds of the menu's track, also on a loaded machine.
            time.sleep(5.0)
            self.point(*QUIT)
            leave = self.wait_mark(game, "hover", "Quit")
            self.click()
            self.assertEqual(game.wait_exit(timeout=10), 0, game.stderr)
            rate, samples = read_wave(recording)

        self.assertEqual(game.stdout, "")
        for line in game.stderr.splitlines():
            self.assertNotRegex(line, "ERROR|WARNING|Traceback")
        # The music starts in the first frame, the origin of the marks' times.
        start = onset(samples)
        self.assertGreaterEqual(start, 0, "the recording is silent")
        windows = [
            ("the menu's track before anything is hovered", 0.3, hover - 0.2, True),
            ("the scene's track after the cross-fade", scene + 2.0, menu_again - 0.2, False),
            ("the menu's track after Escape", max(menu_again + 2.0, leave - 2.2), leave - 0.2, True),
        ]
        for what, begin, end, menu_track in windows:
            with self.subTest(what):
                self.assertGreater(end - begin, 0.8, "too short a window: %.2f s" % (end - begin))
                part = samples[start + int(begin * rate):start + int(end * rate)]
                menu_level, scene_level = track_levels(part, rate)
                loud, quiet = (menu_level, scene_level) if menu_track else (scene_level, menu_level)
                self.assertGreater(loud, 0.02, (menu_level, scene_level))
                self.assertGreater(loud, 4 * quiet, (menu_level, scene_level))

    def test_the_whole_road_with_mouse_and_keyboard(self):
        self.road({}, hand=False)

    def test_the_whole_road_with_a_replayed_hand_on_play(self):
        self.road({"QUILLFEN_SENSOR_REPLAY": str(HOVER_REPLAY)}, hand=True)

    def test_the_stored_sound_settings_apply_at_start(self):
        # Two seconds of the menu's music, then the menu's click sound at 2.5 s.
        def levels(settings: str) -> Tuple[float, float]:
            config = ('<?xml version="1.0" ?>\n<Quillfen>\n    <Sound>\n%s    </Sound>\n</Quillfen>\n' % settings)
            with wave_output() as (sound, recording):
                game = self.start(dict(sound, E2E_EFFECT_AT="2.5", E2E_QUIT_AFTER="3.2"), config=config)
                self.assertEqual(game.wait_exit(timeout=60), 0, game.stderr)
                rate, samples = read_wave(recording)
            start = onset(samples, 0.001)
            self.assertGreaterEqual(start, 0, "silent; stderr:\n" + game.stderr)
            music = samples[start + int(0.3 * rate):start + int(2.3 * rate)]
            click = samples[start + int(2.4 * rate):start + int(3.1 * rate)]
            return rms(music), max(tone_amplitude(click[i:i + 2000], rate, 1800)
                                   for i in range(0, len(click) - 2000, 500))

        def entry(key, value):
            return "        <%s>%s</%s>\n" % (key, value, key)

        loud_music, loud_click = levels(entry("MusicVolume", "0.8") + entry("SFXVolume", "1.0"))
        soft_music, soft_click = levels(entry("MusicVolume", "0.2") + entry("SFXVolume", "0.25"))
        self.assertAlmostEqual(loud_music / soft_music, 4.0, delta=0.8)
        self.assertAlmostEqual(loud_click / soft_click, 4.0, delta=0.8)
        with wave_output() as (sound, recording):
            config = '<?xml version="1.0" ?>\n<Quillfen>\n    <Sound>\n%s    </Sound>\n</Quillfen>\n' % entry("Mute", "True")
            game = self.start(dict(sound, E2E_EFFECT_AT="1.0", E2E_QUIT_AFTER="2.0"), config=config)
            self.assertEqual(game.wait_exit(timeout=60), 0, game.stderr)
            rate, samples = read_wave(recording)
        self.assertEqual(onset(samples, 0.001), -1, "muted, nothing sounds")


if __name__ == "__main__":
    unittest.main()
