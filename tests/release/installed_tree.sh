#!/usr/bin/env bash
# The tree `cmake --install` makes, moved elsewhere, runs: it names no build folder and finds
# everything relative to itself.
#
#   tests/release/installed_tree.sh BUILDDIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
# cmake --install writes the build's install_manifest.txt: the one of a real installation is kept.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.kept"
restore() {
  if [ -e "$work/manifest.kept" ]; then cp -p "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
cmake --install "$build" --prefix "$work/staging" >/dev/null
mv "$work/staging" "$work/moved"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${QUARN_SANITIZED:-}" ]; then
  ! grep -rl -e "$build" -e "$source_dir/" "$work/moved" || fail "installed files name the build or source folder"
fi
check_tree "$work/moved" ""
