#pragma once
// Work bitmap of the drawing code: a QImage in one of two pixel formats, with the
// canvas that draws on it.
//
//   pf24bit  QImage::Format_RGB32; a scan line holds one 32-bit QRgb (0xFFRRGGBB) per
//            pixel. The format is called 24 bits because only the colour bits count.
//   pf1bit   QImage::Format_Mono, most significant bit first, rows padded to 4 bytes.
//            The colour table is always black (index 0) and white (index 1), so a 0 bit
//            is ink. Every colour written into such a bitmap becomes the nearer of black
//            and white (see NearestIsWhite).
//
// Converting 24 to 1 bit is a threshold with that same rule, never a dither.

#include "platform/Types.h"

#include <QImage>

#include <cstdint>
#include <memory>

class TCanvas;

enum TPixelFormat { pf1bit, pf24bit };

// The nearest-colour rule of 1-bit bitmaps: white when the colour lies nearer to white
// than to black (in RGB distance, which is r + g + b > 382).
constexpr bool NearestIsWhite(TColor c)
{
    return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF) > 382;
}

class TBitmap {
public:
    // The largest bitmap: 2^16 pixels a side and 2^26 pixels in all (256 MB in the 24-bit
    // form). A metre of label at 600 dpi is 23622 dots; a 4-inch head at 600 dpi prints
    // 2460 dots across and an 8-inch head at 300 dpi 2550, so a picture of a whole metre
    // of label fits either way.
    static constexpr int kMaxSide = 1 << 16;
    static constexpr qint64 kMaxPixels = qint64(1) << 26;
    // Whether a bitmap of this size may be made (sizes of 0 or below make an empty one).
    static bool SizeAllowed(qint64 width, qint64 height);

    // An empty 24-bit bitmap.
    TBitmap();
    // A bitmap of the given size, filled white. A size beyond the limits above, or one
    // whose memory cannot be had, throws EOutOfResources.
    TBitmap(int width, int height, TPixelFormat format = pf24bit);
    // Copies the picture and the pixel format; the copy has a canvas of its own in its
    // default state.
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }

    // Resizing keeps the picture at the top left. New pixels take the canvas brush's
    // colour when the canvas exists and its brush is solid, black when the canvas's brush
    // is clear, and white when no canvas has been asked for yet. A size beyond the limits
    // throws EOutOfResources and leaves the bitmap as it was.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return m_format; }
    // Converts the picture: 24 to 1 bit by the nearest-colour threshold, 1 to 24 bit exactly.
    void SetPixelFormat(TPixelFormat format);

    // The canvas drawing on this bitmap; created on first use, lives as long as the bitmap.
    TCanvas* Canvas();

    // Raw pixel rows (layout in the header comment). Row out of range throws std::out_of_range.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    // Bytes per row in memory (4-byte padded).
    int ScanLineSize() const;

    // One pixel as TColor; a pixel outside the bitmap reads as 0xFFFFFFFF and is not written.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Takes over the other bitmap's picture and pixel format (not its canvas state).
    void Assign(const TBitmap& source);

    // The Qt boundary. Image() is the picture as held (Format_RGB32 or Format_Mono).
    // SetImage copies any QImage in: the 1-bit formats become pf1bit (by the nearest
    // colour of their table), everything else pf24bit.
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image);

private:
    friend class TCanvas;
    void Resize(int width, int height);
    TColor NewAreaColor() const;

    QImage m_image;  // null while the bitmap is empty
    TPixelFormat m_format = pf24bit;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<TCanvas> m_canvas;
};
