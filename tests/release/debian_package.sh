#!/usr/bin/env bash
# The Debian package that cpack builds declares its dependencies and runs unpacked into any root.
#
#   tests/release/debian_package.sh BUILDDIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/checks.sh"

work_folder "$build"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.out 2>&1) ||
  { cat "$work/cpack.out" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/quarndraw_*.deb)

fields=$(dpkg-deb -f "$deb" Package Version Depends Recommends)
grep -q '^Package: quarndraw$' <<<"$fields" || fail "package name: $fields"
for need in libc6 libfreetype6 libpng16-16 libsqlite3-0 fonts-dejavu-core mtools dosfstools binutils; do
  grep -q "^Depends:.*\b$need\b" <<<"$fields" || fail "Depends lacks $need: $fields"
done
grep -q '^Recommends:.*libsdl2-2.0-0' <<<"$fields" || fail "SDL2 is not recommended: $fields"
! dpkg-deb -c "$deb" | grep -q ' \./usr/bin/install$' || fail "the package ships /usr/bin/install"

dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root" /usr
