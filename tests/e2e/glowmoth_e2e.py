"""Runs the real game executable the way a player's machine would, in a scratch folder.

Each run copies one fixture folder (its own Assets/ tree) into a fresh working folder, points
XDG_DATA_HOME at a fresh folder, sets QUILLFEN_HEADLESS=1 and OpenAL Soft's null output, and
runs build/glowmoth under a time limit (under Xvfb when the case asks for a display).

To add a case: put its Assets/ tree in fixtures/<name>/ and write a test method in a GameTestCase
subclass of a test_*.py module here; configuring the build registers it with CTest (label e2e),
one test per method. Fixture scripts mark what ran with print("E2E", ...); GameRun.marks lists those
lines in order.

A case that acts on the game while it runs (sends it a signal, runs xdotool on its window) starts a
LiveGame on a private Desktop (its own Xvfb server) and reads the stderr as it grows.
"""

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
from dataclasses import dataclass, field
from typing import Dict, List, Optional

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parents[1]
FIXTURES = HERE / "fixtures"
EXECUTABLE = pathlib.Path(os.environ.get("GLOWMOTH_EXE", REPOSITORY / "build" / "glowmoth"))
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"]

# Lines that fixture scripts print to mark what ran, in order: print("E2E", ...).
MARK = "E2E "
# The size of the private X servers that live games run on.
SCREEN = (1024, 768)


@dataclass
class GameRun:
    """What one run left behind."""

    exit_code: Optional[int]  # None when the time limit ended the run
    stdout: str
    stderr: str
    config: Optional[str]  # config.xml as written, or None when there is none
    config_path: str  # where config.xml is, as the game names it
    files: Dict[str, str] = field(default_factory=dict)  # text files the scripts left in the working folder
    bytecode_written: bool = False  # a __pycache__ folder appeared inside Assets/
    settings_files: Dict[str, str] = field(default_factory=dict)  # every file beside config.xml, by name

    @property
    def timed_out(self) -> bool:
        return self.exit_code is None

    @property
    def lines(self) -> List[str]:
        return self.stderr.splitlines()

    @property
    def marks(self) -> List[str]:
        """The scripts' marker lines, marker stripped."""
        return [line[len(MARK):] for line in self.lines if line.startswith(MARK)]

    def count(self, text: str) -> int:
        return self.stderr.count(text)

    def config_value(self, category: str, key: str) -> Optional[str]:
        """The text of one setting in config.xml, or None."""
        if self.config is None:
            return None
        block = re.search(r"<%s>(.*?)</%s>" % (category, category), self.config, re.S)
        if block is None:
            return None
        entry = re.search(r"<%s>(.*?)</%s>|<%s\s*/>" % (key, key, key), block.group(1), re.S)
        if entry is None:
            return None
        return entry.group(1) or ""


