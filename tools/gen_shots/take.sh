#!/usr/bin/env bash
# Takes the reference screenshots of docs/ (landscape 1280 x 720 and portrait 720 x 1280) by
# playing level 1 (and level 6 for the chaser kinds, and the start of every level) headless
# under Xvfb, and by opening the economy's windows on the menu (economy.jsonl, on the Huawei
# parameter set for the log-off button), and halves them for docs/:
#   tools/gen_shots/take.sh [OUT_DIR]   (default docs/shots; build first)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/docs/shots}"
mkdir -p "$out"
game="$root/build/nightchase"
for orientation in landscape portrait; do
  if [ "$orientation" = portrait ]; then size=(--set window.portrait=1); else size=(--set window.portrait=0); fi
  for script in play caught kinds markers windows economy levels; do
    work="$(mktemp -d)"
    extra=()
    if [ "$script" = economy ]; then extra=(--set ads.paramIndex=3); fi
    (cd "$work" && xvfb-run -a "$game" --headless --content "$root/content" --data-dir "$work/data" \
       "${size[@]}" "${extra[@]}" --set startup.consent=1 --script "$here/$script.jsonl" > "$work/log.txt" 2>&1) || { tail -5 "$work/log.txt"; exit 1; }
    for f in "$work"/*.png; do python3 "$here/shrink.py" "$f" "$out/${orientation}_$(basename "$f")"; done
    rm -rf "$work"
  done
done
ls -la "$out"
