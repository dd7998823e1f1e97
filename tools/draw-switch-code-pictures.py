#!/usr/bin/env python3
"""Draws the three pictures that stand for the Code 128 subset switches in the barcode
dialog's data and mask edits: a small box with the letter A, B or C, as high as the
edits' text (14 pixels at the default font). Writes gui/objects/pictures/525.png (A),
526.png (B) and 527.png (C); they are compiled into the program as Qt resources.

Run it from the repository's root after changing the drawing; it needs nothing but the
Python standard library.
"""

import os
import struct
import zlib

WIDTH, HEIGHT = 15, 14
FILL = (214, 230, 255)
FRAME = (40, 70, 140)
INK = (16, 32, 96)

# The letters, 7 pixels wide and 8 high, with two-pixel stems so they read at this size.
GLYPHS = {
    "A": [
        "..###..",
        ".##.##.",
        "##...##",
        "##...##",
        "#######",
        "##...##",
        "##...##",
        "##...##",
    ],
    "B": [
        "######.",
        "##...##",
        "##...##",
        "######.",
        "##...##",
        "##...##",
        "##...##",
        "######.",
    ],
    "C": [
        ".#####.",
        "##...##",
        "##.....",
        "##.....",
        "##.....",
        "##.....",
        "##...##",
        ".#####.",
    ],
}


def draw(letter):
    pixels = [[FILL] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):
        pixels[0][x] = FRAME
        pixels[HEIGHT - 1][x] = FRAME
    for y in range(HEIGHT):
        pixels[y][0] = FRAME
        pixels[y][WIDTH - 1] = FRAME
    glyph = GLYPHS[letter]
    left = (WIDTH - len(glyph[0])) // 2
    top = (HEIGHT - len(glyph)) // 2
    for row, line in enumerate(glyph):
        for column, cell in enumerate(line):
            if cell == "#":
                pixels[top + row][left + column] = INK
    return pixels


def png(pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    folder = os.path.join("gui", "objects", "pictures")
    os.makedirs(folder, exist_ok=True)
    for key, letter in ((525, "A"), (526, "B"), (527, "C")):
        with open(os.path.join(folder, "%d.png" % key), "wb") as f:
            f.write(png(draw(letter)))


if __name__ == "__main__":
    main()
