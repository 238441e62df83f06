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

# shellcheck source=SCRIPTDIR/demo-steps.sh
. tools/demo-steps.sh
demo_prepare "${QUARN_DEMO_DIR:-$(mktemp -d)}" "$build"

# The installer is started from diskette 1 (its folder form: a FAT image holds no host program) and
# starts UNPACK.EXE by name: it finds the one on its diskette, beside itself, with nothing on PATH.
status=0
(cd "$demo" && PATH=/usr/bin:/bin OS2_SCRIPT=install.script "$demo/diskettes/folders/disk1/INSTALL.EXE") \
  >"$demo/install.stdout" 2>"$demo/install.stderr" || status=$?

echo
demo_report 'extractor (A:\UNPACK.EXE)' "$build/tools/os2profile" os2profile
# The installed drawing program's file dialog, loaded from C:\OS2\DLL, on the installed samples.
demo_dialog ""
demo_finish "The installer never asked for diskette 1: its worker (install/worker.cpp) does not install yet."
