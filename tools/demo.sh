#!/usr/bin/env bash
# Sets up and builds, makes the demo diskettes and runs an unattended installation from them, headless.
#
# Prints what the installer showed (its transcript), where the files went (drive C:), the profile and
# the program groups. Everything is kept in a fresh folder (QUARN_DEMO_DIR, default a new temporary
# one), screenshots included; QUARN_BUILD_DIR (default build) is the build folder. Exits 0 only when the installation ran to its completion dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${QUARN_BUILD_DIR:-build}
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" install_program unpack mkarchive mkdrawing os2profile quafile filedlg

demo=${QUARN_DEMO_DIR:-$(mktemp -d)}
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
rm -rf "$demo/prefix" "$demo/transcript.txt" "$demo"/*.png
tools/make-diskettes.sh "$demo/diskettes" "$build"

# A person at the keyboard: both introductions, the default target, each diskette when it is asked
# for, the group message and the completion dialog.
cat >"$demo/install.script" <<'END'
timeout 30
wait dialog 20
screenshot intro.png
click "Continue"
wait dialog 20
click "Continue"
wait dialog 10
expect 11 "C:\\QUARN"
screenshot target.png
click "Create"
wait msgbox "Disk 1 of 4"
insert A: 1
click "OK"
wait msgbox "Disk 2 of 4"
screenshot diskette.png
insert A: 2
click "OK"
wait msgbox "Disk 3 of 4"
insert A: 3
click "OK"
wait msgbox "Disk 4 of 4"
insert A: 4
click "OK"
wait msgbox "successfully installed"
click "OK"
wait dialog 31
screenshot complete.png
click "OK"
END

export OS2_PREFIX=$demo/prefix
export OS2_DRIVES="$(cat "$demo/diskettes/drives.images");C:=$OS2_PREFIX/drive_c;Z:=/"
export OS2_TRANSCRIPT=$demo/transcript.txt
# Headless even where a display is at hand: the script plays the person.
export OS2_DISPLAY=headless
# The installer is started from diskette 1 (its folder form: a FAT image holds no host program) and
# starts UNPACK.EXE by name: it finds the one on its diskette, beside itself, with nothing on PATH.
status=0
(cd "$demo" && PATH=/usr/bin:/bin OS2_SCRIPT=install.script "$demo/diskettes/folders/disk1/INSTALL.EXE") \
  >"$demo/install.stdout" 2>"$demo/install.stderr" || status=$?

echo
echo "== What the installer showed ($OS2_TRANSCRIPT)"
cat "$OS2_TRANSCRIPT" 2>/dev/null || echo "(no transcript)"
echo
echo "== What the extractor (A:\UNPACK.EXE) printed, once for every diskette file"
grep -v -e '^Unbox2' -e '^$' "$demo/install.stdout" || true
echo
echo "== Drive C: ($OS2_PREFIX/drive_c)"
(cd "$OS2_PREFIX/drive_c" && find . -mindepth 1 | sort | sed 's|^\./||')
echo
echo "== The user profile (os2profile)"
"$build/tools/os2profile"
echo "== The program groups (os2profile --groups)"
"$build/tools/os2profile" --groups

# The installed drawing program's file dialog, loaded from C:\OS2\DLL, on the installed samples.
cat >"$demo/quarndrw.script" <<END
timeout 30
wait dialog 1
expect 106 "FLOWER.QDW\\nHOUSE.QDW\\nLOGO.QDW\\nMAP.QDW"
select 106 "HOUSE.QDW"
screenshot $demo/filedlg.png
click "Open"
END
echo
echo "== The installed QuarnDraw! opens its file dialog (C:\QUARN\QUARNDRW.EXE *.QDW)"
dialog_status=0
if [ -x "$OS2_PREFIX/drive_c/QUARN/QUARNDRW.EXE" ]; then
  (cd "$OS2_PREFIX/drive_c/QUARN" && OS2_SCRIPT="$demo/quarndrw.script" ./QUARNDRW.EXE '*.QDW') \
    2>"$demo/quarndrw.stderr" || dialog_status=$?
  [ -s "$demo/quarndrw.stderr" ] && sed 's/^/  /' "$demo/quarndrw.stderr"
else
  echo "(not installed)"
  dialog_status=1
fi

echo
echo "== Screenshots in $demo"
ls "$demo"/*.png 2>/dev/null || echo "(none)"

if [ "$status" -ne 0 ] || ! grep -q '^close dialog 31 ' "$OS2_TRANSCRIPT" 2>/dev/null; then
  echo
  echo "DEMO FAILED: the installation did not run to its completion dialog (install exit status $status)."
  [ -s "$demo/install.stderr" ] && sed 's/^/  /' "$demo/install.stderr"
  if ! grep -q '"Disk 1 of 4"' "$OS2_TRANSCRIPT" 2>/dev/null; then
    echo "  The installer never asked for diskette 1: its worker (install/worker.cpp) does not install yet."
  fi
  exit 1
fi
if [ "$dialog_status" -ne 0 ]; then
  echo
  echo "DEMO FAILED: the installed file dialog did not open HOUSE.QDW (exit status $dialog_status)."
  exit 1
fi
echo
echo "The demo installation finished; everything is in $demo."
