#!/usr/bin/env bash
# Builds the four demo installation diskettes QUARN_D1..QUARN_D4 as folders and as FAT12 1.44 MB images.
#
#   tools/make-diskettes.sh OUTDIR [BUILDDIR]
#
# OUTDIR/folders/disk1..4 and OUTDIR/images/disk1..4.img hold the same files; OUTDIR/drives.folders
# and OUTDIR/drives.images are OS2_DRIVES values that put them into drive A:. BUILDDIR (default
# build) must hold the built install and tools/mkarchive. The programs, fonts, samples and filters
# are small stand-in files that say what they are; so is QUAFILE.DLL until the file dialog library
# is built.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILDDIR]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=$(cd "${2:-$here/build}" && pwd)
mkarchive=$build/tools/mkarchive
for need in "$build/install/install" "$mkarchive"; do
  [ -x "$need" ] || { echo "$0: $need is missing: build it first" >&2; exit 1; }
done
for tool in mkfs.fat mcopy; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done

labels=(QUARN_D1 QUARN_D2 QUARN_D3 QUARN_D4)
# Every file gets one date, so that two runs make the same diskettes.
stamp="1991-05-14 12:00:00"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# stand_in NAME TEXT: a small text file (CR LF line ends, as on the diskettes of the time).
stand_in() {
  printf '%s\r\n' "$2" >"$staging/$1"
}

stand_in QUARNDRW.EXE "QUARNDRW.EXE: stand-in for QuarnDraw!, the drawing program, on the demo diskettes."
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
for sample in LOGO MAP FLOWER; do
  stand_in "$sample.QDW" "$sample.QDW: stand-in QuarnDraw! drawing."
done
stand_in CLOCK.EPS "CLOCK.EPS: stand-in clipart image in EPS format."
stand_in HOUSE.PCX "HOUSE.PCX: stand-in clipart image in PCX format."
for filter in EPS PCX TIFF; do
  stand_in "$filter.FLT" "$filter.FLT: stand-in $filter import filter for QuarnDraw!."
done
stand_in METAFILE.FLT "METAFILE.FLT: stand-in metafile export filter for QuarnDraw!."

quafile=$build/quafile/libquafile.so
if [ -f "$quafile" ]; then
  cp "$quafile" "$staging/QUAFILE.DLL"
else
  stand_in QUAFILE.DLL "QUAFILE.DLL: stand-in for the file dialog library, which is not built yet."
fi
cp "$build/install/install" "$staging/INSTALL.EXE"
find "$staging" -type f -exec touch -d "$stamp" {} +

# The diskettes' root files, by diskette. Every archive kind appears, and no member name twice:
# the installer's extractor never replaces a file that an earlier archive wrote.
declare -A archives=(
  [1]="PROGRAMS.ZIP:QUARNDRW.EXE,GLYPHUS.EXE TOOLS.LZH:VECTRA.EXE,TESSERA.EXE SETTINGS.ARC:QUARNDRW.INI,WIN.INI"
  [2]="FONTS.LZH:SERIF.FNT,SANS.FNT,MONO.FNT,SCRIPT.FNT SYMBOLS.ARC:SYMBOL.FNT"
  [3]="SAMPLES.ZIP:LOGO.QDW,MAP.QDW,FLOWER.QDW CLIPART.ARC:CLOCK.EPS,HOUSE.PCX"
  [4]="FILTERS.ARC:EPS.FLT,PCX.FLT,TIFF.FLT EXPORT.LZH:METAFILE.FLT"
)
declare -A loose=([1]="INSTALL.EXE QUAFILE.DLL")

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
    "$mkarchive" -C "$staging" "$disk/$archive" "${members[@]}"
    touch -d "$stamp" "$disk/$archive"
  done
  image=$out/images/disk$n.img
  SOURCE_DATE_EPOCH=$(date -d "$stamp" +%s) \
    mkfs.fat -C -F 12 -i "1991051$n" -n "${labels[$n - 1]}" "$image" 1440 >/dev/null
  MTOOLS_SKIP_CHECK=1 mcopy -m -i "$image" "$disk"/* ::/
  folder_map+="${folder_map:+|}$disk,label=${labels[$n - 1]}"
  image_map+="${image_map:+|}$image"
done
echo "A:=diskette:$folder_map" >"$out/drives.folders"
echo "A:=diskette:$image_map" >"$out/drives.images"
echo "diskettes in $out/folders and $out/images"
