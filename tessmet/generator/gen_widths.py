#!/usr/bin/python3
"""Generates the stored width rows of libtessmet (tessmet/data/Widths*.cpp).

The printers' own fonts are not available, so the rows are measured from free outline
fonts that are metrically close to them. Run it by hand after changing a rule below;
the build only compiles the committed output:

    /usr/bin/python3 tessmet/generator/gen_widths.py [output folder, default tessmet/data]

Debian packages it needs (the build does not): python3-fonttools, fonts-dejavu-extra,
fonts-urw-base35, fonts-liberation2. The output depends only on the font files, so the
same package versions give the same rows (generated with fonts-dejavu-extra 2.37-6,
fonts-urw-base35 20200910-7, fonts-liberation2 2.1.5-1).

Faces standing in for the printer fonts:

    id  name      printer font                   face
     0  Null-Font scalable font 0 (bold condensed) DejaVu Sans Condensed Bold
     9  TRI_N     Triumvirate                    Nimbus Sans Regular
    10  TRI_I     Triumvirate italic             Nimbus Sans Italic
    11  TRI_B     Triumvirate bold               Nimbus Sans Bold
    12  TRI_J     Triumvirate bold italic        Nimbus Sans Bold Italic
    13  UNI_N     Univers                        Liberation Sans Regular
    14  UNI_I     Univers italic                 Liberation Sans Italic
    15  UNI_B     Univers bold                   Liberation Sans Bold
    16  UNI_J     Univers bold italic            Liberation Sans Bold Italic
    17  CYRI_UN   Univers, Cyrillic kit          Liberation Sans Regular
    18  CYRI_CGT  Times, Cyrillic kit            Liberation Serif Regular

Measuring and scaling:

- A width is the glyph's advance (hmtx, unhinted) in em units, times the em in dots,
  rounded half up to whole dots; a glyph that exists is at least 1 dot wide.
- The em in dots is EM_PER_SIZE x size for every font: the printer scales all its
  outline fonts from the requested height alike. EM_PER_SIZE is fitted (least squares)
  so that the face of font 0 comes closest to the five known widths of font 0 at
  size 100 (space 30, "0" 48, "A" 56, "W" 81, "i" 26 dots).
- Those five codes of font 0 keep the known widths exactly: their advance is taken as
  the known width at size 100, scaled with the size like every other code. The digits
  1 to 9 take the width of "0", as they share it in the face (tabular figures).
- Sizes below 10 are measured at 10 (the printer's smallest scalable height), so the
  rows 1 to 10 are equal; this gives the known widths at size 1 (3, 5, 6, 8, 3).
- Text is bytes of cp1252 (fonts 0 to 16) or cp1251 (fonts 17 and 18). A code the code
  page leaves undefined or that maps to a control character (127; 129, 141, 143, 144,
  157 in cp1252) has the width of the face's missing-glyph (.notdef) glyph.

Zero rules kept in the rows (0 means "no width"):

- Codes 0 to 31 are 0 in every row; they are not written out (the rows start at 32).
- Fonts 0 to 16: codes 136, 149, 152 and 160 are 0 in every row.
- Fonts 17 and 18: 51 of the codes 128 to 190 are 0 in every row; the twelve that have
  a width are CYRILLIC_KEPT below (Russian typography: quotes, dashes, ellipsis, Yo,
  numero sign, degree).
- Code 255 is 0 in the rows of the stored sizes that are multiples of 10 from 110 up,
  so the library fills it there like a size without a row.
"""

import os
import sys

from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
URW = "/usr/share/fonts/opentype/urw-base35/"
LIBERATION = "/usr/share/fonts/truetype/liberation2/"

FIRST_CODE = 32
KNOWN_FONT0_AT_100 = {" ": 30, "0": 48, "A": 56, "W": 81, "i": 26}
MIN_SIZE = 10
ZERO_LATIN = (136, 149, 152, 160)
CYRILLIC_KEPT = (0x84, 0x85, 0x93, 0x94, 0x96, 0x97, 0xA8, 0xAB, 0xB0, 0xB8, 0xB9, 0xBB)


def steps(first, last, step):
    return list(range(first, last + 1, step))


SIZES_A = steps(1, 100, 1) + steps(102, 200, 2)
SIZES_B = steps(1, 101, 1) + steps(103, 199, 2) + steps(200, 245, 5)
SIZES_C = steps(1, 100, 1) + steps(102, 200, 2) + steps(205, 245, 5)

# (file stem, id, name, code page, face file, stored sizes) in the order the tables are built.
FONTS = [
    ("NullFont", 0, "Null-Font", "cp1252", DEJAVU + "DejaVuSansCondensed-Bold.ttf", SIZES_A),
    ("TriN", 9, "TRI_N", "cp1252", URW + "NimbusSans-Regular.otf", SIZES_B),
    ("TriI", 10, "TRI_I", "cp1252", URW + "NimbusSans-Italic.otf", SIZES_B),
    ("TriB", 11, "TRI_B", "cp1252", URW + "NimbusSans-Bold.otf", SIZES_B),
    ("TriJ", 12, "TRI_J", "cp1252", URW + "NimbusSans-BoldItalic.otf", SIZES_C),
    ("UniN", 13, "UNI_N", "cp1252", LIBERATION + "LiberationSans-Regular.ttf", SIZES_C),
    ("UniI", 14, "UNI_I", "cp1252", LIBERATION + "LiberationSans-Italic.ttf",
     steps(1, 100, 1) + steps(102, 200, 2) + steps(205, 225, 5)),
    ("UniB", 15, "UNI_B", "cp1252", LIBERATION + "LiberationSans-Bold.ttf", SIZES_C),
    ("UniJ", 16, "UNI_J", "cp1252", LIBERATION + "LiberationSans-BoldItalic.ttf",
     steps(1, 101, 1) + steps(103, 199, 2) + steps(200, 225, 5)),
    ("CyriUn", 17, "CYRI_UN", "cp1251", LIBERATION + "LiberationSans-Regular.ttf",
     steps(1, 99, 1) + steps(102, 200, 2) + steps(205, 245, 5)),
    ("CyriCgt", 18, "CYRI_CGT", "cp1251", LIBERATION + "LiberationSerif-Regular.ttf", SIZES_C),
]


