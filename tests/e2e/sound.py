"""The null sink's recording and the tones in it."""

import array
import math
import os
import sys

RATE = 8000  # recording rate, samples per second


def tone_strength(block, hz):
    """How much of a block's energy lies at hz: about 1 for a pure tone there."""
    n = len(block)
    energy = sum(s * s for s in block)
    if energy == 0:
        return 0.0
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in block:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return power / (energy * n / 2)


class Recording:
    """What the null sink played, as parec writes it: s16le mono at RATE."""

    BLOCK = RATE // 20  # 50 ms

    def __init__(self, path):
        self.path = path

    def samples(self):
        a = array.array("h")
        with open(self.path, "rb") as f:
            data = f.read()
        a.frombytes(data[:len(data) // 2 * 2])
        if sys.byteorder != "little":
            a.byteswap()
        return a

    def seconds(self):
        return os.path.getsize(self.path) / 2 / RATE

    def blocks(self, start=0.0, end=None):
        """(time, rms, samples) of each 50 ms block from start to end seconds."""
        s = self.samples()
        first = int(start * RATE) // self.BLOCK * self.BLOCK
        last = len(s) if end is None else min(len(s), int(end * RATE))
        out = []
        for at in range(first, last - self.BLOCK + 1, self.BLOCK):
            b = s[at:at + self.BLOCK]
            out.append((at / RATE, math.sqrt(sum(x * x for x in b) / len(b)), b))
        return out

    def kinds(self, tones, start=0.0, end=None, min_rms=300, min_strength=0.3):
        """(time, kind) of each block: the strongest of tones, 0 for quiet, -1 for other sound."""
        out = []
        for t, rms, b in self.blocks(start, end):
            kind = 0
            if rms >= min_rms:
                strength, hz = max((tone_strength(b, hz), hz) for hz in tones)
                kind = hz if strength >= min_strength else -1
            out.append((t, kind))
        return out

    def runs(self, tones, start=0.0, end=None, shortest=0.2):
        """[kind, start, end] runs of blocks of one kind; runs shorter than
        shortest (codec edges, a syllable of speech) go to their neighbours."""
        raw = []
        for t, kind in self.kinds(tones, start, end):
            if raw and raw[-1][0] == kind:
                raw[-1][2] = t + self.BLOCK / RATE
            else:
                raw.append([kind, t, t + self.BLOCK / RATE])
        out = []
        for r in raw:
            if r[2] - r[1] < shortest - 1e-9:
                continue
            if out and out[-1][0] == r[0]:
                out[-1][2] = r[2]
            else:
                out.append(r)
        return out

    def tone_runs(self, hz, tones, start=0.0, end=None):
        return [(s, e) for kind, s, e in self.runs(tones, start, end) if kind == hz]

    def loud_times(self, start=0.0, end=None, min_rms=300):
        return [t for t, rms, _ in self.blocks(start, end) if rms >= min_rms]
