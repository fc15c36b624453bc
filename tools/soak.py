#!/usr/bin/env python3
"""The soak run behind tools/soak.sh: the real game on a copy of the sample Assets/, under its own
Xvfb with OpenAL Soft's null output, driven by random real input from a seeded generator (pointer
moves, presses of all three buttons, letters, arrows and Space, Escape to the main menu and PLAY
back to the scene, focus moving between the game and another window). Once a second it samples the
game's resident memory; the game's entry script is replaced by tools/soak_entry.py, which runs the
sample's own script unchanged and logs the times between frames.

The run fails on: any ERROR or WARNING line or traceback, the game ending before the time is up or
not ending cleanly when asked to, no frame for 5 seconds, resident memory growing by more than 5%
from the end of the first minute (of the first 30 seconds, for runs under two minutes) to the end,
or a median frame time in the last such window above 1.2 times that of the first. The frame time
compared is the CPU time the game spends per frame: llvmpipe draws on the CPU, so on a shared
machine the wall time between frames follows the load of everything else; both are reported.
"""
import argparse
import os
import pathlib
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
EXECUTABLE = pathlib.Path(os.environ.get("GLOWMOTH_EXE", ROOT / "build" / "glowmoth"))
HANG_SECONDS = 5.0
RSS_GROWTH_LIMIT = 0.05
FRAME_TIME_LIMIT = 1.2
KEYS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["Left", "Right", "Up", "Down", "space"]
SCREEN = (1024, 768)
# The sample's main menu (Assets/Art/UI/MainMenu.xml), in parts of the screen: its Play button is
# clicked first, so the run measures the scene; now and then Escape brings the menu back and Play
# goes on with the scene, as a player would; its Quit button is never clicked.
PLAY_BUTTON = (0.5, 0.5)
QUIT_AREA = ((0.35, 0.57), (0.65, 0.73))


