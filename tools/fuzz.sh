#!/usr/bin/env bash
# Builds the extractor's fuzz targets (clang, ASan, UBSan) and runs each one for a while.
#
#   tools/fuzz.sh                 every target for 20 seconds, one after another
#   tools/fuzz.sh 600             every target for ten minutes
#   JOBS=6 tools/fuzz.sh 600      six targets at a time
#   TARGETS="zip_explode lzh_melt" tools/fuzz.sh 60    only these
#   BUILD_DIR=... CORPUS=...      where to build, where the archives are
#
# New inputs collect in BUILD_DIR/fuzz-corpus/<target> and are kept from run to run. A crash
# leaves its input as BUILD_DIR/fuzz-findings/<target>/crash-*, the run ends with status 1 and
# the log is printed; keep the input under tests/fixtures/fuzz/<target>/ once it is fixed, so
# that every later run starts from it too.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${BUILD_DIR:-$repo/build-fuzz}
corpus=${CORPUS:-$repo/../shared/corpus}
jobs=${JOBS:-1}
targets=${TARGETS:-"arc_unpack arc_squeeze arc_crunch arc_lzw lzh_melt zip_unshrink zip_unreduce
  zip_explode zip_cipher zip_archive arc_archive lzh_archive"}

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
programs=()
for t in $targets; do programs+=("${t}_fuzz"); done
ninja -C "$build" -j "${NINJA_JOBS:-6}" "${programs[@]}" >"$build/fuzz-build.log" || { cat "$build/fuzz-build.log"; exit 1; }

seeds=$build/fuzz-seeds
rm -rf "$seeds"
shopt -s nullglob nocaseglob
if ninja -C "$build" make_seeds >"$build/fuzz-build.log"; then
  "$build/fuzz/make_seeds" "$seeds" "$corpus"/*.{zip,arc,ark,lzh,lha} >/dev/null
else
  echo "note: the seed maker did not build (encoders mid-change?); starting from kept inputs only" >&2
fi
shopt -u nocaseglob

# Runs one target; prints its last status line, or its log when it found something.
run_target() {
  local t=$1 dirs=()
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-findings/$t" "$seeds/$t"
  dirs=("$build/fuzz-corpus/$t" "$seeds/$t")
  [ -d "$repo/tests/fixtures/fuzz/$t" ] && dirs+=("$repo/tests/fixtures/fuzz/$t")
  local log=$build/fuzz-findings/$t.log
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=1024 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$t/" "${dirs[@]}" \
      >"$log" 2>&1; then
    awk -v t="$t" '/stat::number_of_executed_units/ { n = $2 } /stat::average_exec_per_sec/ { r = $2 }
      END { printf "%-14s %12d runs %8d per second  clean\n", t, n, r }' "$log"
  else
    echo "$t: FOUND A FAULT, log follows"
    tail -n 60 "$log"
    return 1
  fi
}

status=0
running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
