#!/bin/sh
# The browser build's figures beside the desktop build's on this machine, each the median of
# three runs with the load (uptime) beside it: download sizes, time to the menu on a later
# start, level 1's frame times on the software renderers, and the chase benchmark at 1,000
# chasers as WebAssembly (node) against native. Builds what it needs (./dev web, ./dev build
# Release, ./dev web bench); timing runs go on the cores in NIGHTCHASE_MEASURE_CORES (11-14).
# The native chase runs on one worker thread, as the browser build has no threads.
#   tools/measure_web.sh [sizes|menu|frames|chase|all]
set -eu
cd "$(dirname "$0")/.."
what="${1:-all}"
cores="${NIGHTCHASE_MEASURE_CORES:-11-14}"
runs="${NIGHTCHASE_MEASURE_RUNS:-3}"
[ -f build-web/nightchase.html ] || ./dev web build
(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })
case "$what" in menu|frames|chase|all) [ -x build-release/nightchase ] || ./dev build Release ;; esac
step() { echo "== $1 ($(uptime | sed 's/.*load average/load average/'))"; }
if [ "$what" = sizes ] || [ "$what" = all ]; then
  step "download size"; node tools/measure_web/measure.mjs sizes
fi
for job in menu frames; do
  if [ "$what" = "$job" ] || [ "$what" = all ]; then
    step "$job"; taskset -c "$cores" node tools/measure_web/measure.mjs "$job" --runs "$runs"
  fi
done
if [ "$what" = chase ] || [ "$what" = all ]; then
  BUILD_TARGET=chase_bench_wasm ./dev web build >/dev/null
  # The mean ms per frame with avoidance on, from each bench's summary line.
  mean() { grep -m1 '^ours .*avoidance on' | sed 's/.* mean *\([0-9.]*\).*/\1/'; }
  for kind in wasm native; do
    : > "build-web/chase_$kind.txt"
    for i in $(seq "$runs"); do
      step "chase 1000, $kind run $i"
      if [ $kind = wasm ]; then
        taskset -c "$cores" node --no-experimental-fetch build-web/chase_bench_wasm.js 1000 --avoidance on | tee "build-web/chase_$kind.$i.log" | tail -3
      else
        taskset -c "$cores" build-release/chase_bench 1000 --avoidance on --threads 1 | tee "build-web/chase_$kind.$i.log" | tail -3
      fi
      mean < "build-web/chase_$kind.$i.log" >> "build-web/chase_$kind.txt"
    done
  done
  w=$(sort -n build-web/chase_wasm.txt | sed -n "$(( (runs + 1) / 2 ))p")
  n=$(sort -n build-web/chase_native.txt | sed -n "$(( (runs + 1) / 2 ))p")
  echo "chase 1000 (avoidance on, one thread), median mean ms/frame: wasm $w, native $n, wasm/native $(echo "$w $n" | awk '{printf "%.2f", $1/$2}')"
fi
