#!/usr/bin/env bash
# Takes the reference screenshots of docs/ (landscape and portrait) by playing level 1
# headless under Xvfb: tools/gen_shots/take.sh [OUT_DIR] (default docs/shots). Build first.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/docs/shots}"
mkdir -p "$out"
game="$root/build/nightchase"
for orientation in landscape portrait; do
  if [ "$orientation" = portrait ]; then size=(--set window.width=360 --set window.height=640); else size=(--set window.width=640 --set window.height=360); fi
  for script in play caught; do
    work="$(mktemp -d)"
    (cd "$work" && xvfb-run -a "$game" --headless --content "$root/content" --data-dir "$work/data" \
       "${size[@]}" --script "$here/$script.jsonl" > "$work/log.txt" 2>&1) || { tail -5 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do mv "$f" "$out/${orientation}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
ls -la "$out"
