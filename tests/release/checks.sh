# The checks an installed tree must pass wherever it lies, shared by the release tests.
# shellcheck shell=bash
#
#   check_tree ROOT PREFIX   ROOT/PREFIX holds bin/, lib/ and share/ as installed

fail() { echo "FAIL: $*" >&2; exit 1; }

# work_folder BUILD: a fresh folder $work, removed at exit; BUILD's install_manifest.txt, which
# cmake --install and cpack write, is left as it was (a real installation's is kept).
work_folder() {
  work=$(mktemp -d)
  manifest=$1/install_manifest.txt
  if [ -e "$manifest" ]; then cp -p "$manifest" "$work/manifest.kept"; fi
  trap 'if [ -e "$work/manifest.kept" ]; then cp -p "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
        rm -rf "$work"' EXIT
}

# check_tree ROOT PREFIX: the extractor's usage, every library found, every page rendered, the host
# tools' --version, and the demo installation run to its end, from ROOT/PREFIX.
check_tree() {
  local tree=$1$2 out status
  [ -x "$tree/bin/quarn-unpack" ] || fail "$tree/bin/quarn-unpack is missing"
  [ ! -e "$tree/bin/install" ] || fail "bin/install would shadow the system's install"

  status=0
  out=$("$tree/bin/quarn-unpack" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "quarn-unpack without arguments exited $status, not 1"
  grep -q '^Usage: Unbox2 \[options\] infile' <<<"$out" || fail "quarn-unpack printed no usage: $out"

  local file
  while IFS= read -r file; do
    if file -b "$file" | grep -q 'ELF.*dynamic'; then
      ! ldd "$file" | grep 'not found' || fail "ldd: $file misses a library"
    fi
  done < <(find "$tree/bin" "$tree/lib" -type f)

  local pages=0 page warnings
  for page in "$tree"/share/man/man*/*; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page: $warnings"
    pages=$((pages + 1))
  done
  local command
  for command in "$tree"/bin/quarn-*; do
    [ -e "$tree/share/man/man1/${command##*/}.1.gz" ] || fail "${command##*/} has no man page"
  done
  [ -e "$tree/share/man/man7/quarn-machine.7.gz" ] || fail "quarn-machine(7) is missing"

  for command in quarn-filedlg quarn-os2profile quarn-mkarchive quarn-mkdrawing quarn-make-diskettes quarn-demo; do
    out=$("$tree/bin/$command" --version) || fail "$command --version failed"
    grep -Eq '^[a-z0-9-]+ \(QuarnDraw\) [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "$command --version: $out"
  done

  # The demo with nothing of the build on PATH: only the system's commands.
  local demo
  demo=$(mktemp -d)
  status=0
  (cd "$demo" && env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    "$tree/bin/quarn-demo" run >demo.out 2>&1) || status=$?
  if [ "$status" -ne 0 ] || ! grep -q '^close dialog 31 ' "$demo/run/transcript.txt"; then
    cat "$demo/demo.out" >&2
    rm -rf "$demo"
    fail "quarn-demo exited $status"
  fi
  rm -rf "$demo"
  echo "checked $tree: usage, libraries, $pages pages, versions, the demo installation"
}