def run_game(fixture: str, timeout: float = 30.0, display: bool = False,
             config: Optional[str] = None, env: Optional[Dict[str, str]] = None) -> GameRun:
    """Runs the game in a copy of fixtures/<fixture>; `config` seeds config.xml before the run.

    An absolute `fixture` names a folder whose Assets/ alone is copied (the repository's own game).

    With `display`, the game gets an X display: the one the tests run under when DISPLAY is set
    (tools/test.sh starts Xvfb), else a private Xvfb server of its own.
    """
    source = pathlib.Path(fixture) if os.path.isabs(fixture) else FIXTURES / fixture
    if not source.is_dir():
        raise FileNotFoundError("no fixture folder %s" % source)
    with tempfile.TemporaryDirectory(prefix="glowmoth-e2e-") as scratch:
        work = pathlib.Path(scratch) / "game"
        data = pathlib.Path(scratch) / "data"
        if os.path.isabs(fixture):
            shutil.copytree(source / "Assets", work / "Assets",
                            ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copytree(source, work)
        data.mkdir()
        settings = data / "Quillfen" / "config.xml"
        if config is not None:
            settings.parent.mkdir()
            settings.write_text(config)

        environment = dict(os.environ)
        environment.update({
            "XDG_DATA_HOME": str(data),
            "QUILLFEN_HEADLESS": "1",
            "ALSOFT_DRIVERS": "null",
        })
        # The game itself must keep bytecode out of its assets, not the test's environment.
        for name in ("QUILLFEN_SENSOR_REPLAY", "PYTHONDONTWRITEBYTECODE", "PYTHONPATH", "PYTHONSTARTUP"):
            environment.pop(name, None)
        if not display:
            environment.pop("DISPLAY", None)
        if env:
            environment.update(env)
        own_server = display and not environment.get("DISPLAY")
        command = (XVFB if own_server else []) + [str(EXECUTABLE)]

        process = subprocess.Popen(command, cwd=work, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   start_new_session=True)
        try:
            out, err = process.communicate(timeout=timeout)
            exit_code: Optional[int] = process.returncode
        except subprocess.TimeoutExpired:
            # The whole session: xvfb-run's server and the game alike.
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
            exit_code = None

        files = {}
        for path in work.iterdir():
            if path.is_file() and path.suffix == ".txt":
                files[path.name] = path.read_text(errors="replace")
        return GameRun(
            exit_code=exit_code,
            stdout=out.decode(errors="replace"),
            stderr=err.decode(errors="replace"),
            config=settings.read_text(errors="replace") if settings.is_file() else None,
            config_path=str(settings),
            files=files,
            bytecode_written=any((work / "Assets").rglob("__pycache__")),
            settings_files={path.name: path.read_text(errors="replace")
                            for path in settings.parent.glob("*") if path.is_file()},
        )


def fixture_over_repository_assets(case: unittest.TestCase, fixture: str,
                                   folders=("Shaders", "Art")) -> pathlib.Path:
    """A scratch copy of fixtures/<fixture> with the repository's own asset folders added (its
    shaders, meshes and fonts), removed when the case ends; pass it to LiveGame as an absolute path."""
    scratch = tempfile.TemporaryDirectory(prefix="glowmoth-e2e-assets-")
    case.addCleanup(scratch.cleanup)
    copy = pathlib.Path(scratch.name) / fixture
    shutil.copytree(FIXTURES / fixture, copy)
    for folder in folders:
        shutil.copytree(REPOSITORY / "Assets" / folder, copy / "Assets" / folder)
    return copy


class GameTestCase(unittest.TestCase):
    """Base of the end-to-end cases: runs a fixture and checks what every run must hold."""

    maxDiff = None
    # The game opens its window at start-up and ends at once without a display; run_game(display=...)
    # overrides it for a case that wants no display.
    display = True

    def run_game(self, fixture: str, **kwargs) -> GameRun:
        if not EXECUTABLE.is_file():
            self.fail("no executable at %s (build it, or set GLOWMOTH_EXE)" % EXECUTABLE)
        kwargs.setdefault("display", self.display)
        run = run_game(fixture, **kwargs)
        self.addTypeEqualityFunc(str, self.assertMultiLineEqual)
        return run

    def assertCleanExit(self, run: GameRun) -> None:
        """Ended by itself with exit code 0, and wrote nothing to stdout."""
        self.assertFalse(run.timed_out, "the run hit its time limit; stderr:\n" + run.stderr)
        self.assertEqual(run.exit_code, 0, "stderr:\n" + run.stderr)
        self.assertEqual(run.stdout, "", "the engine and its scripts write nothing to stdout")
        self.assertFalse(run.bytecode_written, "no __pycache__ inside the game's assets")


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

    def window_names(self) -> List[str]:
        """The names of the top-level windows, as xwininfo lists them."""
        return re.findall(r'^\s+0x[0-9a-f]+ "([^"]*)"', self.run("xwininfo", "-root", "-children"), re.M)

    def wait_for_window(self, name: str, timeout: float = 15.0) -> None:
        deadline = time.monotonic() + timeout
        while name not in self.window_names():
            if time.monotonic() > deadline:
                raise AssertionError("no window %r among %s" % (name, self.window_names()))
            time.sleep(0.05)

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
    """The game running on a desktop, its stderr read while it runs.

    `env` adds variables to the game's environment; a value of None removes one (QUILLFEN_HEADLESS, say,
    for a case that wants real message boxes). An absolute `fixture` is copied as it is.
    """

    def __init__(self, desktop: Optional[Desktop], fixture: str, config: Optional[str] = None,
                 env: Optional[Dict[str, Optional[str]]] = None):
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
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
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

    def wait_for_line(self, line: str, timeout: float = 15.0) -> None:
        """Waits until the game writes this whole line to stderr."""
        deadline = time.monotonic() + timeout
        while line not in self.stderr.splitlines():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("no line %r; stderr:\n%s" % (line, self.stderr))
            time.sleep(0.02)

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


class DesktopTestCase(GameTestCase):
    """Base of the cases that run live games on a private desktop: self.desktop, closed after the case."""

    def setUp(self):
        if not EXECUTABLE.is_file():
            self.fail("no executable at %s (build it, or set GLOWMOTH_EXE)" % EXECUTABLE)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
