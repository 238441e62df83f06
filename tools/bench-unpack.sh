#!/usr/bin/env bash
# Measures the extractor on large members made by the encoders: for every method and two kinds of data,
# MB/s of unpacked output and peak resident memory of `unpack -t` and of extraction.
#
#   tools/bench-unpack.sh                 32 MiB members, best of 3 runs each
#   RUNS=5 SIZE_MIB=64 tools/bench-unpack.sh
#   METHODS="lh1 crunch8" tools/bench-unpack.sh    only these methods
#   BUILD_DIR=...                         where to build (release) and keep the archives made
#   FRESH=1                               make the archives again (else those of an earlier run are kept)
#
# Text is the repository's own sources and documents, repeated; binary is the build's programs and
# libraries, repeated. Memory is GNU time's maximum resident set size. A benchmark, never a test:
# it fails only when something cannot be built or made.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
runs=${RUNS:-3}
size=$((${SIZE_MIB:-32} * 1048576))
methods=${METHODS:-"stored shrink reduce1 reduce2 reduce3 reduce4 implode4k implode8k implode4k-lit implode8k-lit
  pack squeeze crunch5 crunch6 crunch7 crunch8 squash lh0 lh1"}
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || { echo "GNU time is needed for the memory figures: sudo apt-get install time" >&2; exit 1; }

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_SANITIZE=OFF >/dev/null
ninja -C "$build" unpack mkarchive >"$build/bench-build.log" || { cat "$build/bench-build.log"; exit 1; }
exe=$build/unpack/unpack
mk=$build/tools/mkarchive
data=$build/bench-data
[ "${FRESH:-0}" = 1 ] && rm -rf "$data"
mkdir -p "$data"

# Repeats the files named on stdin into $1 until it holds $size bytes.
fill_to_size() {
  local out=$1 files
  files=$(cat)
  : >"$out.part"
  while [ "$(stat -c %s "$out.part")" -lt "$size" ]; do
    # shellcheck disable=SC2086
    cat $files >>"$out.part"
  done
  truncate -s "$size" "$out.part"
  mv "$out.part" "$out"
}
if [ ! -f "$data/text.dat" ] || [ "$(stat -c %s "$data/text.dat")" -ne "$size" ]; then
  (cd "$repo" && git ls-files '*.cpp' '*.h' '*.md' '*.sh' '*.txt' | while read -r f; do [ -f "$f" ] && echo "$repo/$f"; done) | fill_to_size "$data/text.dat"
  rm -f "$data"/text-*
fi
if [ ! -f "$data/binary.dat" ] || [ "$(stat -c %s "$data/binary.dat")" -ne "$size" ]; then
  find "$build" -name '*.so' -o -name '*.a' -o -path '*/tests/*_tests' -type f | sort | fill_to_size "$data/binary.dat"
  rm -f "$data"/binary-*
fi

kind_of() {
  case $1 in
  stored | shrink | reduce* | implode*) echo zip ;;
  lh0 | lh1) echo lzh ;;
  *) echo arc ;;
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OS2_PREFIX=$work/prefix

# Best wall time in seconds and the largest peak RSS in KiB of $runs runs of the extractor.
measure() {
  local best="" rss=0 t0 t1 t m
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    t0=$(date +%s%N)
    (cd "$work" && "$gnu_time" -f %M -o "$work/rss" "$exe" "$@" >"$work/log")
    t1=$(date +%s%N)
    grep -q -- '- ok$' "$work/log" || { echo "unpack did not report ok:" >&2; cat "$work/log" >&2; return 1; }
    t=$((t1 - t0))
    m=$(tail -n 1 "$work/rss")
    [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

echo "unpack, release build; members of $((size / 1048576)) MiB; best of $runs runs; MB/s = 10^6 bytes of output per second"
printf '\n%-14s %-7s %9s %10s %12s %10s %12s\n' method data packed "test MB/s" "test RSS KiB" "ext MB/s" "ext RSS KiB"
for m in $methods; do
  kind=$(kind_of "$m")
  for d in text binary; do
    archive=$data/$d-$m.$kind
    if [ ! -f "$archive" ]; then
      cp "$data/$d.dat" "$work/$d.dat"
      "$mk" -C "$work" -m "$m" "$archive" "$d.dat" >/dev/null
      rm -f "$work/$d.dat"
    fi
    ln -sf "$archive" "$work/BENCH.$kind"
    read -r tt tr < <(measure -t "BENCH.$kind")
    read -r xt xr < <(measure -o "BENCH.$kind" 'out\')
    packed=$(stat -L -c %s "$archive")
    awk -v m="$m" -v d="$d" -v p="$packed" -v s="$size" -v tt="$tt" -v tr="$tr" -v xt="$xt" -v xr="$xr" 'BEGIN {
      printf "%-14s %-7s %8.1f%% %10.0f %12d %10.0f %12d\n", m, d, 100 * p / s, s / (tt / 1e9) / 1e6, tr,
        s / (xt / 1e9) / 1e6, xr }'
  done
done
