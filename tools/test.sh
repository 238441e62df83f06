#!/usr/bin/env bash
# Builds everything and runs every test: once as released, once under ASan and UBSan, the threaded
# ones under TSan, and every fuzz target of the extractor for a short while; ends with one line
# that sums up what passed. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# passed LOG: the number of tests in ctest's closing line, all passed.
passed() { sed -n 's/^100% tests passed, 0 tests failed out of \([0-9][0-9]*\)$/\1/p' "$1"; }

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON >/dev/null
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs" | tee "$logs/release"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_WERROR=ON -DQUARN_SANITIZE=ON >/dev/null
ninja -C build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" | tee "$logs/sanitized"
# The programs whose tests run two threads, once more under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
tsan_programs=(os2kernel_tests os2win_tests os2display_tests quafile_tests)
ninja -C build-tsan probe "${tsan_programs[@]}"
for program in "${tsan_programs[@]}"; do
  prefix=$(mktemp -d)
  OS2_PREFIX="$prefix" OS2_DISPLAY=headless TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "build-tsan/tests/$program" --gtest_brief=1
  rm -rf "$prefix"
done
# The extractor's fuzz targets, 20 seconds each, six at a time (clang, ASan, UBSan).
JOBS=6 tools/fuzz.sh 20 | tee "$logs/fuzz"

echo "all checks passed: $(passed "$logs/release") tests release, $(passed "$logs/sanitized") sanitized," \
  "TSan ${#tsan_programs[@]} programs, fuzz $(grep -c ' clean$' "$logs/fuzz") targets"
