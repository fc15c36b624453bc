"""End-to-end runs of the user interface: a screen whose sprites a real pointer hovers and a real button
clicks on a private Xvfb, screenshots of its quads, and the click sounds recorded with OpenAL Soft's
wave output."""

import time
import unittest

from glowmoth_e2e import Desktop, GameTestCase, LiveGame
from test_renderer import screenshot
from wave_recording import read_wave, tone_amplitude, wave_output

# The fixture's screen on the 1024 x 768 desktop: the button at (0.25, 0.25) sized (0.25, 0.25), the
# cover over its bottom-right corner from (0.4375, 0.4375) sized (0.125, 0.125), the text at (0.625, 0.75).
BUTTON_CENTRE = (384, 288)
BUTTON_RIGHT_EDGE = (512, 240)  # x = 0.5 exactly: on the edge, which counts as over it
OFF_THE_BUTTON = (513, 240)
FAR_AWAY = (700, 100)


def bursts(samples, rate, frequency, window=0.02, threshold=0.05):
    """The lengths in seconds of the separate stretches of the recording that carry the tone."""
    size = int(window * rate)
    lengths, inside = [], False
    for start in range(0, len(samples) - size, size):
        loud = tone_amplitude(samples[start:start + size], rate, frequency) > threshold
        if loud and not inside:
            lengths.append(0.0)
        if loud:
            lengths[-1] += window
        inside = loud
    return lengths


class UserInterface(GameTestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, env=None) -> LiveGame:
        # A new desktop's pointer rests at its centre, the corner of the button.
        self.point(*FAR_AWAY)
        game = LiveGame(self.desktop, "ui_menu", env=env)
        self.addCleanup(game.close)
        game.wait_for("hidden", timeout=30)
        return game

    def step(self, game: LiveGame, name: str) -> None:
        (game.work / (name + ".txt")).write_text("")

    def point(self, x: int, y: int) -> None:
        self.desktop.xdotool("mousemove", str(x), str(y))

    def screenshot(self):
        return screenshot(self, self.desktop)[2]

    def quit(self, game: LiveGame) -> None:
        self.step(game, "quit")
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertIn("uninitialize True True", game.marks())
        self.assertEqual(game.stdout, "")
        self.assertNotIn("Traceback", game.stderr)

    def test_the_pointer_selects_the_click_pushes_and_the_sounds_play(self):
        with wave_output() as (env, recording):
            game = self.start(env=env)
            window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
            # Entering plays the click; the test waits between entries so that each is its own burst.
            for where, selected in ((BUTTON_CENTRE, True), (FAR_AWAY, False), (BUTTON_RIGHT_EDGE, True),
                                    (OFF_THE_BUTTON, False), (BUTTON_CENTRE, True)):
                with self.subTest(where=where):
                    self.point(*where)
                    game.wait_for("selected %s" % selected)
                    time.sleep(0.3)
            self.desktop.xdotool("windowfocus", "--sync", window)
            # Held until the scripts saw it: a press and release inside one frame never reads as triggered.
            self.desktop.xdotool("mousedown", "1")
            time.sleep(0.2)
            self.desktop.xdotool("mouseup", "1")
            marks = None
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline:
                marks = [m for m in game.marks() if m.startswith(("clicked", "second"))]
                if len(marks) == 3:
                    break
                time.sleep(0.05)
            self.assertEqual([m.rsplit(" ", 1)[0] for m in marks], ["clicked", "second init", "second code"], marks)
            clicked, init, code = (int(m.rsplit(" ", 1)[1]) for m in marks)
            self.assertEqual(init, clicked, "the push runs the second screen's InitializeCode at once")
            self.assertEqual(code, init + 2, "the next frame's UI update is skipped")
            time.sleep(0.5)
            self.quit(game)
            rate, samples = read_wave(recording)
        # The sounds last 0.15 s and 0.3 s; the pointer stays 0.3 s or more at each place.
        clicks, tones = bursts(samples, rate, 1000), bursts(samples, rate, 440)
        self.assertEqual(len(clicks), 3, "MenuClick.wav on each of the three entries: %s" % clicks)
        self.assertTrue(all(length < 0.25 for length in clicks), "once per entry, not every frame: %s" % clicks)
        self.assertEqual(len(tones), 1, "the button's own tone, on the click: %s" % tones)

    def test_sprites_appear_with_their_fade_upright_highlighted_and_in_order(self):
        game = self.start()
        get = self.screenshot()
        self.assertEqual(get(*BUTTON_CENTRE), (0, 0, 0), "unseen before a fade-in")

        def text_pixels(get):
            return sum(1 for x in range(630, 820, 2) for y in range(560, 640, 2) if max(get(x, y)) > 100)

        self.assertGreater(text_pixels(get), 0, "the text's snippet draws at gPos")
        self.step(game, "fade")
        game.wait_for("shown")
        get = self.screenshot()

        def close(pixel, expected):
            return all(abs(a - b) < 60 for a, b in zip(pixel, expected))

        red, green, blue, yellow = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
        checks = [
            ("the button's body", BUTTON_CENTRE, red),
            ("the band at the button's top", (384, 200), green),
            ("the cover drawn over the button", (480, 376), yellow),
            ("the cover's own band", (540, 340), green),
            ("outside every sprite", (200, 150), (0, 0, 0)),
        ]
        for what, where, colour in checks:
            with self.subTest(what):
                self.assertTrue(close(get(*where), colour), (where, get(*where)))
        self.point(300, 300)
        game.wait_for("selected True")
        time.sleep(0.3)
        get = self.screenshot()
        self.assertTrue(close(get(*BUTTON_CENTRE), blue), get(*BUTTON_CENTRE))
        self.assertTrue(close(get(384, 200), green), get(384, 200))
        self.quit(game)


