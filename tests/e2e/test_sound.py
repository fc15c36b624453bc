"""End-to-end runs of the sound system: OpenAL Soft's null output, and its wave output recorded
to a file and measured."""

import os
import unittest

from glowmoth_e2e import GameTestCase
from wave_recording import onset, read_wave, rms, tone_amplitude, wave_output

# The wave fixture's timeline, from its first frame: the 1 kHz beep (0.3 s) over ToneA (440 Hz);
# at 1 s a 0.5 s cross-fade to ToneB (660 Hz); at 2.5 s everything stops; at 3.5 s it quits.
# Windows keep clear of each change by 0.2 s or more, for uneven frames.
WAVE_WINDOWS = [
    # (what, start, end, tones that sound, tones that do not)
    ("beep over ToneA", 0.05, 0.25, (1000, 440), (660,)),
    ("ToneA alone", 0.5, 0.9, (440,), (1000, 660)),
    ("ToneB alone after the cross-fade", 1.8, 2.3, (660,), (440, 1000)),
]
SILENT_WINDOW = (2.9, 3.3)


class Sound(GameTestCase):
    def test_null_output_plays_and_reports_bad_music(self):
        run = self.run_game("sound_null")
        self.assertCleanExit(run)
        self.assertEqual(run.marks, [
            "initialize 0.75 1.0 False",
            "effect 2 True",
            "unknown effect 3 False",  # a free slot, nothing plays
            "far 3D effect 3 True",    # beyond the max distance: silent, but playing
            "broken music 0 False",
            "missing music 1 False",
            "music 0 True",
            "out of range False False",
            "paused True",
            "stopped False False",
        ])
        self.assertIn("Failed to create a sound stream for Broken.wav, error code: 7", run.lines)
        self.assertIn("Failed to create a sound stream for Missing.wav, error code: 6", run.lines)
        self.assertEqual(run.count("result != FMOD_OK"), 2, run.stderr)
        self.assertEqual(run.config_value("Sound", "Mute"), "True")
        self.assertEqual(run.config_value("Sound", "SFXVolume"), "0.500000")
        self.assertEqual(run.config_value("Sound", "MusicVolume"), "0.250000")

    def test_an_effect_that_cannot_load_ends_the_start_up(self):
        run = self.run_game("sound_broken_effect")
        self.assertFalse(run.timed_out, run.stderr)
        self.assertNotEqual(run.exit_code, 0)
        self.assertIn("ERROR: FMOD Error 7 occurred when trying to load: Cut.wav, process will now end", run.lines)
        self.assertEqual(run.marks, [], "the scripts never start")

    def test_wave_output_records_the_effect_the_cross_fade_and_the_silence(self):
        with wave_output() as (env, recording):
            run = self.run_game("sound_wave", env=env)
            self.assertCleanExit(run)
            self.assertTrue(os.path.isfile(recording), "no recording; stderr:\n" + run.stderr)
            rate, samples = read_wave(recording)

        # The recording starts when the device opens, long before the first frame: time is
        # counted from the first sound.
        start = onset(samples)
        self.assertGreaterEqual(start, 0, "the recording is silent")

        def window(begin, end):
            part = samples[start + int(begin * rate):start + int(end * rate)]
            self.assertGreater(len(part), 0.9 * (end - begin) * rate, "the recording ends too early")
            return part

        for what, begin, end, loud, quiet in WAVE_WINDOWS:
            with self.subTest(what):
                part = window(begin, end)
                levels = {f: tone_amplitude(part, rate, f) for f in (440, 660, 1000)}
                for frequency in loud:
                    self.assertGreater(levels[frequency], 0.05, levels)
                for frequency in quiet:
                    self.assertLess(levels[frequency], 0.01, levels)
        self.assertLess(rms(window(*SILENT_WINDOW)), 0.001, "sound after StopAll")


if __name__ == "__main__":
    unittest.main()
