// The canvas's memory of text work, one per thread and bounded: the Qt font of a canvas
// font, the extent of a text, and the pixels a text paints with its cell at the origin.
// A design view draws the same texts in the same fonts at every paint, and shaping and
// rasterising them again cost more than all the rest of the paint. Internal to the
// canvas; nothing outside platform/Canvas*.cpp and its tests includes it.
#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace tvcanvas {

// A text as a turned font paints it, relative to the top left corner of its cell.
struct TextPicture {
    long long width = 0;  // advance width
    int height = 0;       // cell height
    int ascent = 0;
    // The mask's box (the cell and the ink around it, turned) and what is painted in it,
    // one byte a pixel, row after row.
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> ink;
};

class TextCache {
public:
    // The cache of the calling thread (print runs draw on threads of their own).
    static TextCache& ForThisThread();

    // The Qt font the canvas uses for font (its colour and direction do not matter).
    QFont QtFont(const TFont& font);
    // Advance width and cell height of the text in the font, unturned, if known.
    bool FindExtent(const TFont& font, const QString& text, TSize& extent);
    void KeepExtent(const TFont& font, const QString& text, const TSize& extent);
    // What the text paints in the font and its direction, if known. Keep copies the
    // picture into the cache and gives the kept one (valid until the next call); for
    // a picture too large to keep it gives null.
    const TextPicture* FindPicture(const TFont& font, const QString& text);
    const TextPicture* KeepPicture(const TFont& font, const QString& text, const TextPicture& picture);

    // Memory held by the pictures, and their limit.
    std::size_t PictureBytes() const;
    static constexpr std::size_t kPictureBytesLimit = std::size_t(16) << 20;
    // Everything forgotten (tests; a changed font database does it by itself).
    void Clear();

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

private:
    struct Private;
    Private* d;
};

// The Qt font of a canvas font, made anew (what the cache keeps; CanvasText.cpp).
QFont MakeQtFont(const TFont& font);

}  // namespace tvcanvas
