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

# shellcheck source=SCRIPTDIR/demo-steps.sh
. "$programs/demo-steps.sh"
demo_prepare "${1:-${QUARN_DEMO_DIR:-$(mktemp -d)}}" "$programs"

# Started by its bare name, the installer takes its source drive A: from the current drive; it finds
# UNPACK.EXE in its own folder.
status=0
(cd "$demo" && PATH="$programs:$PATH" OS2_SCRIPT=install.script installer) \
  >"$demo/install.stdout" 2>"$demo/install.stderr" || status=$?

demo_report extractor "$programs/os2profile" quarn-os2profile
# The installed drawing program (the file dialog's host, copied from this tree) finds the layer's
# libraries one folder up from here, as the installed programs do.
demo_dialog "$programs/.."
demo_finish ""
