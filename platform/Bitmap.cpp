/*
 * Holds a bitmap's pixels in a QImage and keeps its format, width and height in step with it.
 * Colours cross between TColor and QRgb byte order in two small helpers, and the free functions
 * above the class create, fill and convert images for its methods. Sizing, format changes and
 * imports each build a new image and then store it, while row and pixel access work on the stored
 * one. An empty bitmap has a null image, so the methods test for that before touching pixels.
 */
#include "platform/Bitmap.h"

#include "platform/Canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// TColor keeps red in the lowest byte and QRgb keeps blue there, so the outer bytes swap and green
// stays: 0x000000FF (red) becomes 0xFFFF0000.
QRgb ToRgb(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

TColor FromRgb(QRgb c)
{
    return ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16);
}

// A new picture; throws EOutOfResources for a size beyond the limits or when the memory
// cannot be had, as the class library does when it cannot create a bitmap.
QImage MakeImage(int width, int height, TPixelFormat format)
{
    // A size without pixels gives a null image rather than an error; callers test isNull before
    // drawing or copying.
    if (width <= 0 || height <= 0)
        return QImage();
    if (!TBitmap::SizeAllowed(width, height))
        throw EOutOfResources(QStringLiteral("Bitmap of %1 x %2 pixels is too large").arg(width).arg(height));
    QImage img(width, height, format == pf1bit ? QImage::Format_Mono : QImage::Format_RGB32);
    if (img.isNull())
        throw EOutOfResources(QStringLiteral("Out of memory for a bitmap of %1 x %2 pixels").arg(width).arg(height));
    // The order matters: the bit loops below treat a set bit as white without consulting the
    // table.
    if (format == pf1bit)
        img.setColorTable({kBlack, kWhite});
    return img;
}

void FillImage(QImage& img, TColor color)
{
    if (img.isNull())
        return;
    // On a Format_Mono image, fill takes a colour table index, not a colour.
    if (img.format() == QImage::Format_Mono)
        img.fill(NearestIsWhite(color) ? 1 : 0);
    else
        img.fill(ToRgb(color));
}

// Any image to pf24bit's Format_RGB32.
QImage ToRgb32(const QImage& src)
{
    if (src.format() == QImage::Format_RGB32)
        return src;
    if (src.hasAlphaChannel()) {
        // Transparent parts show white, as on a white label.
        QImage out(src.size(), QImage::Format_RGB32);
        out.fill(kWhite);
        QPainter p(&out);
        p.drawImage(0, 0, src);
        return out;
    }
    return src.convertToFormat(QImage::Format_RGB32);
}

// Format_RGB32 to pf1bit's Format_Mono by the nearest-colour threshold.
QImage ThresholdToMono(const QImage& rgb)
{
    // Bounds and row sizes once: the pixel loop must not call into QImage.
    const int width = rgb.width();
    const int height = rgb.height();
    QImage out = MakeImage(width, height, pf1bit);
    const size_t outBytes = size_t(out.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* d = out.scanLine(y);
        // A new QImage has undefined pixels, and the loop sets bits only for white, so black
        // pixels and row padding depend on this clearing.
        std::memset(d, 0, outBytes);
        // Pixel x lies in byte x / 8, counted from the high bit: x = 10 gives byte 1, mask 0x20.
        for (int x = 0; x < width; ++x)
            if (NearestIsWhite(FromRgb(s[x])))
                d[x >> 3] |= uchar(0x80u >> (x & 7));
    }
    return out;
}

QImage MonoToRgb32(const QImage& mono)
{
    const int width = mono.width();
    const int height = mono.height();
    QImage out(mono.size(), QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* s = mono.constScanLine(y);
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            d[x] = (s[x >> 3] & (0x80u >> (x & 7))) ? kWhite : kBlack;
    }
    return out;
}

}  // namespace

bool TBitmap::SizeAllowed(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return true;
    // Both limits apply: 65536 x 1024 is exactly 2^26 pixels and passes, while 65536 x 1025 fails
    // although each side is allowed.
    return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : m_format(format), m_width(std::max(0, width)), m_height(std::max(0, height))
{
    m_image = MakeImage(m_width, m_height, m_format);
    FillImage(m_image, clWhite);
}

// The canvas is left out because it points back to the bitmap it was created for. The pixels are
// shared through QImage until one side writes.
TBitmap::TBitmap(const TBitmap& other)
    : m_image(other.m_image), m_format(other.m_format), m_width(other.m_width), m_height(other.m_height)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// Defined here, where TCanvas is a complete type, as the unique_ptr needs to delete it.
TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    m_image = source.m_image;
    m_format = source.m_format;
    m_width = source.m_width;
    m_height = source.m_height;
}

