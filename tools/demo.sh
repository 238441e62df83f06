#!/usr/bin/env bash
# Sets up and builds, then shows the extractor listing, testing and extracting a real archive.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build unpack
corpus=${QUARN_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
archive="$corpus/sharcmix.arc"
out=$(mktemp -d)
export OS2_PREFIX="$out/prefix"
run() { echo "\$ unpack $*"; build/unpack/unpack "$@"; }
run -v "$archive"
run -t "$corpus/PKZ110EX.ZIP"
run "$corpus/lharc113_subdir.lzh" -d "$out/extracted/"
echo "\$ ls -lR $out/extracted"
ls -lR "$out/extracted"
