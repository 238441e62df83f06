#!/usr/bin/env bash
# quarn-demo: makes the demo diskettes from the installed programs and installs from them, unattended.
#
#   quarn-demo [DIR]
#
# Everything goes into DIR (default QUARN_DEMO_DIR, else a new temporary folder): the diskettes, the
# machine (prefix/, its drive C:), the scripts, the transcript and the screenshots. Prints what the
# installer showed, what the extractor printed, the files on C:, the profile and the program group,
# then opens the installed C:\QUARN\QUARNDRW.EXE's file dialog on the installed drawings. Exits 0 only
# when the installation reached its completion dialog and the dialog opened HOUSE.QDW.
set -euo pipefail

programs=$(dirname "$(readlink -f "$0")")  # lib/quarndraw: the programs side by side
usage="usage: ${0##*/} [DIR]"
case ${1:-} in
  --help)
    echo "$usage"
    echo "Makes the demo diskettes in DIR and runs an unattended installation from them into DIR/prefix."
    exit 0 ;;
  --version) "$programs/mkarchive" --version | sed 's/^mkarchive/quarn-demo/'; exit 0 ;;
  -*) echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }

demo=${1:-${QUARN_DEMO_DIR:-$(mktemp -d)}}
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
rm -rf "$demo/prefix" "$demo/transcript.txt" "$demo"/*.png
"$programs/make-diskettes.sh" "$demo/diskettes" "$programs"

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
OS2_DRIVES="$(cat "$demo/diskettes/drives.images");C:=$OS2_PREFIX/drive_c;Z:=/"
export OS2_DRIVES
export OS2_TRANSCRIPT=$demo/transcript.txt
export OS2_DISPLAY=headless  # the script plays the person, even where a display is at hand
# Started by its bare name, the installer takes its source drive A: from the current drive; it finds
# UNPACK.EXE in its own folder.
status=0
(cd "$demo" && PATH="$programs:$PATH" OS2_SCRIPT=install.script installer) \
  >"$demo/install.stdout" 2>"$demo/install.stderr" || status=$?

echo "== What the installer showed ($OS2_TRANSCRIPT)"
cat "$OS2_TRANSCRIPT" 2>/dev/null || echo "(no transcript)"
echo
echo "== What the extractor printed, once for every diskette file"
grep -v -e '^Unbox2' -e '^$' "$demo/install.stdout" || true
echo
echo "== Drive C: ($OS2_PREFIX/drive_c)"
(cd "$OS2_PREFIX/drive_c" && find . -mindepth 1 | sort | sed 's|^\./||')
echo
echo "== The user profile (quarn-os2profile)"
"$programs/os2profile"
echo "== The program groups (quarn-os2profile --groups)"
"$programs/os2profile" --groups

# The installed drawing program (the file dialog's host, copied from this tree) finds the layer's
# libraries one folder up from here, as the installed programs do.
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
  (cd "$OS2_PREFIX/drive_c/QUARN" && LD_LIBRARY_PATH="$programs/..${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    OS2_SCRIPT="$demo/quarndrw.script" ./QUARNDRW.EXE '*.QDW') 2>"$demo/quarndrw.stderr" || dialog_status=$?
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
  exit 1
fi
if [ "$dialog_status" -ne 0 ]; then
  echo
  echo "DEMO FAILED: the installed file dialog did not open HOUSE.QDW (exit status $dialog_status)."
  exit 1
fi
echo
echo "The demo installation finished; everything is in $demo."
