# The demo's steps, sourced by tools/demo.sh and quarn-demo: the diskettes, the script, the run's report.
# shellcheck shell=bash disable=SC2154  # status and demo come from the caller
#
# Sourced, not run: the callers set -euo pipefail, start the installer their own way (status holds its
# exit status) and call these in turn. Installed beside make-diskettes.sh, which it finds beside itself.

demo_steps_dir=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

# demo_prepare DIR PROGRAMS: a fresh machine in DIR (demo), the diskettes made from the programs in
# PROGRAMS, the person's script (install.script) and the machine's environment.
demo_prepare() {
  demo=$1
  mkdir -p "$demo"
  demo=$(cd "$demo" && pwd)
  rm -rf "$demo/prefix" "$demo/transcript.txt" "$demo"/*.png
  "$demo_steps_dir/make-diskettes.sh" "$demo/diskettes" "$2"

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
}

# demo_report EXTRACTOR OS2PROFILE NAME: what the installer showed and what the extractor (called
# EXTRACTOR in the heading) printed, drive C:, and the profile and groups as OS2PROFILE (called NAME) reads them.
demo_report() {
  echo "== What the installer showed ($OS2_TRANSCRIPT)"
  cat "$OS2_TRANSCRIPT" 2>/dev/null || echo "(no transcript)"
  echo
  echo "== What the $1 printed, once for every diskette file"
  grep -v -e '^Unbox2' -e '^$' "$demo/install.stdout" || true
  echo
  echo "== Drive C: ($OS2_PREFIX/drive_c)"
  (cd "$OS2_PREFIX/drive_c" && find . -mindepth 1 | sort | sed 's|^\./||')
  echo
  echo "== The user profile ($3)"
  "$2"
  echo "== The program groups ($3 --groups)"
  "$2" --groups
}

# demo_dialog [LIBS]: the installed drawing program's file dialog on the installed samples; its exit
# status in dialog_status. LIBS, when given, goes before LD_LIBRARY_PATH.
demo_dialog() {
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
    (cd "$OS2_PREFIX/drive_c/QUARN" && { [ -z "${1:-}" ] || export LD_LIBRARY_PATH="$1${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"; } &&
      OS2_SCRIPT="$demo/quarndrw.script" ./QUARNDRW.EXE '*.QDW') 2>"$demo/quarndrw.stderr" || dialog_status=$?
    [ -s "$demo/quarndrw.stderr" ] && sed 's/^/  /' "$demo/quarndrw.stderr"
  else
    echo "(not installed)"
    dialog_status=1
  fi
  return 0  # the outcome is in dialog_status; the callers run under set -e
}

# demo_finish [HINT]: the screenshots, then exit 1 unless the installation (exit status in status) reached
# its completion dialog and the file dialog opened HOUSE.QDW. HINT is added when diskette 1 was never asked for.
demo_finish() {
  echo
  echo "== Screenshots in $demo"
  ls "$demo"/*.png 2>/dev/null || echo "(none)"

  if [ "$status" -ne 0 ] || ! grep -q '^close dialog 31 ' "$OS2_TRANSCRIPT" 2>/dev/null; then
    echo
    echo "DEMO FAILED: the installation did not run to its completion dialog (install exit status $status)."
    [ -s "$demo/install.stderr" ] && sed 's/^/  /' "$demo/install.stderr"
    if [ -n "${1:-}" ] && ! grep -q '"Disk 1 of 4"' "$OS2_TRANSCRIPT" 2>/dev/null; then
      echo "  $1"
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
}
