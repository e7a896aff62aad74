#!/usr/bin/env bash
# Records the game's mixed output with the wave backend over tools/measure_mix/mix.jsonl (the
# start screen, the menu, a minute of level 1), windowed under Xvfb so the game runs in real
# time like the recording, and prints the levels per scene:
#   tools/measure_mix.sh [GAME_BINARY]   (build first; default build/nightchase)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
game="${1:-$root/build/nightchase}"
work="$(mktemp -d)"
(cd "$work" && xvfb-run -a -s "-screen 0 1280x720x24" "$game" --content "$root/content" --data-dir "$work/data" \
   --set startup.consent=1 --set audio.backend=wave --set audio.waveFile="$work/out.wav" \
   --script "$here/measure_mix/mix.jsonl" > "$work/log.txt" 2>&1) || { tail -5 "$work/log.txt"; exit 1; }
python3 "$here/measure_mix/analyze.py" "$work/out.wav" "$work"
rm -rf "$work"
