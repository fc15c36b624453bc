"""Runs the real game executable the way a player's machine would, in a scratch folder.

Each run copies one fixture folder (its own Assets/ tree) into a fresh working folder, points
XDG_DATA_HOME at a fresh folder, sets QUILLFEN_HEADLESS=1 and OpenAL Soft's null output, and
runs build/glowmoth under a time limit (under Xvfb when the case asks for a display).

To add a case: put its Assets/ tree in fixtures/<name>/ and write a test method in a GameTestCase
subclass of a test_*.py module here; configuring the build registers it with CTest (label e2e),
one test per method. Fixture scripts mark what ran with print("E2E", ...); GameRun.marks lists those
lines in order.
"""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import tempfile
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


@dataclass
class GameRun:
    """What one run left behind."""

    exit_code: Optional[int]  # None when the time limit ended the run
    stdout: str
    stderr: str
    config: Optional[str]  # config.xml as written, or None when there is none
    files: Dict[str, str] = field(default_factory=dict)  # text files the scripts left in the working folder
    bytecode_written: bool = False  # a __pycache__ folder appeared inside Assets/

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
            files=files,
            bytecode_written=any((work / "Assets").rglob("__pycache__")),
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
