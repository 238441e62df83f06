#!/usr/bin/env bash
# Builds the extractor for release and measures testing and extraction of the corpus's largest archives.
#
#   tools/bench-unpack.sh            time every archive, count instructions for one of each kind
#   RUNS=30 tools/bench-unpack.sh    more runs per measurement (default 10)
#   BUILD_DIR=... CORPUS=...         where to build, where the archives are
#
# Wall times come from hyperfine when it is installed, else from a loop timed with date; the
# instruction counts come from valgrind's callgrind and repeat exactly from run to run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
corpus=${CORPUS:-$repo/../shared/corpus}
runs=${RUNS:-10}

# The largest members of each method family, and one archive of each kind for the counts.
archives=(
  PKZ80B1.ZIP PKZ80B3.ZIP PKZ110EX.ZIP IMPLODE.ZIP moby-imploded.zip Zip.shrink.zip
  Arc.crunched.largefile.arc Arc.squeezed.largefile.arc cpm_test.arc
  lharc113_long.lzh lengths_lh1-1m.lzh LH0.LZH
)
counted=(PKZ110EX.ZIP Arc.crunched.largefile.arc lharc113_long.lzh)

hints=()
command -v hyperfine >/dev/null || hints+=(hyperfine)
command -v valgrind >/dev/null || hints+=(valgrind)
if [ ${#hints[@]} -gt 0 ]; then
  echo "note: for steadier times and instruction counts: sudo apt-get install ${hints[*]}" >&2
fi

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_SANITIZE=OFF >/dev/null
ninja -C "$build" unpack >/dev/null
exe=$build/unpack/unpack

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OS2_PREFIX=$work/prefix
mkdir -p "$work/run/out"
cd "$work/run"

# Unpacked bytes of an archive, summed from the manifest.
unpacked_bytes() {
  awk -F'\t' -v a="$1" '$1 == a { s += $6 } END { print s + 0 }' "$corpus/MANIFEST.tsv"
}

# Mean seconds per run of the extractor with the given arguments.
mean_seconds() {
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 2 --runs "$runs" --export-csv "$work/h.csv" \
      "$(printf '%q ' "$exe" "$@")" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $2 }' "$work/h.csv"
  else
    "$exe" "$@" >/dev/null
    local start end
    start=$(date +%s.%N)
    for ((i = 0; i < runs; i++)); do "$exe" "$@" >/dev/null; done
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v n="$runs" 'BEGIN { print (e - s) / n }'
  fi
}

echo "unpack, release build; $runs runs each; MB/s counts unpacked bytes"
printf '\n%-28s %10s %10s %9s %10s %9s\n' archive unpacked "test ms" "test MB/s" "extract ms" "ext MB/s"
for a in "${archives[@]}"; do
  [ -f "$corpus/$a" ] || { echo "missing: $corpus/$a" >&2; continue; }
  cp "$corpus/$a" .
  bytes=$(unpacked_bytes "$a")
  t=$(mean_seconds -t "$a")
  x=$(mean_seconds -o "$a" 'out\')
  awk -v a="$a" -v b="$bytes" -v t="$t" -v x="$x" 'BEGIN {
    printf "%-28s %10d %10.2f %9.1f %10.2f %9.1f\n", a, b, t * 1000, b / t / 1e6, x * 1000, b / x / 1e6 }'
  rm -f "$a"
  rm -rf out && mkdir out
done

if command -v valgrind >/dev/null; then
  printf '\n%-28s %16s %12s\n' "instructions (unpack -t)" instructions "per byte"
  for a in "${counted[@]}"; do
    cp "$corpus/$a" .
    bytes=$(unpacked_bytes "$a")
    ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" -t "$a" 2>&1 >/dev/null |
      awk '/Collected/ { print $NF }')
    awk -v a="$a" -v i="$ir" -v b="$bytes" 'BEGIN { printf "%-28s %16d %12.1f\n", a, i, i / b }'
    rm -f "$a"
  done
fi
