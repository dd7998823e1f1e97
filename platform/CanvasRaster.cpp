#include "platform/CanvasRaster.h"

#include <cstring>

namespace tvcanvas {

namespace {

// The first index from i on (below n) whose mask byte differs from kind. Rows are walked
// eight bytes at a time: outlines leave long stretches uncovered, fills long runs of
// one kind.
int RunEnd(const std::uint8_t* row, int i, int n, std::uint8_t kind)
{
    const std::uint64_t pattern = 0x0101010101010101ull * kind;
    while (i + 8 <= n) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + i, 8);
        if (eight != pattern)
            break;
        i += 8;
    }
    while (i < n && row[i] == kind)
        ++i;
    return i;
}

// Combines the run of 32-bit pixels with the colour p: a copy fills it, the others
// combine pixel by pixel with the mode chosen once for the run.
template <class Op>
void CombineRun(QRgb* px, int n, Op&& op)
{
    for (int i = 0; i < n; ++i)
        px[i] = 0xFF000000u | (op(px[i] & kRgbMask) & kRgbMask);
}

void CombineRun32(QRgb* px, int n, TPenMode mode, std::uint32_t p)
{
    switch (mode) {
    case pmCopy: std::fill(px, px + n, 0xFF000000u | (p & kRgbMask)); return;
    case pmNotCopy: std::fill(px, px + n, 0xFF000000u | (~p & kRgbMask)); return;
    case pmBlack: std::fill(px, px + n, 0xFF000000u); return;
    case pmWhite: std::fill(px, px + n, 0xFFFFFFFFu); return;
    case pmNop: return;
    case pmXor: CombineRun(px, n, [p](std::uint32_t d) { return p ^ d; }); return;
    case pmNotXor: CombineRun(px, n, [p](std::uint32_t d) { return ~(p ^ d); }); return;
    case pmMask: CombineRun(px, n, [p](std::uint32_t d) { return p & d; }); return;
    case pmMerge: CombineRun(px, n, [p](std::uint32_t d) { return p | d; }); return;
    default: CombineRun(px, n, [mode, p](std::uint32_t d) { return Rop2(mode, p, d); }); return;
    }
}

}  // namespace

void ApplyCoverage(TBitmap& bmp, const Coverage& cov, TColor penColor, TColor brushColor, TPenMode mode,
                   QImage& image)
{
    if (cov.Empty())
        return;
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pen = ToRgb24(penColor);
    std::uint32_t brush = ToRgb24(brushColor);
    if (mono) {
        pen = Nearest24(pen);
        brush = Nearest24(brush);
    }
    // The picture's rows found once: a scan line per row would check for sharing each time.
    uchar* bits = nullptr;
    const qsizetype stride = image.bytesPerLine();
    for (int y = cov.y0; y < cov.y1; ++y) {
        const std::uint8_t* row = cov.Row(y);
        int i = RunEnd(row, 0, cov.w, kNone);
        while (i < cov.w) {
            // A run of one kind takes one colour: kPen the pen's, kBrush and kGap the brush's.
            const std::uint8_t kind = row[i];
            const int end = RunEnd(row, i + 1, cov.w, kind);
            if (!bits)
                bits = image.bits();
            uchar* line = bits + stride * y;
            const std::uint32_t p = kind == kPen ? pen : brush;
            if (mono) {
                for (int x = cov.x0 + i; x < cov.x0 + end; ++x)
                    CombinePixel(line, x, true, [&](std::uint32_t d) { return Rop2(mode, p, d); });
            } else {
                CombineRun32(reinterpret_cast<QRgb*>(line) + cov.x0 + i, end - i, mode, p);
            }
            i = RunEnd(row, end, cov.w, kNone);
        }
    }
}

}  // namespace tvcanvas
