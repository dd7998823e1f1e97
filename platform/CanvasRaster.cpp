#include "platform/CanvasRaster.h"

#include <cstring>

namespace tvcanvas {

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
    for (int y = cov.y0; y < cov.y1; ++y) {
        uchar* line = nullptr;
        const std::uint8_t* row = cov.Row(y);
        for (int i = 0; i < cov.w; ++i) {
            // Outlines cover little of their box: uncovered runs are skipped eight at a time.
            if (row[i] == kNone) {
                std::uint64_t eight = 0;
                if ((i & 7) == 0 && i + 8 <= cov.w && (std::memcpy(&eight, row + i, 8), eight == 0))
                    i += 7;
                continue;
            }
            if (!line)
                line = image.scanLine(y);
            const std::uint32_t p = row[i] == kPen ? pen : brush;
            CombinePixel(line, cov.x0 + i, mono, [&](std::uint32_t d) { return Rop2(mode, p, d); });
        }
    }
}

}  // namespace tvcanvas
