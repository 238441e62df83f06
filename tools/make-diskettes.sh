#!/usr/bin/env bash
# Builds the four demo installation diskettes QUARN_D1..QUARN_D4 as folders and as FAT12 images.
#
#   tools/make-diskettes.sh OUTDIR [BUILDDIR]
#
# OUTDIR/folders/disk1..4 and OUTDIR/images/disk1..4.img hold the same files; OUTDIR/drives.folders
# and OUTDIR/drives.images are OS2_DRIVES values that put them into drive A:. BUILDDIR (default
# build) must hold the built install, unpack and tools/mkarchive. Diskette 1 carries the installer and
# its extractor (UNPACK.EXE, stripped), so that the installer started from it needs nothing on PATH;
# it is a 2.88 MB image, the others 1.44 MB ones. QUAFILE.DLL is the built file dialog library,
# QUARNDRW.EXE the file dialog's host program (filedlg) and the samples are drawings with previews
# (mkdrawing); the other programs, the fonts and the filters are stand-in text files that say what
# they are. Every archive is packed by one of its kind's methods.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILDDIR]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=$(cd "${2:-$here/build}" && pwd)
mkarchive=$build/tools/mkarchive
mkdrawing=$build/tools/mkdrawing
for need in "$build/install/install" "$build/unpack/unpack" "$mkarchive" "$mkdrawing" "$build/tools/filedlg" "$build/quafile/libquafile.so"; do
  [ -x "$need" ] || { echo "$0: $need is missing: build it first" >&2; exit 1; }
done
for tool in mkfs.fat mcopy strip; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done

labels=(QUARN_D1 QUARN_D2 QUARN_D3 QUARN_D4)
# Every file gets one date, so that two runs make the same diskettes.
stamp="1991-05-14 12:00:00"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# stand_in NAME TEXT: a text file of a few kilobytes that says what it stands for, as a program's
# description would (CR LF line ends, as on the diskettes of the time).
stand_in() {
  {
    printf '%s\r\n' "$2" ""
    for part in 1 2 3 4 5 6 7 8 9 10 11 12; do
      printf '%s\r\n' "Part $part of $1: this stand-in file takes the place of the real one on the demo" \
        "diskettes, so that the installation has something of the right kind to unpack, copy and list." \
        "Its text repeats with small changes, as the tables and messages inside real programs do." ""
    done
  } >"$staging/$1"
}

cp "$build/tools/filedlg" "$staging/QUARNDRW.EXE"
stand_in GLYPHUS.EXE "GLYPHUS.EXE: stand-in for Glyphus, the font editor, on the demo diskettes."
stand_in VECTRA.EXE "VECTRA.EXE: stand-in for Quarntrc, the bitmap tracer, on the demo diskettes."
stand_in TESSERA.EXE "TESSERA.EXE: stand-in for Tessera, the tile designer, on the demo diskettes."
# Lines naming c:\quarn in the letter cases the installer's rewriting must tell apart: only the
# lower-case ones are changed when the target is another directory.
printf '%s\r\n' "[QuarnDraw]" 'Dir=c:\quarn' 'Fonts=c:\quarn\fonts' 'Samples=C:\QUARN\SAMPLES' \
  'Filters=c:\Quarn\filters' "Units=inches" >"$staging/QUARNDRW.INI"
printf '%s\r\n' "[windows]" "load=" "[QuarnDraw]" 'Path=c:\quarn' 'Clipart=c:\quarn\samples' \
  'Help=C:\Quarn\HELP' 'Temp=C:\TEMP' >"$staging/WIN.INI"
for font in SERIF SANS MONO SCRIPT; do
  stand_in "$font.FNT" "$font.FNT: stand-in outline font for QuarnDraw!."