class SampleMenu(GameTestCase):
    """The repository's own game: it opens on its main menu, whose PLAY button starts the sample scene."""

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def screenshot(self):
        return screenshot(self, self.desktop)[2]

    def wait_until(self, what, test, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if test(self.screenshot()):
                return
            time.sleep(0.1)
        self.fail("the screen never showed " + what)

    def test_play_on_the_main_menu_starts_the_sample_scene(self):
        # PLAY spans x 384..640 and y 346..422 of the 1024 x 768 desktop; its frame is 4 pixels wide.
        self.desktop.xdotool("mousemove", "100", "700")
        game = LiveGame(self.desktop, "sample_game")
        self.addCleanup(game.close)

        def title(get):
            return any(get(x, 160)[0] > 200 and get(x, 160)[2] < 120 for x in range(280, 750, 3))

        def frame_is(colour):
            return lambda get: all(abs(a - b) < 40 for a, b in zip(get(386, 384), colour))

        self.wait_until("the title", title)
        self.wait_until("PLAY's plain frame", frame_is((140, 150, 190)))
        self.desktop.xdotool("mousemove", "512", "384")
        self.wait_until("PLAY's glowing frame", frame_is((250, 214, 92)))
        window = self.desktop.xdotool("search", "--sync", "--name", "^Glowmoth$").split()[0]
        self.desktop.xdotool("windowfocus", "--sync", window)
        self.desktop.xdotool("mousedown", "1")
        time.sleep(0.2)
        self.desktop.xdotool("mouseup", "1")
        # The lit floor fills the screen once the menu has faded out.
        self.wait_until("the sample scene", lambda get: min(get(100, 700)) > 40 and not title(get))
        self.desktop.request_close(window)
        self.assertEqual(game.wait_exit(), 0, game.stderr)
        self.assertEqual(game.stdout, "")
        self.assertNotIn("Traceback", game.stderr)


if __name__ == "__main__":
    unittest.main()
