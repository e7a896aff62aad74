#!/usr/bin/env bash
# Level 1's resident memory, windowed under Xvfb: starts the game into level 1 the player's way
# (tools/measure_memory/level1.jsonl: menu, start, walk to the first totem), samples the process
# once it has played a few seconds and prints VmRSS / VmHWM and where the memory goes.
#   tools/measure_memory.sh [--runs N] [--heaptrack] [--build DIR] [-- extra game flags]
# --runs N      repeat N times (default 3) and print every run and the median RSS and HWM
# --heaptrack   one more run under heaptrack, killed at the sample moment: the live heap by
#               what asked for it (tools/measure_memory/heap_sites.py)
# Build first (./dev build); needs xvfb-run (and heaptrack for --heaptrack).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build"
runs=3
heap=0
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --heaptrack) heap=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
game="$build/nightchase"
[ -x "$game" ] || { echo "no $game: build first (./dev build)" >&2; exit 2; }

# One windowed run; $1: the work folder, $2: "kill" to end the game at the sample (heaptrack
# then holds what was live), $3...: a command prefix (heaptrack). Samples the process once the
# script has dumped its marker, while the level is still running.
run_once() {
  local work="$1" end="$2"; shift 2
  mkdir -p "$work/data"
  (cd "$work" && exec xvfb-run -a "$@" "$game" --content "$root/content" --data-dir "$work/data" \
     --set startup.consent=1 --script "$here/measure_memory/level1.jsonl" \
     "${extra[@]}" > "$work/log.txt" 2>&1) &
  local runner=$!
  local pid="" waited=0
  until [ -f "$work/sample.json" ]; do
    sleep 0.2; waited=$((waited + 1))
    if ! kill -0 "$runner" 2>/dev/null || [ "$waited" -gt 600 ]; then
      echo "the game ended or timed out before the sample:" >&2; tail -5 "$work/log.txt" >&2; return 1
    fi
  done
  pid="$(pgrep -n -f "^$game .*$work/data" || true)"
  [ -n "$pid" ] || { echo "game process not found" >&2; return 1; }
  python3 "$here/measure_memory/breakdown.py" "$pid" --json "$work/breakdown.json"
  if [ "$end" = kill ]; then
    kill -KILL "$pid"
    wait "$runner" || true
    return 0
  fi
  wait "$runner" || { echo "the game failed:" >&2; tail -5 "$work/log.txt" >&2; return 1; }
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
echo "level 1, windowed under Xvfb: $game ${extra[*]}"
for i in $(seq 1 "$runs"); do
  echo "--- run $i"
  run_once "$tmp/run$i" wait
done
python3 - "$tmp" "$runs" <<'PY'
import json, statistics, sys
tmp, runs = sys.argv[1], int(sys.argv[2])
reports = [json.load(open(f"{tmp}/run{i}/breakdown.json")) for i in range(1, runs + 1)]
rss = statistics.median(r["status"]["VmRSS"] for r in reports) / 1024
hwm = statistics.median(r["status"]["VmHWM"] for r in reports) / 1024
llvm = statistics.median(r["kinds"].get("GL compiler (libLLVM)", {}).get("Rss", 0) for r in reports) / 1024
print(f"median of {runs}: VmRSS {rss:.1f} MB, VmHWM {hwm:.1f} MB, "
      f"GL compiler library pages {llvm:.1f} MB, RSS without them {rss - llvm:.1f} MB")
PY
if [ "$heap" = 1 ]; then
  command -v heaptrack > /dev/null || { echo "heaptrack is not installed (apt-get install heaptrack)" >&2; exit 2; }
  echo "--- heaptrack run"
  run_once "$tmp/heap" kill heaptrack -o "$tmp/heap/heaptrack" > /dev/null
  python3 "$here/measure_memory/heap_sites.py" "$tmp/heap/heaptrack.zst"
fi
