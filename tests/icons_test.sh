#!/usr/bin/env bash
# The controls' Library icons as scripts/icons.sh renders them: every palette
# number a control of the plugin carries has its four files; each TIFF holds
# the 1x image at 72 dpi and the 2x image at 144 dpi, each its own source
# (the small or the large SVG) drawn at its size; each BMP is 16x16 24-bit
# with a mask of the same size, black exactly where the icon is drawn; no
# picture is blank; and two renderings are byte for byte the same.
#
#   tests/icons_test.sh INSPECTOR PLUGIN ROOT
set -euo pipefail
inspector=$1 plugin=$2 root=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The palette numbers of the control records, as the plugin registers them.
controls=$("$inspector" --format json "$plugin" | jq -c '[.registered[] | select(.kind == "control")]')
[ "$(jq length <<<"$controls")" -gt 0 ] || fail "the plugin registers no control"
unnumbered=$(jq -r '.[] | select((.paletteIcons | length) != 2 or .paletteIcons[0] == 0) | .name' <<<"$controls")
[ -z "$unnumbered" ] || fail "controls without a palette number: $unnumbered"
used=$(jq -r '.[].paletteIcons[]' <<<"$controls" | sort -u)
"$root/scripts/icons.sh" "$root/icons" "$work/a" >/dev/null
"$root/scripts/icons.sh" "$root/icons" "$work/b" >/dev/null
diff -r "$work/a" "$work/b" >/dev/null || fail "two renderings differ"
cd "$work/a"

drawn=$(ls | sed -n 's/^\([0-9]*\)\.bmp$/\1/p' | sort -u)
[ "$used" = "$drawn" ] || fail "palette numbers of the controls: $(echo $used); icons: $(echo $drawn)"

# tiff_images FILE: one line per image: width height xres yres unit.
tiff_images() {
  tiffinfo "$1" 2>/dev/null | awk '
    /TIFF Directory at/ { if (w) print w, h, r; w = ""; r = "none" }
    /Image Width:/ { w = $3; h = $6 }
    /Resolution:/ { sub(/^.*Resolution: /, ""); gsub(/,/, ""); r = $0 }
    END { if (w) print w, h, r }'
}
# not_blank FILE: some pixel of the picture, laid on white, is not white.
not_blank() {
  [ "$(convert "$1" -background white -flatten -format '%[fx:minima < 1 ? 1 : 0]' info:)" = 1 ]
}
# bmp_bits FILE: bits per pixel from the BMP header.
bmp_bits() { od -An -tu2 -j28 -N2 "$1" | tr -d ' '; }

checked=0
for n in $used; do
  for kind in "small 16 32" "large 48 96"; do
    set -- $kind
    f=$n-library-$1.tiff
    [ -f "$f" ] || fail "$f is missing"
    expected=$(printf '%s\n' "$2 $2 72 72 pixels/inch" "$3 $3 144 144 pixels/inch")
    got=$(tiff_images "$f")
    [ "$got" = "$expected" ] || fail "$f holds: $got"
    for i in 0 1; do not_blank "$f[$i]" || fail "$f image $i is blank"; done
    # Each image is its own source drawn at its size: the small ones from
    # <number>.svg (16-unit grid), the large ones from <number>-large.svg
    # (48-unit grid) where there is one.
    source=$root/icons/$n.svg
    [ "$1" = small ] || [ ! -f "$root/icons/$n-large.svg" ] || source=$root/icons/$n-large.svg
    i=0
    for size in "$2" "$3"; do
      rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio --output "$work/drawn.png" "$source"
      differ=$(compare -metric AE -fuzz 1% "$f[$i]" "$work/drawn.png" null: 2>&1 || true)
      [ "$differ" = 0 ] || fail "$f image $i differs from $(basename "$source") drawn at $size pixels in $differ pixels"
      i=$((i + 1))
    done
  done
  for f in "$n.bmp" "${n}mask.bmp"; do
    [ -f "$f" ] || fail "$f is missing"
    [ "$(identify -format '%wx%h' "$f")" = 16x16 ] || fail "$f is $(identify -format '%wx%h' "$f")"
    [ "$(bmp_bits "$f")" = 24 ] || fail "$f has $(bmp_bits "$f") bits per pixel"
  done
  not_blank "$n.bmp" || fail "$n.bmp is blank"
  # Pixel for pixel against the 16x16 image of the TIFF: the icon is that
  # image laid on white (within rounding), and the mask is black exactly
  # where the image is drawn (alpha at least 50%) and white where it is not.
  convert "$n-library-small.tiff[0]" -background white -alpha remove -alpha off "$work/icon.png"
  convert "$n-library-small.tiff[0]" -alpha extract -threshold 50% -negate "$work/mask.png"
  differ=$(compare -metric AE -fuzz 2% "$n.bmp" "$work/icon.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "$n.bmp differs from its icon laid on white in $differ pixels"
  differ=$(compare -metric AE "${n}mask.bmp" "$work/mask.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "${n}mask.bmp differs from the icon's drawn pixels in $differ pixels"
  checked=$((checked + 6))
done
echo "icons: $checked files of the palette numbers $(echo $used) as required"
