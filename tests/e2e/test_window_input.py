"""End-to-end runs of the window, keyboard and mouse: a real X server (Xvfb), real input from xdotool."""

import ast
import ctypes
import os
import pathlib
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from typing import Dict, List, Optional

from glowmoth_e2e import EXECUTABLE, FIXTURES, MARK, GameTestCase

SCREEN = (1024, 768)


def window_settings(width: str, height: str, fullscreen: str) -> str:
    return ('<?xml version="1.0" ?>\n<Quillfen>\n    <Window>\n        <Width>%s</Width>\n'
            '        <Height>%s</Height>\n        <Fullscreen>%s</Fullscreen>\n    </Window>\n</Quillfen>\n'
            % (width, height, fullscreen))


class Desktop:
    """A private Xvfb server, so that pointer and focus are not shared with tests running beside."""

    def __init__(self, size=SCREEN):
        self.size = size
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()

    def run(self, *command: str) -> str:
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(command), result.stderr))
        return result.stdout

    def xdotool(self, *arguments: str) -> str:
        return self.run("xdotool", *arguments)

    def geometry(self, window: str) -> Dict[str, int]:
        info = self.run("xwininfo", "-id", window)
        fields = {"x": "Absolute upper-left X", "y": "Absolute upper-left Y", "width": "Width", "height": "Height"}
        return {key: int(re.search(r"%s:\s+(-?\d+)" % label, info).group(1)) for key, label in fields.items()}

    def request_close(self, window: str) -> None:
        """What a window manager sends when the close box is clicked: WM_DELETE_WINDOW."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        connection = x11.XOpenDisplay(self.display.encode())
        if not connection:
            raise RuntimeError("cannot open " + self.display)
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
        x11.XCloseDisplay(connection)


class LiveGame:
    """The game running on a desktop, its stderr read while it runs."""

    def __init__(self, desktop: Optional[Desktop], fixture: str, config: Optional[str] = None,
                 env: Optional[Dict[str, str]] = None):
        self.scratch = tempfile.TemporaryDirectory(prefix="glowmoth-e2e-")
        root = pathlib.Path(self.scratch.name)
        work = root / "game"
        self.work = work
        shutil.copytree(FIXTURES / fixture, work)
        self.settings = root / "data" / "Quillfen" / "config.xml"
        self.settings.parent.mkdir(parents=True)
        if config is not None:
            self.settings.write_text(config)
        self.log_path = root / "stderr.txt"
        environment = dict(os.environ, XDG_DATA_HOME=str(root / "data"), QUILLFEN_HEADLESS="1",
                           ALSOFT_DRIVERS="null")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUILLFEN_SENSOR_REPLAY",
                     "PYTHONDONTWRITEBYTECODE", "PYTHONPATH", "PYTHONSTARTUP"):
            environment.pop(name, None)
        if desktop is not None:
            environment["DISPLAY"] = desktop.display
        if env:
            environment.update(env)
        self.log = open(self.log_path, "wb")
        self.out_path = root / "stdout.txt"
        self.out = open(self.out_path, "wb")
        self.process = subprocess.Popen([str(EXECUTABLE)], cwd=work, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=self.out, stderr=self.log)
        self.seen = 0  # marks consumed by wait_for

    @property
    def stderr(self) -> str:
        return self.log_path.read_text(errors="replace")

    @property
    def stdout(self) -> str:
        return self.out_path.read_text(errors="replace")

    def marks(self) -> List[str]:
        return [line[len(MARK):] for line in self.stderr.splitlines() if line.startswith(MARK)]

    def wait_for(self, mark: str, timeout: float = 15.0) -> None:
        """Waits until the scripts print the mark, after every mark already waited for."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            marks = self.marks()
            if mark in marks[self.seen:]:
                self.seen += marks[self.seen:].index(mark) + 1
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        raise AssertionError("no mark %r after %s; stderr:\n%s" % (mark, self.marks()[self.seen:], self.stderr))

    def wait_exit(self, timeout: float = 20.0) -> Optional[int]:
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def config(self) -> Optional[str]:
        return self.settings.read_text() if self.settings.is_file() else None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        self.out.close()
        self.scratch.cleanup()


def config_value(config: str, category: str, key: str) -> Optional[str]:
    block = re.search(r"<%s>(.*?)</%s>" % (category, category), config, re.S)
    entry = block and re.search(r"<%s>(.*?)</%s>" % (key, key), block.group(1), re.S)
    return entry.group(1) if entry else None


class WindowInput(GameTestCase):
    def setUp(self):
        if not EXECUTABLE.is_file():
            self.fail("no executable at %s (build it, or set GLOWMOTH_EXE)" % EXECUTABLE)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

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
