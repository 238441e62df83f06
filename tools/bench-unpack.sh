#!/usr/bin/env bash
# Measures the extractor on large members made by the encoders: for every method and two kinds of data,
# MB/s of unpacked output and peak resident memory of `unpack -t` and of extraction, each beside the
# time of `cat` (for testing) and `cp` (for extraction) of the unpacked data, all in /dev/shm.
#
#   tools/bench-unpack.sh                 32 MiB members, best of 3 runs each
#   RUNS=5 SIZE_MIB=64 tools/bench-unpack.sh
#   METHODS="lh1 crunch8" tools/bench-unpack.sh    only these methods (stored is ZIP's; stored-crypt
#                                         the same enciphered with the traditional cipher; arc-stored
#                                         ARC's method 2; lh0 LZH's)
#   BUILD_DIR=...                         where to build (release) and keep the archives made
#   FRESH=1                               make the archives again (else those of an earlier run are kept)
#
# Text is the repository's own sources and documents, repeated; binary is the build's programs and
# libraries, repeated. Memory is GNU time's maximum resident set size. "x cat" is the extractor's
# time over `cat DATA >/dev/null`'s, "x cp" over `cp DATA out/`'s, both on the unpacked data, with
# archive, data and output in a folder of /dev/shm, measured the same way in the same run. A
# benchmark, never a test: it fails only when something cannot be built or made.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
runs=${RUNS:-3}
size=$((${SIZE_MIB:-32} * 1048576))
methods=${METHODS:-"stored shrink reduce1 reduce2 reduce3 reduce4 implode4k implode8k implode4k-lit implode8k-lit
  stored-crypt arc-stored pack squeeze crunch5 crunch6 crunch7 crunch8 squash lh0 lh1"}
password=bench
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
  stored | stored-crypt | shrink | reduce* | implode*) echo zip ;;
  arc-stored) echo arc ;;
  lh0 | lh1) echo lzh ;;
  *) echo arc ;;
  esac
}

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/bench-unpack.XXXXXX")
trap 'rm -rf "$work"' EXIT
export OS2_PREFIX=$work/prefix

# Best wall time in nanoseconds and the largest peak RSS in KiB of $runs runs of a command in $work,
# with a fresh empty out/ each time; CHECK=1 asks for the extractor's "- ok".
measure() {
  local best="" rss=0 t0 t1 t m
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    t0=$(date +%s%N)
    if [ "${CHECK:-0}" = 1 ]; then
      (cd "$work" && "$gnu_time" -f %M -o "$work/rss" "$@" >"$work/log")
    else
      (cd "$work" && "$gnu_time" -f %M -o "$work/rss" "$@" >/dev/null)
    fi
    t1=$(date +%s%N)
    if [ "${CHECK:-0}" = 1 ]; then
      grep -q -- '- ok$' "$work/log" || { echo "unpack did not report ok:" >&2; cat "$work/log" >&2; return 1; }
    fi
    t=$((t1 - t0))
    m=$(tail -n 1 "$work/rss")
    [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

echo "unpack, release build; members of $((size / 1048576)) MiB; best of $runs runs; MB/s = 10^6 bytes of output per second"
echo "x cat, x cp: the extractor's time over that of cat DATA >/dev/null, cp DATA out/ (all in $shm)"
printf '\n%-14s %-7s %8s %9s %6s %7s %9s %6s %7s %8s %8s\n' method data packed "test MB/s" "x cat" "cat ms" \
  "ext MB/s" "x cp" "cp ms" "test RSS" "ext RSS"
for m in $methods; do
  kind=$(kind_of "$m")
  for d in text binary; do
    archive=$data/$d-$m.$kind
    pass=()
    [ "$m" = stored-crypt ] && pass=("-s$password")
    if [ ! -f "$archive" ]; then
      cp "$data/$d.dat" "$work/$d.dat"
      case $m in
      stored-crypt) "$mk" -C "$work" -m stored -s "$password" "$archive" "$d.dat" >/dev/null ;;
      arc-stored) "$mk" -C "$work" -m stored "$archive" "$d.dat" >/dev/null ;;
      *) "$mk" -C "$work" -m "$m" "$archive" "$d.dat" >/dev/null ;;
      esac
      rm -f "$work/$d.dat"
    fi
    cp "$archive" "$work/BENCH.$kind"
    cp "$data/$d.dat" "$work/DATA"
    read -r ct _ < <(measure cat DATA)
    read -r pt _ < <(measure cp DATA out/)
    read -r tt tr < <(CHECK=1 measure "$exe" "${pass[@]}" -t "BENCH.$kind")
    read -r xt xr < <(CHECK=1 measure "$exe" "${pass[@]}" -o "BENCH.$kind" 'out\')
    rm -f "$work/BENCH.$kind" "$work/DATA"
    packed=$(stat -L -c %s "$archive")
    awk -v m="$m" -v d="$d" -v p="$packed" -v s="$size" -v tt="$tt" -v tr="$tr" -v xt="$xt" -v xr="$xr" \
      -v ct="$ct" -v pt="$pt" 'BEGIN {
      printf "%-14s %-7s %7.1f%% %9.0f %6.2f %7.1f %9.0f %6.2f %7.1f %8d %8d\n", m, d, 100 * p / s,
        s / (tt / 1e9) / 1e6, tt / ct, ct / 1e6, s / (xt / 1e9) / 1e6, xt / pt, pt / 1e6, tr, xr }'
  done
done
