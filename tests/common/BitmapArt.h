#pragma once

#include "platform/Bitmap.h"

#include <string>
#include <vector>

namespace tvtest {

// The bitmap as text: one string per row, '#' for black, '.' for white, '?' for others.
inline std::vector<std::string> Art(const TBitmap& bmp)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bmp.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bmp.Width(); ++x) {
            const TColor c = bmp.GetPixel(x, y);
            row += c == clBlack ? '#' : c == clWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tvtest
