// The canvas's bitmap copies: copy, draw, stretch and brush copy, combining source and
// destination pixels by the copy mode.
#include "platform/CanvasRaster.h"

using namespace tvcanvas;

namespace {

QImage SourceImage(const QImage& image)
{
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2 &&
        image.color(0) == 0xFF000000u && image.color(1) == 0xFFFFFFFFu)
        return image;
    if (image.format() == QImage::Format_RGB32)
        return image;
    TBitmap tmp;
    tmp.SetImage(image);
    return tmp.Image();
}

// Reads 24-bit source pixels from Format_RGB32 or the black/white Format_Mono.
struct SourceReader {
    const QImage& img;
    bool mono;
    std::uint32_t Get(int x, int y) const
    {
        const uchar* line = img.constScanLine(y);
        if (mono)
            return (line[x >> 3] & (0x80u >> (x & 7))) ? kRgbMask : 0u;
        return reinterpret_cast<const QRgb*>(line)[x] & kRgbMask;
    }
};

// The stretch of one axis: which source pixels fall on the dest pixels j0..j1-1 (only
// those inside the bitmap are ever asked for, so a huge destination costs nothing more).
struct AxisMap {
    i64 first = 0;
    std::vector<i64> from;
    std::vector<i64> to;  // exclusive
    i64 From(i64 j) const { return from[size_t(j - first)]; }
    i64 To(i64 j) const { return to[size_t(j - first)]; }
};

AxisMap MapAxis(i64 destLen, i64 srcStart, i64 srcLen, i64 j0, i64 j1)
{
    AxisMap m;
    m.first = j0;
    for (i64 i = j0; i < j1; ++i) {
        const i64 a = i64(__int128(i) * srcLen / destLen);
        i64 b = i64(__int128(i + 1) * srcLen / destLen);
        if (b <= a)
            b = a + 1;
        m.from.push_back(srcStart + a);
        m.to.push_back(srcStart + b);
    }
    return m;
}

// Copies src (pixels srcRect) onto dest rectangle of the bitmap, combining by the copy
// mode; transform maps each combined source colour first (BrushCopy).
template <class Transform>
void Blit(TBitmap& bmp, QImage& dstImage, const TRect& dest, const QImage& src, const TRect& srcRect,
          TCopyMode mode, TColor brushColor, Transform&& transform)
{
    const i64 dw = i64(dest.right) - dest.left;
    const i64 dh = i64(dest.bottom) - dest.top;
    const i64 sw = i64(srcRect.right) - srcRect.left;
    const i64 sh = i64(srcRect.bottom) - srcRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || bmp.Empty() || src.isNull())
        return;
    // The dest pixels inside the bitmap.
    const i64 jx0 = std::max<i64>(0, -i64(dest.left));
    const i64 jx1 = std::min<i64>(dw, i64(bmp.Width()) - dest.left);
    const i64 jy0 = std::max<i64>(0, -i64(dest.top));
    const i64 jy1 = std::min<i64>(dh, i64(bmp.Height()) - dest.top);
    if (jx0 >= jx1 || jy0 >= jy1)
        return;
    const SourceReader reader{src, src.format() == QImage::Format_Mono};
    const AxisMap mx = MapAxis(dw, srcRect.left, sw, jx0, jx1);
    const AxisMap my = MapAxis(dh, srcRect.top, sh, jy0, jy1);
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pat = ToRgb24(brushColor);
    if (mono)
        pat = Nearest24(pat);
    for (i64 j = jy0; j < jy1; ++j) {
        const int sy0 = int(std::max<i64>(0, my.From(j)));
        const int sy1 = int(std::min<i64>(src.height(), my.To(j)));
        if (sy0 >= sy1)
            continue;
        const int y = int(dest.top + j);
        uchar* line = dstImage.scanLine(y);
        for (i64 i = jx0; i < jx1; ++i) {
            const int sx0 = int(std::max<i64>(0, mx.From(i)));
            const int sx1 = int(std::min<i64>(src.width(), mx.To(i)));
            if (sx0 >= sx1)
                continue;
            std::uint32_t s = kRgbMask;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    s &= reader.Get(sx, sy);
            s = transform(s) & kRgbMask;
            if (mono)
                s = Nearest24(s);
            CombinePixel(line, int(dest.left + i), mono, [&](std::uint32_t d) { return Rop3(mode, pat, s, d); });
        }
    }
}

const auto kNoTransform = [](std::uint32_t s) { return s; };

}  // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    // A copy of the picture, so that source and destination may overlap.
    const QImage src = source->m_bitmap->Image();
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, CopyMode, Brush.Color, kNoTransform);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (bitmap)
        StretchDraw(TRect(x, y, x + bitmap->Width(), y + bitmap->Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    const QImage src = bitmap->Image();
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, TRect(0, 0, bitmap->Width(), bitmap->Height()), CopyMode,
         Brush.Color, kNoTransform);
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    StretchDraw(TRect(x, y, x + image.width(), y + image.height()), image);
}

void TCanvas::StretchDraw(const TRect& dest, const QImage& image)
{
    if (image.isNull())
        return;
    const QImage src = SourceImage(image);
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, TRect(0, 0, src.width(), src.height()), CopyMode, Brush.Color,
         kNoTransform);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& sourceRect, TColor color)
{
    if (!bitmap || bitmap->Empty())
        return;
    const QImage src = bitmap->Image();
    std::uint32_t key = ToRgb24(color);
    if (bitmap->PixelFormat() == pf1bit)
        key = Nearest24(key);
    const std::uint32_t fill = ToRgb24(Brush.Color);
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, cmSrcCopy, Brush.Color,
         [&](std::uint32_t s) { return s == key ? fill : s; });
}
