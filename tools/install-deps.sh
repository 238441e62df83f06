#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package need, only those missing:
# nothing else is upgraded, and the package lists are fetched only when something is missing.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev googletest pkg-config libfreetype-dev libpng-dev fonts-dejavu-core libsqlite3-dev dosfstools mtools
  libsdl2-dev libx11-dev xvfb xdotool x11-apps clang libclang-rt-14-dev time
  dpkg-dev file man-db groff-base)
missing=()
for p in "${packages[@]}"; do
  # Installed means "install ok installed": a package removed with its settings kept is missing.
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-upgrade --no-install-recommends "${missing[@]}"
