#pragma once
// Small writers of picture files for the image tests. Everything is made here from
// pictures the tests draw themselves: PCX, DCX, TGA, WMF and EPS by our own writers,
// the other formats by Qt's image writers.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace imgfix {

// Pixel rows as text: '#' black, '.' white, '?' anything else.
std::vector<std::string> Art(const QImage& image);
// A black-and-white picture from rows of '#' and '.'.
QImage FromArt(const std::vector<std::string>& rows);

// The colour test picture: 12 x 8, white, a black 4 x 3 block at (1, 1), a red 3 x 2
// block at (7, 4) and a blue pixel column at x = 11.
QImage ColourSample();

// Writes through Qt's writer for format ("bmp", "ico", "jpeg", "png", "ppm", "tiff").
QByteArray QtBytes(const QImage& image, const char* format, int quality = -1);

enum class PcxKind { Mono, Planar16, Palette256, Rgb24 };
// The picture as PCX, run-length encoded line by line. Palette256 and Planar16 take
// their colours from the picture (at most 256 or 16 of them).
QByteArray Pcx(const QImage& image, PcxKind kind);
// Pages as DCX.
QByteArray Dcx(const std::vector<QByteArray>& pages);

// TGA of type 1, 2, 3, 9, 10 or 11 with 8 (types 1, 3, 9, 11), 16, 24 or 32 bits;
// rows from the bottom unless topDown. With 32 bits, alpha is taken from the picture.
QByteArray Tga(const QImage& image, int type, int bits, bool topDown);

// A placeable metafile of width x height units at unitsPerInch, white, with the given
// filled black rectangles (left, top, right, bottom in units).
struct WmfRect {
    int left, top, right, bottom;
};
QByteArray Wmf(int width, int height, int unitsPerInch, const std::vector<WmfRect>& blackRects);

// A binary EPS file with a small PostScript part and the preview (TIFF or WMF bytes).
QByteArray Eps(const QByteArray& preview, bool tiff);

}  // namespace imgfix
