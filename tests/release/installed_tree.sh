#!/usr/bin/env bash
# The tree `cmake --install` makes, moved elsewhere, runs: it names no build folder and finds
# everything relative to itself.
#
#   tests/release/installed_tree.sh BUILDDIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/checks.sh"

work_folder "$build"
cmake --install "$build" --prefix "$work/staging" >/dev/null
mv "$work/staging" "$work/moved"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${QUARN_SANITIZED:-}" ]; then
  ! grep -rl -e "$build" -e "$source_dir/" "$work/moved" || fail "installed files name the build or source folder"
fi
check_tree "$work/moved" ""
