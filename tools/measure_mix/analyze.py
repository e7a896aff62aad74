#!/usr/bin/env python3
"""Measures a recording of the game's mixed output (the wave backend's file) per scene.

    python3 tools/measure_mix/analyze.py OUT.wav MARK_DIR

MARK_DIR holds the dumps the script wrote where each scene starts (mark_start, mark_menu,
mark_level, mark_end); their times, against the recording's last write, place the scenes in
it. Per scene: the RMS of the whole scene, the median RMS of its 400 ms windows (the music
under the effects), its peak, and the effects (windows peaking 6 dB over the scene's typical
window) with their peaks. All in dBFS (full scale = 1.0).
"""
import math
import os
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(path + ": not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size] if cid != b"data" else data[pos + 8:]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            # the writer fills the sizes in only when it closes: take what is there
            if 0 < size < len(body):
                body = body[:size]
            samples = body
            break
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    width = bits // 8
    count = len(samples) // (width * channels)
    if tag == 3 and bits == 32:
        values = struct.unpack("<%df" % (count * channels), samples[:count * channels * 4])
    elif tag == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack("<%dh" % (count * channels), samples[:count * channels * 2])]
    else:
        raise SystemExit("format %d with %d bits is not read" % (tag, bits))
    # the louder channel of each frame: a sound panned to one side counts at its level
    frames = [max(abs(values[i]), abs(values[i + 1])) if channels > 1 else abs(values[i])
              for i in range(0, len(values) - channels + 1, channels)]
    sq = [sum(values[i + c] ** 2 for c in range(channels)) / channels
          for i in range(0, len(values) - channels + 1, channels)]
    return rate, frames, sq


def db(x):
    return 20 * math.log10(x) if x > 1e-9 else -180.0


def main():
    wav, marks = sys.argv[1], sys.argv[2]
    rate, frames, sq = read_wav(wav)
    end_wall = os.path.getmtime(wav)
    length = len(frames) / rate
    names = ["start", "menu", "level", "end"]
    at = {}
    for n in names:
        p = os.path.join(marks, "mark_%s.json" % n)
        if os.path.exists(p):
            at[n] = max(0.0, length - (end_wall - os.path.getmtime(p)))
    print("recording: %.1f s at %d Hz, peak %.1f dBFS" % (length, rate, db(max(frames))))
    window = int(0.4 * rate)
    for a, b, label in (("start", "menu", "start screen"), ("menu", "level", "menu"), ("level", "end", "level 1")):
        if a not in at or b not in at:
            continue
        i0, i1 = int(at[a] * rate), min(len(frames), int(at[b] * rate))
        if i1 - i0 < window:
            continue
        rms = math.sqrt(sum(sq[i0:i1]) / (i1 - i0))
        wins = []
        for w in range(i0, i1 - window + 1, window):
            wins.append((math.sqrt(sum(sq[w:w + window]) / window), max(frames[w:w + window]), (w - i0) / rate))
        rmss = sorted(x[0] for x in wins)
        peaks = sorted(x[1] for x in wins)
        typical_peak = peaks[len(peaks) // 2]
        effects = [(t, p) for r, p, t in wins if p > typical_peak * 2.0]
        print("%-12s %5.1f s  RMS %6.1f  median window RMS %6.1f  peak %6.1f dBFS" %
              (label, (i1 - i0) / rate, db(rms), db(rmss[len(rmss) // 2]), db(max(frames[i0:i1]))))
        if effects:
            print("             effects: " + ", ".join("%.1f s %.1f" % (t, db(p)) for t, p in effects[:40]))


if __name__ == "__main__":
    main()
