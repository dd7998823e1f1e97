#!/usr/bin/env bash
# Draws the about box's picture (about.png, 145 x 145) and the splash picture
# (splash.png, 190 x 190): the program's name over a label with a barcode. Run by hand
# after a change (needs ImageMagick and the DejaVu fonts); the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# draw <size> <output>: everything scales with the picture's size.
draw() {
  local s=$1 out=$2
  local m=$((s / 12))                       # margin around the label
  local lx=$m ly=$((s * 30 / 100))          # label: top left
  local rx=$((s - m)) ry=$((s - m))         # label: bottom right
  local bars="" x=$((lx + s / 14)) i=0
  local widths=(2 1 1 3 1 2 2 1 3 1 1 2 1 3 2 1 1 2 3 1 2 1 1 3 1 2)
  local unit=$(( s >= 170 ? 2 : 1 ))
  local top=$((ly + (ry - ly) * 22 / 100)) bottom=$((ry - (ry - ly) * 28 / 100))
  while [ $x -lt $((rx - s / 14 - 3 * unit)) ]; do
    local w=$((widths[i % ${#widths[@]}] * unit))
    [ $((i % 2)) -eq 0 ] && bars+=" rectangle $x,$top $((x + w - 1)),$bottom"
    x=$((x + w)); i=$((i + 1))
  done
  convert -size "${s}x${s}" gradient:'#1f4e8c-#3b7dd8' \
    -fill '#00000040' -draw "roundrectangle $((lx + 3)),$((ly + 3)) $((rx + 3)),$((ry + 3)) 8,8" \
    -fill white -stroke '#c8d2e0' -draw "roundrectangle $lx,$ly $rx,$ry 8,8" \
    -stroke none -fill black -draw "$bars" \
    -fill '#1f4e8c' -draw "rectangle $((lx + s / 14)),$((bottom + s / 30)) $((rx - s / 14)),$((bottom + s / 30 + s / 40))" \
    -font "$font" -fill white -pointsize $((s * 15 / 100)) -gravity north -annotate +0+$((s * 6 / 100)) 'Trivanta' \
    -strip "PNG24:$out"
}

draw 145 about.png
draw 190 splash.png
