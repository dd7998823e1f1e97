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

// The stretch of one axis: which source pixels fall on the dest pixels j0..j1-1 (only
// those inside the bitmap are ever asked for, so a huge destination costs nothing more).
struct AxisMap {
    i64 first = 0;
    std::vector<i64> from;
    std::vector<i64> to;  // exclusive
    i64 From(i64 j) const { return from[size_t(j - first)]; }
    i64 To(i64 j) const { return to[size_t(j - first)]; }
};

// sample: each dest pixel takes the one source pixel under its centre instead.
AxisMap MapAxis(i64 destLen, i64 srcStart, i64 srcLen, i64 j0, i64 j1, bool sample)
{
    AxisMap m;
    m.first = j0;
    m.from.reserve(std::size_t(j1 - j0));
    m.to.reserve(std::size_t(j1 - j0));
    // Sizes below 2^31 keep the products within 64 bits.
    constexpr i64 kSmall = i64(1) << 31;
    const bool small = destLen <= kSmall && srcLen <= kSmall;
    for (i64 i = j0; i < j1; ++i) {
        i64 a = i, b = i + 1;
        if (sample && destLen != srcLen) {
            a = i64((__int128(2 * i + 1) * srcLen) / (__int128(2) * destLen));
            b = a + 1;
        } else if (destLen != srcLen) {
            a = small ? i * srcLen / destLen : i64(__int128(i) * srcLen / destLen);
            b = small ? (i + 1) * srcLen / destLen : i64(__int128(i + 1) * srcLen / destLen);
            if (b <= a)
                b = a + 1;
        }
        m.from.push_back(srcStart + a);
        m.to.push_back(srcStart + b);
    }
    return m;
}

// A dest pixel whose source pixels all lie outside the source keeps its colour.
constexpr std::uint32_t kKeep = 0xFFFFFFFFu;

// Combines a row of combined source colours (kKeep: left alone) into 32-bit pixels.
void CombineRow32(QRgb* px, const std::uint32_t* s, int n, TCopyMode mode, std::uint32_t pat)
{
    switch (mode) {
    case cmSrcCopy:
        for (int i = 0; i < n; ++i)
            if (s[i] != kKeep)
                px[i] = 0xFF000000u | s[i];
        return;
    case cmSrcAnd:
        for (int i = 0; i < n; ++i)
            if (s[i] != kKeep)
                px[i] = 0xFF000000u | (px[i] & s[i]);
        return;
    default:
        for (int i = 0; i < n; ++i)
            if (s[i] != kKeep)
                px[i] = 0xFF000000u | (Rop3(mode, pat, s[i], px[i] & kRgbMask) & kRgbMask);
        return;
    }
}

// Copies src (pixels srcRect) onto dest rectangle of the bitmap, combining by the copy
// mode; transform maps each combined source colour first (BrushCopy). A row of source
// colours is made once per run of dest rows that share their source rows, and then
// combined into the dest row as a whole.
template <class Transform>
void Blit(TBitmap& bmp, QImage& dstImage, const TRect& dest, const QImage& src, const TRect& srcRect,
          TCopyMode mode, TColor brushColor, bool sample, Transform&& transform)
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
    const bool srcMono = src.format() == QImage::Format_Mono;
    const AxisMap mx = MapAxis(dw, srcRect.left, sw, jx0, jx1, sample);
    const AxisMap my = MapAxis(dh, srcRect.top, sh, jy0, jy1, sample);
    const bool mono = bmp.PixelFormat() == pf1bit;
    std::uint32_t pat = ToRgb24(brushColor);
    if (mono)
        pat = Nearest24(pat);

    // Each dest column's source columns, clipped to the source.
    const int n = int(jx1 - jx0);
    std::vector<int> cx0(static_cast<std::size_t>(n)), cx1(static_cast<std::size_t>(n));
    int lo = src.width(), hi = 0;
    for (int c = 0; c < n; ++c) {
        cx0[std::size_t(c)] = int(std::max<i64>(0, mx.From(jx0 + c)));
        cx1[std::size_t(c)] = int(std::min<i64>(src.width(), mx.To(jx0 + c)));
        if (cx0[std::size_t(c)] < cx1[std::size_t(c)]) {
            lo = std::min(lo, cx0[std::size_t(c)]);
            hi = std::max(hi, cx1[std::size_t(c)]);
        }
    }
    if (lo >= hi)
        return;
    std::vector<std::uint32_t> acc(static_cast<std::size_t>(hi - lo));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
    int madeY0 = -1, madeY1 = -1;
    for (i64 j = jy0; j < jy1; ++j) {
        const int sy0 = int(std::max<i64>(0, my.From(j)));
        const int sy1 = int(std::min<i64>(src.height(), my.To(j)));
        if (sy0 >= sy1)
            continue;
        if (sy0 != madeY0 || sy1 != madeY1) {
            // The source rows ANDed together, then each dest column's source columns.
            std::fill(acc.begin(), acc.end(), kRgbMask);
            for (int sy = sy0; sy < sy1; ++sy) {
                const uchar* line = src.constScanLine(sy);
                if (srcMono) {
                    for (int sx = lo; sx < hi; ++sx)
                        if (!(line[sx >> 3] & (0x80u >> (sx & 7))))
                            acc[std::size_t(sx - lo)] = 0;
                } else {
                    const QRgb* px = reinterpret_cast<const QRgb*>(line);
                    for (int sx = lo; sx < hi; ++sx)
                        acc[std::size_t(sx - lo)] &= px[sx] & kRgbMask;
                }
            }
            for (int c = 0; c < n; ++c) {
                const int a = cx0[std::size_t(c)], b = cx1[std::size_t(c)];
                if (a >= b) {
                    out[std::size_t(c)] = kKeep;
                    continue;
                }
                std::uint32_t s = acc[std::size_t(a - lo)];
                for (int sx = a + 1; sx < b; ++sx)
                    s &= acc[std::size_t(sx - lo)];
                s = transform(s) & kRgbMask;
                if (mono)
                    s = Nearest24(s);
                out[std::size_t(c)] = s;
            }
            madeY0 = sy0;
            madeY1 = sy1;
        }
        const int y = int(dest.top + j);
        uchar* line = dstImage.scanLine(y);
        const int x0 = int(dest.left + jx0);
        if (!mono) {
            CombineRow32(reinterpret_cast<QRgb*>(line) + x0, out.data(), n, mode, pat);
            continue;
        }
        for (int c = 0; c < n; ++c) {
            const std::uint32_t s = out[std::size_t(c)];
            if (s != kKeep)
                CombinePixel(line, x0 + c, true, [&](std::uint32_t d) { return Rop3(mode, pat, s, d); });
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
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, CopyMode, Brush.Color, Sampled(), kNoTransform);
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
         Brush.Color, Sampled(), kNoTransform);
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
         Sampled(), kNoTransform);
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
    Blit(*m_bitmap, m_bitmap->m_image, dest, src, sourceRect, cmSrcCopy, Brush.Color, Sampled(),
         [&](std::uint32_t s) { return s == key ? fill : s; });
}
