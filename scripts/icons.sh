#!/usr/bin/env bash
# Renders the icons that the IDE's Library shows for the controls, from their
# SVG sources, into the files the IDE reads from "Controls Palette/".
#
#   scripts/icons.sh SRC_DIR OUT_DIR
#
# For every SRC_DIR/<number>.svg (<number> is a control's palette number; the
# drawing is made on a 16-unit grid) it writes into OUT_DIR:
#
#   <number>-library-small.tiff  16x16 pixels at 72 dpi, then 32x32 at 144 dpi
#   <number>-library-large.tiff  48x48 pixels at 72 dpi, then 96x96 at 144 dpi,
#                                drawn from SRC_DIR/<number>-large.svg (48-unit
#                                grid) when there is one, else from <number>.svg
#   <number>.bmp                 16x16, 24-bit, the icon laid on white
#   <number>mask.bmp             16x16, 24-bit mask of it: black where the icon
#                                is drawn (alpha at least 50%), white where the
#                                IDE's background shows through
#
# IDEs since 2016r1 read the TIFFs (RGBA, unassociated alpha, LZW); older ones
# read the BMP pair, and newer ones fall back to it when a TIFF is absent. The
# output depends on the sources alone: no dates, names or paths are written.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SRC_DIR OUT_DIR" >&2; exit 2; }
src=$1 out=$2
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (run scripts/deps.sh)" >&2; exit 1; }
done

shopt -s nullglob
sources=()
for f in "$src"/*.svg; do
  [[ $(basename "$f") =~ ^[0-9]+\.svg$ ]] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "$0: no <number>.svg in $src" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# png SVG PIXELS NAME: renders SVG at PIXELS x PIXELS into $tmp/NAME.png.
png() { rsvg-convert --width "$2" --height "$2" --keep-aspect-ratio --output "$tmp/$3.png" "$1"; }

# tiff OUT 1X.png 2X.png: one file, the 1x image at 72 dpi and the 2x at 144.
tiff() {
  convert \( "$2" -strip -set density 72 \) \( "$3" -strip -set density 144 \) \
          -units PixelsPerInch -define tiff:alpha=unassociated -compress lzw "TIFF:$1"
}

for svg in "${sources[@]}"; do
  n=$(basename "$svg" .svg)
  large=$src/$n-large.svg
  [ -f "$large" ] || large=$svg
  png "$svg" 16 s1; png "$svg" 32 s2
  png "$large" 48 l1; png "$large" 96 l2
  tiff "$out/$n-library-small.tiff" "$tmp/s1.png" "$tmp/s2.png"
  tiff "$out/$n-library-large.tiff" "$tmp/l1.png" "$tmp/l2.png"
  convert "$tmp/s1.png" -strip -background white -alpha remove -alpha off \
          -type TrueColor "BMP3:$out/$n.bmp"
  convert "$tmp/s1.png" -strip -alpha extract -threshold 50% -negate \
          -type TrueColor "BMP3:$out/${n}mask.bmp"
done
echo "wrote the icons of ${#sources[@]} palette numbers to $out"
