#!/usr/bin/env bash
# Runs the demo installation in a window on a virtual X server, driven by X keys and clicks alone.
#
#   tools/window-check.sh [OUTDIR]
#
# Makes the demo diskettes, starts Xvfb, and plays a person at the window with xdotool: Enter and a
# click through the introductions, Alt+C for Create, Ctrl+F11 for each next diskette, Enter for each
# prompt. Screenshots are taken from the X server (xwd; PNG when ImageMagick's convert is there)
# into OUTDIR (default a new temporary folder). QUARN_BUILD_DIR (default build) is the build folder,
# OS2_SCALE the window's scale (default 1). Exits 0 only when the installation completed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${QUARN_BUILD_DIR:-build}
scale=${OS2_SCALE:-1}
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja >/dev/null
ninja -C "$build" install_program unpack mkarchive os2profile >/dev/null

out=${1:-$(mktemp -d)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/prefix" "$out/transcript.txt"
tools/make-diskettes.sh "$out/diskettes" "$build" >/dev/null

# Xvfb picks a free display number and says it on the pipe when it takes connections.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r number <&3
export DISPLAY=:$number
install_pid=
trap '[ -n "$install_pid" ] && kill "$install_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null' EXIT

export OS2_PREFIX=$out/prefix OS2_TRANSCRIPT=$out/transcript.txt OS2_DISPLAY=window OS2_SCALE=$scale
export OS2_DRIVES="$(cat "$out/diskettes/drives.folders");C:=$OS2_PREFIX/drive_c;Z:=/"
(cd "$out" && exec "$build/install/install") >"$out/install.stdout" 2>"$out/install.stderr" &
install_pid=$!

# await TEXT [COUNT]: until COUNT lines of the transcript hold TEXT, then a moment for the window.
await() {
  for _ in $(seq 1 400); do
    [ "$(grep -cF -- "$1" "$OS2_TRANSCRIPT" 2>/dev/null)" -ge "${2:-1}" ] && { sleep 0.3; return 0; }
    sleep 0.05
  done
  echo "WINDOW CHECK FAILED: never shown: $1" >&2
  exit 1
}
shot() {
  xwd -silent -id "$window" -out "$out/$1.xwd"
  if command -v convert >/dev/null && convert "xwd:$out/$1.xwd" "$out/$1.png" 2>/dev/null; then
    rm "$out/$1.xwd"
  fi
}
at() { echo $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)); }

window=
for _ in $(seq 1 200); do
  window=$(xdotool search --name '^install$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "WINDOW CHECK FAILED: no window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

title='"QuarnDraw Installation"'
await "show dialog 20 $title"
shot window-intro
xdotool key Return
await "show dialog 20 $title" 2
# The second page's Continue button, by the mouse.
xdotool mousemove --window "$window" $(at 426 314) click 1
await "show dialog 10 $title"
shot window-target
xdotool key alt+c
await '"Disk 1 of 4" OKCANCEL NOICON'
xdotool key Return
for n in 2 3 4; do
  await "\"Disk $n of 4\" OKCANCEL NOICON"
  xdotool key ctrl+F11
  await "medium A: $n \"QUARN_D$n\""
  [ "$n" -eq 2 ] && shot window-diskette
  xdotool key Return
done
await 'successfully installed'
xdotool key Return
await "show dialog 31 $title"
sleep 2  # the last diskette's notice has gone
shot window-complete
xdotool key Return

status=0
wait "$install_pid" || status=$?
install_pid=
echo "== What the installer showed ($OS2_TRANSCRIPT)"
cat "$OS2_TRANSCRIPT"
echo
echo "== Drive C: ($OS2_PREFIX/drive_c)"
(cd "$OS2_PREFIX/drive_c" && find . -mindepth 1 | sort | sed 's|^\./||')
echo
echo "== The user profile and the program groups"
"$build/tools/os2profile"
"$build/tools/os2profile" --groups
echo
echo "== X screenshots in $out"
ls "$out"/window-*
if [ "$status" -ne 0 ] || ! grep -q '^close dialog 31 ' "$OS2_TRANSCRIPT"; then
  echo "WINDOW CHECK FAILED: install exit status $status" >&2
  sed 's/^/  /' "$out/install.stderr" >&2
  exit 1
fi
echo "The installation in the window completed."