void TBitmap::SetWidth(int width) { Resize(width, m_height); }
void TBitmap::SetHeight(int height) { Resize(m_width, height); }
void TBitmap::SetSize(int width, int height) { Resize(width, height); }

TColor TBitmap::NewAreaColor() const
{
    // A new picture is painted with the canvas's brush before the old one is copied in;
    // a clear brush paints nothing and leaves the fresh pixels black.
    if (!m_canvas)
        return clWhite;
    return m_canvas->Brush.Style == bsSolid ? m_canvas->Brush.Color : clBlack;
}

void TBitmap::Resize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_width && height == m_height)
        return;
    // Built in a local image, so an exception here leaves the members untouched.
    QImage img = MakeImage(width, height, m_format);
    FillImage(img, NewAreaColor());
    if (!img.isNull() && !m_image.isNull()) {
        const int w = std::min(width, m_width);
        const int h = std::min(height, m_height);
        if (m_format == pf24bit) {
            for (int y = 0; y < h; ++y)
                std::memcpy(img.scanLine(y), m_image.constScanLine(y), size_t(w) * 4);
        } else {
            // Copied bit by bit because the last byte can mix old and new pixels: with w = 10, the
            // second byte takes two old bits and keeps the new-area colour in the other six.
            for (int y = 0; y < h; ++y) {
                const uchar* s = m_image.constScanLine(y);
                uchar* d = img.scanLine(y);
                for (int x = 0; x < w; ++x) {
                    const uchar bit = uchar(0x80u >> (x & 7));
                    if (s[x >> 3] & bit)
                        d[x >> 3] |= bit;
                    else
                        d[x >> 3] &= uchar(~bit);
                }
            }
        }
    }
    m_image = img;
    m_width = width;
    m_height = height;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    // An empty bitmap only records the format; a later resize creates its image in it.
    if (m_image.isNull())
        return;
    m_image = format == pf1bit ? ThresholdToMono(m_image) : MonoToRgb32(m_image);
}

TCanvas* TBitmap::Canvas()
{
    // Creating the canvas also changes later resizes, since NewAreaColor then follows its brush.
    if (!m_canvas)
        m_canvas = std::make_unique<TCanvas>(this);
    return m_canvas.get();
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= m_height || m_image.isNull())
        throw std::out_of_range("Scan line index out of range");
    // The non-const scanLine detaches shared pixels first, so writing does not alter a copy made
    // earlier. Fetch the pointer again after a resize, a format change or a copy of the bitmap.
    return m_image.scanLine(row);
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= m_height || m_image.isNull())
        throw std::out_of_range("Scan line index out of range");
    return m_image.constScanLine(row);
}

int TBitmap::ScanLineSize() const
{
    // Without an image the row size is computed from the width: 33 one-bit pixels round up to 64
    // bits, 8 bytes.
    if (m_image.isNull())
        return m_format == pf1bit ? ((m_width + 31) / 32) * 4 : m_width * 4;
    return int(m_image.bytesPerLine());
}

TColor TBitmap::GetPixel(int x, int y) const
{
    // FromRgb leaves the top byte clear, so no 24-bit pixel can be mistaken for this value.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_image.isNull())
        return 0xFFFFFFFFu;
    if (m_format == pf1bit)
        return (m_image.constScanLine(y)[x >> 3] & (0x80u >> (x & 7))) ? clWhite : clBlack;
    return FromRgb(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_image.isNull())
        return;
    if (m_format == pf1bit) {
        uchar& b = m_image.scanLine(y)[x >> 3];
        const uchar bit = uchar(0x80u >> (x & 7));
        b = NearestIsWhite(color) ? uchar(b | bit) : uchar(b & ~bit);
    } else {
        reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = ToRgb(color);
    }
}

void TBitmap::SetImage(const QImage& image)
{
    if (image.isNull()) {
        m_image = QImage();
        m_width = 0;
        m_height = 0;
        return;
    }
    // Going through RGB resolves the source's own colour table and bit order, so a table with
    // white at index 0 still ends up with black as 0.
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    const QImage rgb = ToRgb32(image);
    m_width = image.width();
    m_height = image.height();
    if (mono) {
        m_format = pf1bit;
        m_image = ThresholdToMono(rgb);
    } else {
        m_format = pf24bit;
        m_image = rgb;
        // ToRgb32 may return the caller's image itself, still sharing its pixels; this makes the
        // copy at once.
        m_image.detach();
    }
}
