#!/usr/bin/env python3
"""Generates Glowmoth's sounds: the sample game's effects and music loops, and the small set of
plain tones that the end-to-end tests play. Every sound is synthesised here; the output is the
same on every run (fixed seed), so regenerated files do not show up as changes.

    tools/gen_sounds.py                 writes Assets/Sound/SFX/*.wav and Assets/Sound/Music/*.wav
    tools/gen_sounds.py --tests DIR     writes DIR/SFX/Beep.wav, DIR/Music/ToneA.wav, DIR/Music/ToneB.wav
    tools/gen_sounds.py --ui-tests DIR  writes DIR/SFX/MenuClick.wav (1 kHz) and DIR/SFX/Tone.wav (440 Hz)
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def write_wav(path, channels, rate=RATE):
    """channels: list of per-channel sample lists (floats in -1..1), all the same length."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for samples in zip(*channels):
        for s in samples:
            frames += struct.pack('<h', int(round(max(-1.0, min(1.0, s)) * 32767)))
    with wave.open(path, 'wb') as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def tone(seconds, frequency, amplitude=0.5, rate=RATE):
    return [amplitude * math.sin(2 * math.pi * frequency * i / rate) for i in range(int(seconds * rate))]


def envelope(samples, attack=0.005, release=0.05, rate=RATE):
    n = len(samples)
    a, r = max(1, int(attack * rate)), max(1, int(release * rate))
    return [s * min(1.0, i / a, (n - i) / r) for i, s in enumerate(samples)]


def menu_click():
    n = int(0.06 * RATE)
    return envelope([0.6 * math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / (0.01 * RATE))
                     for i in range(n)], 0.001, 0.01)


def laser():
    n, phase, out = int(0.35 * RATE), 0.0, []
    for i in range(n):
        phase += 2 * math.pi * (1400 - 1100 * i / n) / RATE
        out.append(0.45 * (1 if math.sin(phase) > 0 else -1) * (1 - i / n))
    return envelope(out, 0.002, 0.03)


def explosion(rng):
    n, low, out = int(0.9 * RATE), 0.0, []
    for i in range(n):
        low += 0.08 * (rng.uniform(-1, 1) - low)  # low-passed noise rumbles
        out.append(2.2 * low * math.exp(-i / (0.25 * RATE)))
    return envelope(out, 0.002, 0.1)


def pickup():
    return envelope(tone(0.08, 988, 0.4) + tone(0.16, 1319, 0.4), 0.002, 0.06)


def note_frequency(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def music_loop(notes, bass, beat_seconds, pan):
    """A loop of len(notes) beats: a plucked lead over a sustained bass. Each note ends within its
    beat, so the last sample leads back into the first without a click."""
    beat = int(beat_seconds * RATE)
    left, right = [], []
    for lead, low in zip(notes, bass):
        for i in range(beat):
            t = i / RATE
            value = 0.0
            if lead is not None:
                value += 0.35 * math.sin(2 * math.pi * note_frequency(lead) * t) * math.exp(-t * 6)
            value += 0.2 * math.sin(2 * math.pi * note_frequency(low) * t)
            fade = min(1.0, i / 200, (beat - i) / 200)
            left.append(value * fade * (1 - pan))
            right.append(value * fade * (1 + pan))
    return [left, right]


def write_assets(root):
    rng = random.Random(0x5eed)
    sfx = os.path.join(root, 'Sound', 'SFX')
    music = os.path.join(root, 'Sound', 'Music')
    write_wav(os.path.join(sfx, 'MenuClick.wav'), [menu_click()])
    write_wav(os.path.join(sfx, 'Laser.wav'), [laser()])
    write_wav(os.path.join(sfx, 'Explosion.wav'), [explosion(rng)])
    write_wav(os.path.join(sfx, 'Pickup.wav'), [pickup()])
    write_wav(os.path.join(music, 'MenuTheme.wav'),
              music_loop([0, None, 3, 7, 5, None, 3, 2], [-24, -24, -24, -24, -19, -19, -19, -19], 0.4, -0.2))
    write_wav(os.path.join(music, 'GameTheme.wav'),
              music_loop([7, 10, 12, 10, 7, 5, 3, 5], [-21, -21, -17, -17, -14, -14, -17, -17], 0.3, 0.2))


def write_tests(folder):
    """Plain tones that a recording can be checked against: a short beep and two music loops."""
    write_wav(os.path.join(folder, 'SFX', 'Beep.wav'), [envelope(tone(0.3, 1000, 0.6), 0.002, 0.002)])
    write_wav(os.path.join(folder, 'Music', 'ToneA.wav'), [tone(0.5, 440)] * 2)
    write_wav(os.path.join(folder, 'Music', 'ToneB.wav'), [tone(0.5, 660)] * 2)


def write_ui_tests(folder):
    """The menu test's two tones: the click of entering a sprite and the tone its button plays."""
    write_wav(os.path.join(folder, 'SFX', 'MenuClick.wav'), [envelope(tone(0.15, 1000, 0.6), 0.002, 0.002)])
    write_wav(os.path.join(folder, 'SFX', 'Tone.wav'), [envelope(tone(0.3, 440, 0.6), 0.002, 0.002)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--tests', metavar='DIR', help='write the test tones into DIR instead')
    parser.add_argument('--ui-tests', metavar='DIR', help="write the menu test's tones into DIR instead")
    args = parser.parse_args()
    if args.tests:
        write_tests(args.tests)
    elif args.ui_tests:
        write_ui_tests(args.ui_tests)
    else:
        write_assets(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Assets'))


if __name__ == '__main__':
    main()
