#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/Resources/Audio/ as small mono WAV files.

Only the standard library is used and the noise is seeded, so running it again gives the same
bytes: the committed clips can always be checked against their generator.

    python3 tools/gen_audio/gen_audio.py [--out DIR]
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def envelope(i, n, attack, release):
    """Linear attack over `attack` seconds, then an exponential tail that reaches ~0 at the end."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rest = max(0.0, (n - i) / RATE)
    r = min(1.0, rest / release) if release > 0 else 1.0
    return a * r


def one_pole_lowpass(samples, cutoff):
    out = []
    y = 0.0
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def scream(rng):
    """A rising, shaking cry: a bright buzz gliding up with vibrato, through two vowel-like resonances."""
    n = int(0.9 * RATE)
    out = []
    phase = 0.0
    # two resonators (a rough "ah" vowel) as second-order band-passes
    res = [(850.0, 0.06), (1250.0, 0.08)]
    state = [[0.0, 0.0] for _ in res]
    coeffs = []
    for freq, bw in res:
        r = math.exp(-math.pi * bw * freq / RATE)
        coeffs.append((2 * r * math.cos(2 * math.pi * freq / RATE), -r * r, 1 - r))
    for i in range(n):
        t = i / RATE
        f0 = 520 + 380 * min(1.0, t / 0.35) + 35 * math.sin(2 * math.pi * 7.5 * t)
        phase += f0 / RATE
        phase -= math.floor(phase)
        buzz = 2.0 * phase - 1.0 + 0.15 * (rng.random() * 2 - 1)
        y = 0.0
        for (c1, c2, g), s in zip(coeffs, state):
            v = g * buzz + c1 * s[0] + c2 * s[1]
            s[1], s[0] = s[0], v
            y += v
        out.append(y * envelope(i, n, 0.04, 0.35))
    return out


def footstep(rng):
    """A soft step on earth: a low thump under a short burst of dull noise."""
    n = int(0.18 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 900.0)
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (95 - 40 * t / 0.18) * t) * math.exp(-t * 38)
        grit = noise[i] * math.exp(-t * 28) * 1.6
        out.append(0.8 * thump + grit)
    return out


def jump(rng):
    """A quick upward whoosh: a rising chirp with a puff of air."""
    n = int(0.32 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 2500.0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 240 + 520 * (t / 0.32) ** 0.7
        phase += f / RATE
        env = envelope(i, n, 0.015, 0.22)
        out.append(env * (0.55 * math.sin(2 * math.pi * phase) + 0.35 * noise[i] * math.exp(-t * 9)))
    return out


def normalise(samples, peak=0.7):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


CLIPS = {
    "尖叫": scream,   # the scream button and the player's scream
    "移动": footstep,  # every footstep of a walking character
    "跳跃": jump,     # the player's jump
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Resources", "Audio"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in CLIPS.items():
        rng = random.Random(name)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, normalise(make(rng)))
        print(path)


if __name__ == "__main__":
    main()
