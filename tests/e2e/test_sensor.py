"""End-to-end runs of the body sensor: recorded skeletons replayed through QUILLFEN_SENSOR_REPLAY."""

import os
import tempfile
import unittest
from dataclasses import dataclass
from typing import Dict, List, Optional

from glowmoth_e2e import GameTestCase

FULLSCREEN = ('<?xml version="1.0" ?>\n<Quillfen>\n    <Window>\n        <Width>1024</Width>\n'
              '        <Height>768</Height>\n        <Fullscreen>True</Fullscreen>\n    </Window>\n</Quillfen>\n')

# A body facing the sensor, its right hand a quarter metre out and 0.3 m nearer: screen (0.75, 0.5).
POSE = ("skel 0 2\njoint 0 0 -0.5 2\njoint 2 0 0.3 2\njoint 4 -0.2 0.3 2\njoint 8 0.2 0.3 2\n"
        "joint 11 0.25 0.3 1.7\njoint 7 -0.25 0.7 2\n")


@dataclass
class Frame:
    number: int
    kinected: bool
    player1: bool
    screen_x: float
    ground_x: float
    pause: bool
    time: int


def frames_of(run) -> List[Frame]:
    frames = []
    for mark in run.marks:
        fields = mark.split()
        if fields[0] == "frame":
            frames.append(Frame(int(fields[1]), fields[2] == "True", fields[3] == "True", float(fields[4]),
                                float(fields[5]), fields[6] == "True", int(fields[7])))
    return frames


class Sensor(GameTestCase):

    def replay(self, body: str, frames: int = 120, sync: bool = True, pause_after: int = 0,
               timeout: float = 60.0, fixture: str = "sensor_replay"):
        with tempfile.TemporaryDirectory(prefix="glowmoth-replay-") as folder:
            path = os.path.join(folder, "session.txt")
            with open(path, "w") as out:
                out.write("quillfen-sensor-replay 1\n" + body)
            env: Dict[str, str] = {"QUILLFEN_SENSOR_REPLAY": path, "E2E_FRAMES": str(frames),
                                   "E2E_PAUSE_AFTER": str(pause_after)}
            if sync:
                env["QUILLFEN_SENSOR_SYNC"] = "1"
            run = self.run_game(fixture, config=FULLSCREEN, env=env, timeout=timeout)
        self.assertFalse(run.timed_out, run.stderr)
        return run

    def test_without_a_replay_the_game_runs_on_mouse_and_keyboard_silently(self):
        run = self.run_game("sensor_replay", config=FULLSCREEN, env={"E2E_FRAMES": "5"})
        self.assertCleanExit(run)
        frames = frames_of(run)
        self.assertEqual(len(frames), 5)
        self.assertFalse(any(f.kinected or f.player1 for f in frames))
        self.assertTrue(all(f.pause for f in frames))
        self.assertNotRegex(run.stderr, "(?i)kinect|sensor")

    def test_a_synchronous_replay_reaches_players_cursor_ground_points_and_pause(self):
        run = self.replay("frame 30\n" + POSE + "end\nhold 240\n", frames=2000, pause_after=240)
        self.assertCleanExit(run)
        frames = frames_of(run)
        self.assertTrue(frames[0].kinected)
        self.assertFalse(frames[28].player1, "PyMain's 29th Update")
        self.assertTrue(frames[29].player1, "PyMain's 30th Update")
        self.assertAlmostEqual(frames[29].screen_x, 0.75, places=3)
        # Settled 3 s on, or by the last replayed frame when the frames ran faster than 70 a second.
        start = frames[29].time
        settled = [f for f in frames[30:240] if f.time - start >= 3000] + [frames[239]]
        self.assertAlmostEqual(settled[0].ground_x, 8.284, delta=0.05)
        # The last frame arrived at input update 240; GetPause turns true 1.5 s later.
        last = frames[239].time
        for f in frames[240:]:
            if f.time - last <= 1400:
                self.assertFalse(f.pause, f)
            elif f.time - last >= 1600:
                self.assertTrue(f.pause, f)
        self.assertTrue(frames[-1].pause)

    def test_a_hand_held_on_a_highlighting_sprite_clicks_in_the_frame_the_script_predicts(self):
        # Frames enough for a whole second of hover at 1 ms a frame.
        run = self.replay("frame 1\n" + POSE + "end\nhold 4000\n", frames=4000, fixture="sensor_hover")
        self.assertCleanExit(run)
        self.assertNotIn("Traceback", run.stderr)
        frames = [m.split() for m in run.marks if m.startswith("frame ")]
        self.assertEqual(frames[0][1:3], ["1", "False"], "the push skips the first UI update")
        self.assertTrue(all(f[2:4] == ["True", "True"] for f in frames[1:]), "the hand stays on the sprite")
        self.assertTrue(all(f[5:7] == ["0.7500", "0.5000"] for f in frames), "the cursor is the right hand")
        predicted = [m.split() for m in run.marks if m.startswith("predicted ")]
        self.assertEqual(len(predicted), 1, run.stderr)
        clicked = [int(m.split()[1]) for m in run.marks if m.startswith("clicked ")]
        self.assertEqual(len(clicked), 1, "one click, consumed once: %s" % clicked)
        # The script sums the very doubles the loader adds, in the same order, and the loader's image
        # step passes its last exactly when the sum reaches 1.5: even a sum of exactly 1.5 agrees.
        self.assertEqual(clicked[0], int(predicted[0][1]), "at hover sum %s" % predicted[0][2])

    def test_a_sensor_in_use_gives_its_line_and_no_kinect(self):
        run = self.replay("init 0x83010009\nframe 1\n" + POSE + "end\n", frames=5)
        self.assertCleanExit(run)
        self.assertEqual(run.count("Kinect in use\n"), 1)
        self.assertFalse(any(f.kinected or f.player1 for f in frames_of(run)))

    def test_status_changes_end_the_game_before_the_frame_they_arrive_in(self):
        unplugged = "Error: Kinect Unplugged. Restart Application Needed."
        rows = [("unplug 60\n", 255, 1, 59), ("connect 60\n", 255, 0, 59), ("unplug 60 OTHER\n", 0, 0, 80)]
        for directive, code, lines, last in rows:
            with self.subTest(directive=directive):
                run = self.replay("frame 1\n" + POSE + "end\nhold 100\n" + directive, frames=80)
                self.assertEqual(run.exit_code, code, run.stderr)
                self.assertEqual(run.count(unplugged), lines)
                self.assertEqual(frames_of(run)[-1].number, last)

    def test_a_threaded_replay_tracks_within_a_second(self):
        run = self.replay("frame 1\n" + POSE + "end\nhold 300\n", frames=100000, sync=False, pause_after=1)
        self.assertCleanExit(run)
        frames = frames_of(run)
        tracked = [f for f in frames if f.player1]
        self.assertTrue(tracked)
        self.assertLess(tracked[0].time - frames[0].time, 1000)
        settled = [f for f in tracked if f.time - tracked[0].time >= 3000 and not f.pause]
        self.assertTrue(settled)
        self.assertAlmostEqual(settled[0].ground_x, 8.284, delta=0.05)


if __name__ == "__main__":
    unittest.main()
