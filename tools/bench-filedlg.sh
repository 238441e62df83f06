#!/usr/bin/env bash
# Measures the file dialog as a person feels it: listing a folder of 10,000 files, and searching a
# tree of 1,000 folders and 100,000 files for a pattern that finds nothing, beside find(1).
#
#   tools/bench-filedlg.sh                the build in ./build, best of 3 runs each
#   BUILD_DIR=... RUNS=5 tools/bench-filedlg.sh
#   TREES=/some/dir                       where to make the trees (default /dev/shm, else a temp folder)
#
# Each figure is the wall time of a whole run of build/tools/filedlg, headless, played by a script:
# one that opens the dialog and cancels, one that opens the search, searches for *.XYZ, answers
# "No files found." and cancels both dialogs. The same runs over an empty folder give the start-up
# time, printed too. A benchmark, never a test: it fails only when a run fails.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
runs=${RUNS:-3}
filedlg=$build/tools/filedlg
[ -x "$filedlg" ] || { echo "bench-filedlg: $filedlg is not built (ninja -C $build filedlg)" >&2; exit 1; }
base=${TREES:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/bench-filedlg.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "making the trees in $work ..."
mkdir -p "$work/flat" "$work/tree" "$work/empty" "$work/prefix"
(cd "$work/flat" && for h in $(seq -w 0 99); do touch "F$h"{00..99}.TXT; done)
# 10 folders of 99 subfolders each: 1,000 folders, 100 files in each.
for t in $(seq -w 0 9); do
  for s in $(seq -w 0 98); do
    mkdir -p "$work/tree/T$t/S$s"
    (cd "$work/tree/T$t/S$s" && touch "F"{00..99}.TXT)
  done
  (cd "$work/tree/T$t" && touch "F"{00..99}.TXT)
done

cat >"$work/list.script" <<'END'
timeout 300
wait dialog 1
key Esc
END
cat >"$work/search.script" <<'END'
timeout 300
wait dialog 1
click "Search"
wait dialog 3
type 300 "*.XYZ"
click 303
wait msgbox "No files found."
click "OK"
wait dialog 3
key Esc
wait dialog 1
key Esc
END

now() { date +%s.%N; }

# The best wall time of $runs runs of filedlg with C: on folder $1 and the script $2.
best_run() {
  local folder=$1 script=$2 best="" t0 t1 t status
  for _ in $(seq "$runs"); do
    t0=$(now)
    status=0
    OS2_DISPLAY=headless OS2_PREFIX="$work/prefix" OS2_DRIVES="C:=$folder" OS2_SCRIPT="$work/$script" \
      "$filedlg" 'C:\*.*' >/dev/null 2>"$work/stderr" || status=$?
    t1=$(now)
    if [ "$status" -ne 1 ]; then
      echo "bench-filedlg: filedlg ended with $status on $folder ($script):" >&2
      cat "$work/stderr" >&2
      exit 1
    fi
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

best_find() {
  local best="" t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(now)
    find "$work/tree" -iname '*.XYZ' >/dev/null
    t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

list_empty=$(best_run "$work/empty" list.script)
list_flat=$(best_run "$work/flat" list.script)
search_empty=$(best_run "$work/empty" search.script)
search_tree=$(best_run "$work/tree" search.script)
find_tree=$(best_find)

echo
printf 'open and cancel, 10,000 files:          %s s   (empty folder: %s s)\n' "$list_flat" "$list_empty"
printf 'search *.XYZ, 1,000 folders, 100,000:   %s s   (empty folder: %s s)\n' "$search_tree" "$search_empty"
printf 'find -iname *.XYZ over the same tree:   %s s   (search / find: %.1f x)\n' "$find_tree" \
  "$(echo "$search_tree / $find_tree" | bc -l)"
