#!/usr/bin/env bash
# Level 1 left running headless for a long time: samples the game's resident memory (VmRSS)
# and its open file descriptors once a minute of wall time, then prints how much they grew
# from minute 5 (after the caches have filled) to the end.
#   tools/measure_memory_soak.sh [--minutes M] [--build DIR] [-- extra game flags]
# --minutes M   how long to run (default 30); the figures compare minute 5 (or the first
#               sample, for runs under 5 minutes) with the last one
# Build first (./dev build). Headless frames run back to back, so the game plays far more than
# M minutes of game time; it keeps one core busy.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build"
minutes=30
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
game="$build/nightchase"
[ -x "$game" ] || { echo "no $game: build first (./dev build)" >&2; exit 2; }

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data"
(cd "$work" && ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy exec "$game" --headless --content "$root/content" \
   --data-dir "$work/data" --set startup.consent=1 --script "$here/measure_memory/soak.jsonl" \
   "${extra[@]}" > "$work/log.txt" 2>&1) &
pid=$!
waited=0
until [ -f "$work/inlevel.json" ]; do
  sleep 0.2; waited=$((waited + 1))
  if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -gt 600 ]; then
    echo "the game ended or timed out before level 1:" >&2; tail -5 "$work/log.txt" >&2; exit 1
  fi
done

echo "level 1, headless, $minutes minutes: $game ${extra[*]}"
echo "minute  VmRSS kB  fds"
samples="$work/samples.txt"
for m in $(seq 0 "$minutes"); do
  [ "$m" -gt 0 ] && sleep 60
  kill -0 "$pid" 2>/dev/null || { echo "the game ended at minute $m:" >&2; tail -5 "$work/log.txt" >&2; exit 1; }
  rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
  fds="$(ls "/proc/$pid/fd" | wc -l)"
  printf '%6d  %8d  %3d\n' "$m" "$rss" "$fds" | tee -a "$samples"
done
python3 - "$samples" <<'PY'
import sys
rows = [tuple(int(v) for v in line.split()) for line in open(sys.argv[1])]
start = next((r for r in rows if r[0] == 5), rows[0])
end = rows[-1]
fds = sorted({r[2] for r in rows if r[0] >= start[0]})
print(f"minute {start[0]} -> {end[0]}: VmRSS {start[1] / 1024:.1f} -> {end[1] / 1024:.1f} MB "
      f"(grew {(end[1] - start[1]) / 1024:+.2f} MB), open descriptors {start[2]} -> {end[2]}"
      f"{' (constant)' if len(fds) == 1 else ' (varied: ' + ', '.join(map(str, fds)) + ')'}")
PY
