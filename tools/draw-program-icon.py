#!/usr/bin/env python3
"""Draws the program's icon: a white label with rounded corners on a blue tile, a
barcode and a line of text on the label, and the corner of the next label peeking out
below it, as on a roll. Writes app/pictures/program.svg, which is compiled into the
program as a Qt resource and shown in the title bars of the main window, the label
windows and the dialogs.

Run it from the repository's root after changing the drawing; it needs nothing but the
Python standard library.
"""

import os

SIZE = 64
TILE = "#1f4e8c"
TILE_EDGE = "#163a69"
LABEL = "#ffffff"
NEXT_LABEL = "#dfe7f2"
INK = "#101820"
MARK = "#e0531f"

# Module widths of the bars and gaps, alternating bar, gap, bar, ... (a made-up pattern
# that reads as a barcode at 16 pixels and stays crisp at 64).
PATTERN = [2, 1, 1, 1, 3, 1, 1, 2, 2, 1, 1, 1, 3, 2, 1, 1, 2, 1, 1, 2, 3, 1, 1, 1, 2]
BARCODE_LEFT, BARCODE_TOP, BARCODE_HEIGHT = 15.0, 19.0, 17.0


def bars():
    """The bar rectangles, spread evenly over 34 pixels."""
    modules = sum(PATTERN)
    unit = 34.0 / modules
    x = BARCODE_LEFT
    out = []
    for i, width in enumerate(PATTERN):
        w = width * unit
        if i % 2 == 0:
            out.append((x, w))
        x += w
    return out


def svg():
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">',
        f'<rect x="1" y="1" width="62" height="62" rx="12" fill="{TILE}" stroke="{TILE_EDGE}" stroke-width="2"/>',
        # The next label on the roll, behind the first.
        f'<rect x="13" y="46" width="38" height="14" rx="4" fill="{NEXT_LABEL}"/>',
        f'<rect x="9" y="11" width="46" height="40" rx="5" fill="{LABEL}"/>',
    ]
    for x, w in bars():
        parts.append(
            f'<rect x="{x:.2f}" y="{BARCODE_TOP}" width="{w:.2f}" height="{BARCODE_HEIGHT}" fill="{INK}"/>'
        )
    # The human-readable line under the barcode and the sync mark in the corner.
    parts.append(f'<rect x="15" y="40" width="22" height="4" rx="1" fill="{INK}"/>')
    parts.append(f'<rect x="41" y="40" width="8" height="4" rx="1" fill="{MARK}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    path = os.path.join("app", "pictures", "program.svg")
    with open(path, "w", encoding="ascii") as f:
        f.write(svg())
    print("wrote", path)


if __name__ == "__main__":
    main()
