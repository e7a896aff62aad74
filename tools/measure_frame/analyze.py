#!/usr/bin/env python3
"""Mean and median frame time (ms) of the last N frames in a swap-times file."""
import statistics
import sys

path, n = sys.argv[1], int(sys.argv[2])
times = [float(line) for line in open(path) if line.strip()]
# the last few swaps belong to quitting, the N before them to the measured frames
times = times[-(n + 3):-3]
gaps = [(b - a) * 1000.0 for a, b in zip(times, times[1:])]
print("%.2f %.2f %d" % (statistics.mean(gaps), statistics.median(gaps), len(gaps)))