def start_xvfb():
    """Xvfb on a free display number, which it reports itself."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 1.0)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        sys.exit("soak: Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, timeout=10).stdout


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Game:
    """The game's process, its stderr read on a thread: frame-time lines and everything else."""

    def __init__(self, folder, env):
        self.process = subprocess.Popen([str(EXECUTABLE)], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.started = time.monotonic()
        self.frames = []  # (seconds since start, wall ms, CPU ms) per frame
        self.last_frame_line = None
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            now = time.monotonic() - self.started
            with self.lock:
                if line.startswith("SOAK frames "):
                    for pair in line.split()[2:]:
                        wall, cpu = pair.split("/")
                        self.frames.append((now, float(wall), float(cpu)))
                    self.last_frame_line = now
                else:
                    self.lines.append(line.rstrip("\n"))


def click(env, button, rng):
    xdotool(env, "mousedown", button)
    time.sleep(rng.uniform(0.03, 0.15))
    xdotool(env, "mouseup", button)


def play(env, game_window, rng):
    xdotool(env, "mousemove", "--window", game_window, str(int(PLAY_BUTTON[0] * SCREEN[0])),
            str(int(PLAY_BUTTON[1] * SCREEN[1])))
    time.sleep(0.5)
    click(env, "1", rng)


def drive(env, game_window, other_window, rng, stop):
    """Random real input until stop is set."""
    play(env, game_window, rng)
    pointer = PLAY_BUTTON
    while not stop.is_set():
        action = rng.random()
        if action < 0.35:
            pointer = (rng.random(), rng.random())
            xdotool(env, "mousemove", "--window", game_window, str(int(pointer[0] * SCREEN[0])),
                    str(int(pointer[1] * SCREEN[1])))
        elif action < 0.55:
            (left, top), (right, bottom) = QUIT_AREA
            over_quit = left <= pointer[0] <= right and top <= pointer[1] <= bottom
            buttons = (2, 3) if over_quit else (1, 2, 3)
            click(env, str(rng.choice(buttons)), rng)
        elif action < 0.93:
            key = rng.choice(KEYS)
            xdotool(env, "keydown", key)
            time.sleep(rng.uniform(0.03, 0.2))
            xdotool(env, "keyup", key)
        elif action < 0.95:
            # Back to the main menu for a moment, and on with the scene.
            xdotool(env, "keydown", "Escape")
            time.sleep(rng.uniform(0.05, 0.15))
            xdotool(env, "keyup", "Escape")
            time.sleep(rng.uniform(0.3, 1.5))
            play(env, game_window, rng)
            pointer = PLAY_BUTTON
        else:
            xdotool(env, "windowfocus", rng.choice((game_window, game_window, other_window)))
        time.sleep(rng.uniform(0.02, 0.12))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=90)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not EXECUTABLE.exists():
        sys.exit("soak: no executable at %s" % EXECUTABLE)

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="glowmoth-soak-"))
    xvfb, display = start_xvfb()
    other = None
    game = None
    stop = threading.Event()
    failures = []
    try:
        shutil.copytree(ROOT / "Assets", scratch / "game" / "Assets")
        python = scratch / "game" / "Assets" / "Python"
        (python / "PyMain.py").rename(python / "SampleMain.py")
        shutil.copy(ROOT / "tools" / "soak_entry.py", python / "PyMain.py")
        for folder in ("data", "runtime"):
            (scratch / folder).mkdir(mode=0o700)
        env = dict(os.environ, DISPLAY=display, QUILLFEN_HEADLESS="1", ALSOFT_DRIVERS="null",
                   XDG_DATA_HOME=str(scratch / "data"), XDG_RUNTIME_DIR=str(scratch / "runtime"),
                   PYTHONDONTWRITEBYTECODE="1")
        other = subprocess.Popen(["xclock", "-geometry", "120x120+10+10"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        game = Game(scratch / "game", env)

        window = ""
        while not window and time.monotonic() - game.started < 30 and game.process.poll() is None:
            window = xdotool(env, "search", "--class", "QuillfenClass").split()
            window = window[0] if window else ""
            time.sleep(0.2)
        others = xdotool(env, "search", "--class", "XClock").split()
        if not window:
            failures.append("no game window within 30 s")
        else:
            rng = random.Random(args.seed)
            driver = threading.Thread(target=drive, args=(env, window, others[0] if others else window, rng, stop),
                                      daemon=True)
            driver.start()

        samples = []  # (seconds since start, RSS in KiB)
        end = game.started + args.seconds
        while not failures and time.monotonic() < end:
            time.sleep(1.0)
            now = time.monotonic() - game.started
            if game.process.poll() is not None:
                failures.append("the game ended after %.0f s with exit code %d" % (now, game.process.returncode))
                break
            rss = rss_kib(game.process.pid)
            if rss is not None:
                samples.append((now, rss))
            with game.lock:
                last = game.last_frame_line
            if (last is None and now > 30) or (last is not None and now - last > HANG_SECONDS + 1.0):
                failures.append("no frame for %.0f s at %.0f s" % (now - (last or 0.0), now))
        stop.set()

        if game.process.poll() is None:
            game.process.send_signal(signal.SIGTERM)
            try:
                code = game.process.wait(timeout=20)
                if code != 0:
                    failures.append("the game ended with exit code %d when asked to stop" % code)
            except subprocess.TimeoutExpired:
                failures.append("the game did not end within 20 s of SIGTERM")
        game.reader.join(timeout=5)

        for line in game.lines:
            if "ERROR" in line or "WARNING" in line or "Traceback" in line:
                failures.append("the game wrote: " + line)
        failures.extend(check_figures(args.seconds, samples, game.frames))
    finally:
        stop.set()
        for process in (game.process if game else None, other, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        for failure in failures[:20]:
            print("soak: FAILED: " + failure)
        return 1
    print("soak: passed")
    return 0


def check_figures(seconds, samples, frames):
    """Prints the run's figures; returns what is out of bounds."""
    failures = []
    window = 60.0 if seconds >= 120 else 30.0
    for at in (60, 300, 600):
        before = [rss for t, rss in samples if t <= at]
        if before and samples[-1][0] >= at - 1:
            print("soak: RSS at %d min: %.1f MiB" % (at // 60, before[-1] / 1024))
    if samples:
        print("soak: RSS at the end (%.0f s): %.1f MiB" % (samples[-1][0], samples[-1][1] / 1024))
    base = [rss for t, rss in samples if t <= window]
    if base and samples and samples[-1][0] > window:
        growth = (samples[-1][1] - base[-1]) / base[-1]
        print("soak: RSS growth from %.0f s to the end: %+.2f%%" % (window, growth * 100))
        if growth > RSS_GROWTH_LIMIT:
            failures.append("RSS grew by %.2f%% after %.0f s" % (growth * 100, window))
    if not frames:
        return failures + ["no frame times were logged"]
    for name, column in (("wall", 1), ("CPU", 2)):
        times = [frame[column] for frame in frames]
        minutes = [statistics.median([f[column] for f in frames if m * 60 <= f[0] < (m + 1) * 60])
                   for m in range(int(frames[-1][0] // 60) + 1) if any(m * 60 <= f[0] < (m + 1) * 60 for f in frames)]
        print("soak: %d frames; %s time per frame median %.2f ms, 99th percentile %.2f ms, longest %.2f ms"
              % (len(times), name, statistics.median(times), percentile(times, 0.99), max(times)))
        print("soak: %s time per frame, median per minute (ms): %s" % (name, " ".join("%.1f" % m for m in minutes)))
    print("soak: load average at the end: %.1f on %d cores" % (os.getloadavg()[0], os.cpu_count()))
    longest = max(frame[1] for frame in frames)
    if longest > HANG_SECONDS * 1000:
        failures.append("a frame took %.1f s" % (longest / 1000))
    last_at = frames[-1][0]
    first = [f[2] for f in frames if f[0] <= frames[0][0] + window]
    last = [f[2] for f in frames if f[0] >= last_at - window]
    ratio = statistics.median(last) / statistics.median(first)
    print("soak: CPU time per frame median, first %.0f s %.2f ms, last %.0f s %.2f ms (x%.2f)"
          % (window, statistics.median(first), window, statistics.median(last), ratio))
    if ratio > FRAME_TIME_LIMIT:
        failures.append("the median CPU time per frame rose by x%.2f" % ratio)
    return failures


if __name__ == "__main__":
    sys.exit(main())
