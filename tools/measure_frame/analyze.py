#!/usr/bin/env python3
"""Of the last N frames in a swap-times file: mean and median wall ms per frame, and the
process's CPU ms per frame (mean)."""
import statistics
import sys

path, n = sys.argv[1], int(sys.argv[2])
rows = [tuple(float(v) for v in line.split()) for line in open(path) if line.strip()]
# the last few swaps belong to quitting, the N before them to the measured frames
rows = rows[-(n + 3):-3]
gaps = [(b[0] - a[0]) * 1000.0 for a, b in zip(rows, rows[1:])]
cpu = (rows[-1][1] - rows[0][1]) * 1000.0 / (len(rows) - 1)
print("wall mean %.2f median %.2f  cpu %.2f ms/frame  (%d frames)" % (statistics.mean(gaps), statistics.median(gaps), cpu, len(gaps)))
