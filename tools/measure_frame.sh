#!/usr/bin/env bash
# Frame time of levels on the desktop software renderer: each level windowed at 1280 x 720 under
# Xvfb (Mesa's llvmpipe), uncapped, the player still a moment after the start; an LD_PRELOAD
# shim (tools/measure_frame/swap_times.c) records every swap, so any build is timed the same
# way. Prints mean and median wall ms per frame of the last FRAMES frames and the process's CPU ms
# per frame (llvmpipe's threads included: steadier than the wall clock on a busy machine), one
# line per level and run:
#   tools/measure_frame.sh [--game BIN] [--content DIR] [--frames N] [--runs R] LEVEL...
# (LEVEL 1-8; build first; pin it to idle cores, e.g. taskset -c 11-14)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
game="$root/build/nightchase"; content="$root/content"; frames=240; runs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --content) content="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) break ;;
  esac
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gcc -shared -fPIC -O2 -o "$work/swap_times.so" "$here/measure_frame/swap_times.c" -ldl
for run in $(seq 1 "$runs"); do
  for level in "$@"; do
    scene=$((level + 1))
    sed "s/SCENE/$scene/; s/FRAMES/$frames/" "$here/measure_frame/level.jsonl.in" > "$work/level.jsonl"
    rm -rf "$work/data"
    SWAP_TIMES_FILE="$work/swaps.txt" LD_PRELOAD="$work/swap_times.so" ALSOFT_DRIVERS=null \
      xvfb-run -a -s "-screen 0 1280x720x24" "$game" --content "$content" --data-dir "$work/data" \
      --set startup.consent=1 --set window.maxFps=0 --set window.vsync=0 --set window.backgroundFps=0 --scene "$scene" \
      --script "$work/level.jsonl" > "$work/log.txt" 2>&1 || { tail -5 "$work/log.txt"; exit 1; }
    echo "level $level run $run: $(python3 "$here/measure_frame/analyze.py" "$work/swaps.txt" "$frames")"
  done
done