done
stand_in SYMBOL.FNT "SYMBOL.FNT: stand-in symbol font for QuarnDraw!."
# Drawings whose previews the file dialog shows.
"$mkdrawing" --picture strokes --save-count 3 "$staging/LOGO.QDW"
"$mkdrawing" --picture shapes --save-count 7 "$staging/MAP.QDW"
"$mkdrawing" --picture flower --save-count 2 "$staging/FLOWER.QDW"
"$mkdrawing" --picture house --save-count 1 "$staging/HOUSE.QDW"
stand_in CLOCK.EPS "CLOCK.EPS: stand-in clipart image in EPS format."
stand_in HOUSE.PCX "HOUSE.PCX: stand-in clipart image in PCX format."
for filter in EPS PCX TIFF; do
  stand_in "$filter.FLT" "$filter.FLT: stand-in $filter import filter for QuarnDraw!."
done
stand_in METAFILE.FLT "METAFILE.FLT: stand-in metafile export filter for QuarnDraw!."

cp "$build/quafile/libquafile.so" "$staging/QUAFILE.DLL"
cp "$build/install/install" "$staging/INSTALL.EXE"
strip -o "$staging/UNPACK.EXE" "$build/unpack/unpack"
find "$staging" -type f -exec touch -d "$stamp" {} +

# The diskettes' root files, by diskette. Every archive kind appears, and no member name twice:
# the installer's extractor never replaces a file that an earlier archive wrote.
declare -A archives=(
  [1]="PROGRAMS.ZIP:QUARNDRW.EXE,GLYPHUS.EXE TOOLS.LZH:VECTRA.EXE,TESSERA.EXE SETTINGS.ARC:QUARNDRW.INI,WIN.INI"
  [2]="FONTS.LZH:SERIF.FNT,SANS.FNT,MONO.FNT,SCRIPT.FNT SYMBOLS.ARC:SYMBOL.FNT"
  [3]="SAMPLES.ZIP:LOGO.QDW,MAP.QDW,FLOWER.QDW,HOUSE.QDW CLIPART.ARC:CLOCK.EPS,HOUSE.PCX"
  [4]="FILTERS.ARC:EPS.FLT,PCX.FLT,TIFF.FLT EXPORT.LZH:METAFILE.FLT"
)
# The installer runs the extractor on every root file but INSTALL.EXE and UNPACK.EXE.
declare -A loose=([1]="INSTALL.EXE UNPACK.EXE QUAFILE.DLL")
# Diskette 1 holds more than 1.44 MB with the extractor.
declare -A kilobytes=([1]=2880 [2]=1440 [3]=1440 [4]=1440)
# Each archive packed by a method of its kind, so that the extractor's decoders all take part.
declare -A methods=([PROGRAMS.ZIP]=implode8k-lit [TOOLS.LZH]=lh1 [SETTINGS.ARC]=crunch8 [FONTS.LZH]=lh1
  [SYMBOLS.ARC]=squeeze [SAMPLES.ZIP]=shrink [CLIPART.ARC]=squash [FILTERS.ARC]=crunch8 [EXPORT.LZH]=lh1)

rm -rf "$out/folders" "$out/images"
mkdir -p "$out/folders" "$out/images"
folder_map="" image_map=""
for n in 1 2 3 4; do
  disk=$out/folders/disk$n
  mkdir -p "$disk"
  for name in ${loose[$n]:-}; do
    cp -p "$staging/$name" "$disk/$name"
  done
  for spec in ${archives[$n]}; do
    archive=${spec%%:*}
    IFS=, read -r -a members <<<"${spec#*:}"
    "$mkarchive" -C "$staging" -m "${methods[$archive]}" "$disk/$archive" "${members[@]}"
    touch -d "$stamp" "$disk/$archive"
  done
  image=$out/images/disk$n.img
  SOURCE_DATE_EPOCH=$(date -d "$stamp" +%s) \
    mkfs.fat -C -F 12 -i "1991051$n" -n "${labels[$n - 1]}" "$image" "${kilobytes[$n]}" >/dev/null
  MTOOLS_SKIP_CHECK=1 mcopy -m -i "$image" "$disk"/* ::/
  folder_map+="${folder_map:+|}$disk,label=${labels[$n - 1]}"
  image_map+="${image_map:+|}$image"
done
echo "A:=diskette:$folder_map" >"$out/drives.folders"
echo "A:=diskette:$image_map" >"$out/drives.images"
echo "diskettes in $out/folders and $out/images"