class Face:
    def __init__(self, path):
        self.path = path
        font = TTFont(path)
        self.upem = font["head"].unitsPerEm
        self.cmap = font.getBestCmap()
        self.hmtx = font["hmtx"]
        self.family = font["name"].getDebugName(4)

    def advance(self, char):
        """Advance of a character in em, or of .notdef when the face lacks it."""
        glyph = self.cmap.get(ord(char)) if char is not None else None
        if glyph is None:
            glyph = ".notdef"
        return self.hmtx[glyph][0] / self.upem


def char_of(code, codepage):
    """The character of a code, None for an undefined code or a control character."""
    try:
        char = bytes([code]).decode(codepage)
    except UnicodeDecodeError:
        return None
    return None if ord(char) < 32 or 0x7F <= ord(char) < 0xA0 else char


def fit_em_per_size():
    face = Face(FONTS[0][4])
    pairs = [(face.advance(c) * 100, w) for c, w in KNOWN_FONT0_AT_100.items()]
    return sum(a * w for a, w in pairs) / sum(a * a for a, _ in pairs)


def round_half_up(x):
    return int(x + 0.5)


def zero_in_all_rows(font_id, code):
    if font_id <= 16:
        return code in ZERO_LATIN
    return 128 <= code <= 190 and code not in CYRILLIC_KEPT


def make_rows(font, em_per_size):
    stem, font_id, name, codepage, path, sizes = font
    face = Face(path)
    advances = []
    for code in range(FIRST_CODE, 256):
        if zero_in_all_rows(font_id, code):
            advances.append(0.0)
            continue
        char = char_of(code, codepage)
        if font_id == 0 and char is not None and char.isdigit() and char.isascii():
            # The face's digits are all as wide as its "0" (tabular), and so stay.
            assert face.advance(char) == face.advance("0"), char
            char = "0"
        if font_id == 0 and char in KNOWN_FONT0_AT_100:
            # Keep the known widths: expressed in em at the fitted scale.
            advances.append(KNOWN_FONT0_AT_100[char] / 100 / em_per_size)
        else:
            advances.append(face.advance(char))
    rows = []
    for size in sizes:
        em = em_per_size * max(size, MIN_SIZE)
        row = []
        for code, adv in zip(range(FIRST_CODE, 256), advances):
            if adv <= 0 or (code == 255 and size >= 110 and size % 10 == 0):
                row.append(0)
            else:
                row.append(max(1, round_half_up(adv * em)))
        rows.append(row)
    return face, rows


def write_font(outdir, font, em_per_size):
    stem, font_id, name, codepage, path, sizes = font
    face, rows = make_rows(font, em_per_size)
    if font_id == 0:
        for size in (1, 100):
            row = rows[sizes.index(size)]
            for char, width in KNOWN_FONT0_AT_100.items():
                want = width if size == 100 else round_half_up(width / 10)
                assert row[ord(char) - FIRST_CODE] == want, (size, char)
    assert max(max(r) for r in rows) <= 32767
    out = []
    out.append("// Generated by tessmet/generator/gen_widths.py from %s; do not edit." %
               os.path.basename(path))
    out.append("// Font %d \"%s\" (%s): advance widths of %s in whole dots, em = %.6f x size." %
               (font_id, name, codepage, face.family, em_per_size))
    out.append("// One row per stored size, codes %d to 255." % FIRST_CODE)
    out.append('#include "tessmet/StoredWidths.h"')
    out.append("")
    out.append("namespace tessmet {")
    out.append("namespace {")
    out.append("const std::int16_t kSizes[] = {")
    for i in range(0, len(sizes), 20):
        out.append("    " + ", ".join(str(s) for s in sizes[i:i + 20]) + ",")
    out.append("};")
    out.append("const std::int16_t kRows[][kStoredCodes] = {")
    for size, row in zip(sizes, rows):
        out.append("    {// %d" % size)
        for i in range(0, len(row), 32):
            out.append("     " + ",".join(str(w) for w in row[i:i + 32]) + ",")
        out.append("    },")
    out.append("};")
    out.append("static_assert(std::size(kSizes) == std::size(kRows));")
    out.append("} // namespace")
    out.append("")
    out.append("extern const TStoredFont kStored%s = {%d, \"%s\", std::size(kSizes), kSizes, kRows};" %
               (stem, font_id, name))
    out.append("} // namespace tessmet")
    with open(os.path.join(outdir, "Widths%s.cpp" % stem), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(outdir, exist_ok=True)
    em_per_size = fit_em_per_size()
    print("em per size: %.6f" % em_per_size)
    for font in FONTS:
        write_font(outdir, font, em_per_size)
        print("written %s" % font[2])


if __name__ == "__main__":
    main()
