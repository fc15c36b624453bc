"""Reads a recording of OpenAL Soft's wave output and measures it: tone amplitudes (Goertzel)
and loudness over windows of time."""

import contextlib
import math
import os
import struct
import tempfile
from typing import Dict, Iterator, List, Tuple

# OpenAL Soft's settings for recording its output to a file.
WAVE_CONFIG = """[general]
drivers=wave
channels=stereo
sample-type=int16
frequency=44100

[wave]
file=%s
"""


@contextlib.contextmanager
def wave_output() -> Iterator[Tuple[Dict[str, str], str]]:
    """OpenAL Soft's wave output into a scratch file: the environment to run the game with, and the
    path of the recording (read it before the block ends)."""
    with tempfile.TemporaryDirectory(prefix="glowmoth-wave-") as folder:
        recording = os.path.join(folder, "recording.wav")
        config = os.path.join(folder, "alsoft.conf")
        with open(config, "w") as file:
            file.write(WAVE_CONFIG % recording)
        yield {"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": config}, recording


def read_wave(path: str) -> Tuple[int, List[float]]:
    """The sample rate and the samples mixed down to mono (-1..1) of a 16-bit PCM WAV file.
    OpenAL Soft writes an extensible header, which Python's wave module does not read."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s: not a WAV file" % path)
    offset, fmt, samples = 12, None, None
    while offset + 8 <= len(data):
        chunk = data[offset:offset + 4]
        size = struct.unpack("<I", data[offset + 4:offset + 8])[0]
        body = data[offset + 8:]
        if chunk == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            fmt = (channels, rate, bits)
        elif chunk == b"data":
            # A writer that never finished its file leaves the size unset: take what is there.
            if size in (0, 0xFFFFFFFF) or size > len(body):
                size = len(body)
            samples = body[:size]
            break
        offset += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("%s: no fmt or data chunk" % path)
    channels, rate, bits = fmt
    if bits != 16:
        raise ValueError("%s: %d-bit samples, expected 16" % (path, bits))
    count = len(samples) // (2 * channels)
    values = struct.unpack("<%dh" % (count * channels), samples[:count * channels * 2])
    mono = [sum(values[i * channels:(i + 1) * channels]) / (channels * 32768.0) for i in range(count)]
    return rate, mono


def tone_amplitude(samples: List[float], rate: int, frequency: float) -> float:
    """The amplitude of one frequency in the samples (Goertzel)."""
    k = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / len(samples)


def rms(samples: List[float]) -> float:
    return math.sqrt(sum(x * x for x in samples) / len(samples)) if samples else float("nan")


def onset(samples: List[float], threshold: float = 0.01) -> int:
    """The index of the first sample louder than the threshold, or -1."""
    return next((i for i, x in enumerate(samples) if abs(x) > threshold), -1)
