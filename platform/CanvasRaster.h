// Pixel work shared by the canvas's figures, text and bitmap copies: 64-bit pixel
// coordinates, colours as 24-bit values, the raster operations and the coverage mask
// that a figure marks before its raster operation is applied once per pixel.
// Internal to the canvas; nothing outside platform/Canvas*.cpp includes it.
#pragma once

#include "platform/Canvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tvcanvas {

// Figures may lie anywhere in the 32-bit coordinate space, and pens may be as wide as
// an int allows: edges, spans and pen reaches are reckoned in 64 bits, and every loop
// runs over the rows and columns that lie inside the bitmap, never over the figure's
// whole extent.
using i64 = long long;

// A computed coordinate as a 64-bit pixel coordinate. Beyond any bitmap only the side
// counts, so far values are clamped (NaN counts as 0) rather than overflowing.
inline i64 ToPixel64(double v)
{
    constexpr double kFar = 4.0e15;
    if (!(v == v))
        return 0;
    return i64(std::clamp(v, -kFar, kFar));
}

inline int ClampToInt(i64 v)
{
    return int(std::clamp<i64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------
// Colours and raster operations

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

inline std::uint32_t ToRgb24(TColor c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

inline std::uint32_t Rop2(TPenMode mode, std::uint32_t p, std::uint32_t d)
{
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return kRgbMask;
    case pmNop: return d;
    case pmNot: return ~d;
    case pmCopy: return p;
    case pmNotCopy: return ~p;
    case pmMergePenNot: return p | ~d;
    case pmMaskPenNot: return p & ~d;
    case pmMergeNotPen: return ~p | d;
    case pmMaskNotPen: return ~p & d;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d);
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d);
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d);
    }
    return d;
}

// A ternary raster operation: bit k of the code's index byte gives the result for
// P = bit 2, S = bit 1, D = bit 0 of k.
inline std::uint32_t Rop3(TCopyMode code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (code) {
    case cmSrcCopy: return s;
    case cmSrcAnd: return s & d;
    case cmSrcPaint: return s | d;
    case cmSrcInvert: return s ^ d;
    case cmNotSrcCopy: return ~s;
    case cmBlackness: return 0;
    case cmWhiteness: return kRgbMask;
    default: break;
    }
    const unsigned index = (code >> 16) & 0xFFu;
    std::uint32_t r = 0;
    for (unsigned k = 0; k < 8; ++k)
        if (index & (1u << k))
            r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r;
}

// 0 or 0xFFFFFF: a colour as a 1-bit bitmap holds it (the channel sum NearestIsWhite
// tests does not depend on the byte order).
inline std::uint32_t Nearest24(std::uint32_t rgb24)
{
    return NearestIsWhite(rgb24) ? kRgbMask : 0u;
}

// Replaces pixel x of a scan line by combine(d), d being the pixel's 24-bit colour; on a
// 1-bit line bit 0 of the result gives the new bit.
template <class Combine>
void CombinePixel(uchar* line, int x, bool mono, Combine&& combine)
{
    if (mono) {
        const uchar bit = uchar(0x80u >> (x & 7));
        const std::uint32_t d = (line[x >> 3] & bit) ? kRgbMask : 0u;
        if (combine(d) & 1u)
            line[x >> 3] |= bit;
        else
            line[x >> 3] &= uchar(~bit);
    } else {
        QRgb& px = reinterpret_cast<QRgb*>(line)[x];
        px = 0xFF000000u | (combine(px & kRgbMask) & kRgbMask);
    }
}

// ---------------------------------------------------------------------------------
// Coverage mask: what a figure paints, before the raster operation is applied once
// per pixel.

enum : std::uint8_t { kNone = 0, kBrush = 1, kGap = 2, kPen = 3 };

class Coverage {
public:
    // bounds: the figure's pixels (right and bottom exclusive); clipped to the bitmap.
    Coverage(const TBitmap& bmp, i64 left, i64 top, i64 right, i64 bottom)
    {
        x0 = int(std::clamp<i64>(left, 0, bmp.Width()));
        y0 = int(std::clamp<i64>(top, 0, bmp.Height()));
        x1 = int(std::clamp<i64>(right, 0, bmp.Width()));
        y1 = int(std::clamp<i64>(bottom, 0, bmp.Height()));
        if (x1 <= x0 || y1 <= y0) {
            x1 = x0;
            y1 = y0;
        }
        w = x1 - x0;
        m.assign(size_t(w) * size_t(y1 - y0), kNone);
    }
    bool Empty() const { return m.empty(); }
    void Mark(i64 x, i64 y, std::uint8_t k)
    {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return;
        std::uint8_t& v = m[size_t(y - y0) * size_t(w) + size_t(x - x0)];
        if (k > v)
            v = k;
    }
    // Inclusive span xa..xb of row y.
    void MarkSpan(i64 y, i64 xa, i64 xb, std::uint8_t k)
    {
        if (y < y0 || y >= y1)
            return;
        const int a = int(std::max<i64>(xa, x0));
        const int b = int(std::min<i64>(xb, x1 - 1));
        std::uint8_t* row = &m[size_t(y - y0) * size_t(w)];
        for (int x = a; x <= b; ++x)
            if (k > row[x - x0])
                row[x - x0] = k;
    }
    std::uint8_t At(int x, int y) const { return m[size_t(y - y0) * size_t(w) + size_t(x - x0)]; }
    const std::uint8_t* Row(int y) const { return &m[size_t(y - y0) * size_t(w)]; }

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0;
    std::vector<std::uint8_t> m;
};

// Applies one raster operation per covered pixel: kPen pixels combine the pen colour,
// kBrush and kGap pixels the brush colour.
void ApplyCoverage(TBitmap& bmp, const Coverage& cov, TColor penColor, TColor brushColor, TPenMode mode,
                   QImage& image);

// ---------------------------------------------------------------------------------
// Polygons

// Even-odd fill: a pixel is inside when its centre (x, y) is, left and top edges
// included, right and bottom edges not.
template <class Pt>
void FillPolygonEvenOdd(Coverage& cov, const Pt* pts, int count, std::uint8_t kind)
{
    if (count < 3 || cov.Empty())
        return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (int i = 1; i < count; ++i) {
        ymin = std::min<double>(ymin, pts[i].y);
        ymax = std::max<double>(ymax, pts[i].y);
    }
    const int ya = int(std::clamp<double>(std::ceil(ymin), cov.y0, cov.y1));
    const int yb = int(std::clamp<double>(std::ceil(ymax) - 1, cov.y0 - 1, cov.y1 - 1));
    std::vector<double> xs;
    for (int y = ya; y <= yb; ++y) {
        xs.clear();
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const double yi = pts[i].y, yj = pts[j].y;
            if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
                const double xi = pts[i].x, xj = pts[j].x;
                xs.push_back(xi + (y - yi) * (xj - xi) / (yj - yi));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            cov.MarkSpan(y, ToPixel64(std::ceil(xs[k])), ToPixel64(std::ceil(xs[k + 1])) - 1, kind);
    }
}

struct PointF {
    double x;
    double y;
};

}  // namespace tvcanvas
