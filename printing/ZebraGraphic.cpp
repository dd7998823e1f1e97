#include "printing/ZebraGraphic.h"

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the run of n times c at out; returns the characters written (at most n, so a
// compressed row never needs more room than its hexadecimal text).
inline int WriteRun(int n, char c, char* out)
{
    int k = 0;
    while (n >= 420) {
        out[k++] = 'z';
        out[k++] = 'Y';
        out[k++] = c;
        n -= 419;
    }
    if (n == 1) {
        out[k++] = c;
        return k;
    }
    const int twenties = n / 20;
    const int ones = n % 20;
    if (twenties > 0)
        out[k++] = char('g' + twenties - 1);
    if (ones > 0)
        out[k++] = char('G' + ones - 1);
    out[k++] = c;
    return k;
}

// Compresses length hexadecimal digits into out (room for length characters).
int CompressInto(const char* hex, int length, char* out)
{
    int k = 0;
    int i = 0;
    while (i < length) {
        const char c = hex[i];
        int j = i + 1;
        while (j < length && hex[j] == c)
            ++j;
        k += WriteRun(j - i, c, out + k);
        i = j;
    }
    return k;
}

// A row of a one-bit picture; inverted when its entry 0 is black. The fill bits of the
// last byte are made white: 1 before an inversion, 0 otherwise.
void MonoRowBits(const QImage& image, int y, bool invert, std::uint8_t* bits)
{
    const int bytesPerRow = (image.width() + 7) / 8;
    const int fillBits = 8 * bytesPerRow - image.width();
    const std::uint8_t fillMask = fillBits > 0 ? std::uint8_t((1u << fillBits) - 1) : 0;
    const uchar* line = image.constScanLine(y);
    for (int i = 0; i < bytesPerRow; ++i) {
        std::uint8_t b = line[i];
        if (i == bytesPerRow - 1) {
            if (invert)
                b |= fillMask;
            else
                b &= std::uint8_t(~fillMask);
        }
        bits[i] = invert ? std::uint8_t(~b) : b;
    }
}

// A colour pixel as it shows on a white label, by the same arithmetic as the painter's
// source-over drawing, so that the result is the one of painting the picture onto
// white first: a premultiplied pixel gets the white let through, 255 - alpha, added to
// every channel (nothing when opaque, all of it when transparent); a pixel of straight
// alpha is premultiplied first (qPremultiply: c * a / 255, rounded as the painter does).
// Each kind has a form for one pixel and, where SSE2 is there, one for eight (in two
// registers of four).
struct TOpaque {
    static QRgb OnWhite(QRgb p) { return p; }
#if defined(__SSE2__)
    static void OnWhite8(__m128i&, __m128i&) {}
#endif
};

struct TPremultiplied {
    static QRgb OnWhite(QRgb p) { return p + (255u - qAlpha(p)) * 0x01010101u; }
#if defined(__SSE2__)
    static __m128i OnWhite4(__m128i p)
    {
        const __m128i letThrough = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(p, 24));
        const __m128i twice = _mm_or_si128(letThrough, _mm_slli_epi32(letThrough, 8));
        return _mm_add_epi32(p, _mm_or_si128(twice, _mm_slli_epi32(twice, 16)));
    }
    static void OnWhite8(__m128i& first, __m128i& second)
    {
        first = OnWhite4(first);
        second = OnWhite4(second);
    }
#endif
};

struct TStraight {
    // The premultiplied channels never exceed alpha, so adding 255 - alpha cannot carry.
    static QRgb OnWhite(QRgb p) { return TPremultiplied::OnWhite(qPremultiply(p)); }
#if defined(__SSE2__)
    // Two pixels in 16-bit channels: c * a / 255 rounded, plus 255 - a (the alpha
    // channel comes out meaningless; nobody reads it).
    static __m128i OnWhite2(__m128i channels)
    {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xFF), 0xFF);
        __m128i t = _mm_mullo_epi16(channels, alpha);
        t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(0x80)), 8);
        return _mm_add_epi16(t, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
    }
    static __m128i OnWhite4(__m128i p)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(OnWhite2(_mm_unpacklo_epi8(p, zero)), OnWhite2(_mm_unpackhi_epi8(p, zero)));
    }
    static void OnWhite8(__m128i& first, __m128i& second)
    {
        // Most pictures are opaque or transparent over long stretches: those need no blending.
        const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
        const __m128i allOpaque = _mm_and_si128(_mm_and_si128(first, second), alphaBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(allOpaque, alphaBits)) == 0xFFFF)
            return;
        const __m128i anyAlpha = _mm_and_si128(_mm_or_si128(first, second), alphaBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(anyAlpha, _mm_setzero_si128())) == 0xFFFF) {
            first = second = _mm_set1_epi32(-1);
            return;
        }
        first = OnWhite4(first);
        second = OnWhite4(second);
    }
#endif
};

// Ink is a pixel nearer to black than to white (r + g + b <= 382).
inline std::uint32_t InkBit(QRgb p) { return NearestIsWhite(TColor(p & 0xFFFFFFu)) ? 0u : 1u; }

#if defined(__SSE2__)
// r + g + b of four pixels.
inline __m128i ChannelSums4(__m128i p)
{
    const __m128i blueRed = _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xFF));
    return _mm_add_epi32(_mm_madd_epi16(blueRed, _mm_set1_epi16(1)), green);
}

// The ink bits of eight pixels, the first pixel in the highest bit.
inline std::uint8_t InkByte8(__m128i first, __m128i second)
{
    // Bit order reversed: the first pixel goes to the highest bit.
    static constexpr auto kReversed = [] {
        std::array<std::uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (i & (1 << bit))
                    table[std::size_t(i)] |= std::uint8_t(0x80 >> bit);
        return table;
    }();
    const __m128i sums = _mm_packs_epi32(ChannelSums4(first), ChannelSums4(second));  // at most 765: no saturation
    const __m128i ink = _mm_cmplt_epi16(sums, _mm_set1_epi16(383));
    return kReversed[std::size_t(_mm_movemask_epi8(_mm_packs_epi16(ink, ink)) & 0xFF)];
}
#endif

// A row of a 32-bit colour picture, thresholded straight from its scan line; the
// bits after the last pixel stay 0 (white).
template <class Kind>
void ColourRowBits(const QImage& image, int y, bool /*invert*/, std::uint8_t* bits)
{
    const int width = image.width();
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= width; x += 8) {
        const __m128i* pixels = reinterpret_cast<const __m128i*>(line + x);
        __m128i first = _mm_loadu_si128(pixels);
        __m128i second = _mm_loadu_si128(pixels + 1);
        Kind::OnWhite8(first, second);
        *bits++ = InkByte8(first, second);
    }
#endif
    for (; x < width; x += 8) {
        std::uint32_t b = 0;
        for (int k = 0; k < 8; ++k)
            b = (b << 1) | (x + k < width ? InkBit(Kind::OnWhite(line[x + k])) : 0u);
        *bits++ = std::uint8_t(b);
    }
}

}  // namespace

TZebraGraphic::TZebraGraphic(const QString& name, const QImage* pImage)
{
    TV_ASSERT(pImage != nullptr, "pBitmap");
    m_name = name;
    if (pImage->isNull() || pImage->width() <= 0 || pImage->height() <= 0)
        return;
    switch (pImage->format()) {
    case QImage::Format_Mono:
        // Only the red value of entry 0 decides; a picture without a colour table has
        // no entry 0 and is taken as it is (1 bits black).
        EncodeRows(*pImage, pImage->colorCount() > 0 && qRed(pImage->color(0)) == 0, MonoRowBits);
        return;
    // The byte orders RGBA and ARGB differ only in where red and blue sit: the ink
    // rule adds the three colours and the blending treats each alike, so both take
    // the same path, straight from their scan lines.
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
        EncodeRows(*pImage, false, ColourRowBits<TOpaque>);
        return;
    case QImage::Format_ARGB32:
    case QImage::Format_RGBA8888:
        EncodeRows(*pImage, false, ColourRowBits<TStraight>);
        return;
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
        EncodeRows(*pImage, false, ColourRowBits<TPremultiplied>);
        return;
    default:
        break;
    }
    QImage mono;
    if (pImage->format() == QImage::Format_MonoLSB) {
        mono = pImage->convertToFormat(QImage::Format_Mono);
    } else {
        TBitmap bitmap;
        bitmap.SetImage(*pImage);
        bitmap.SetPixelFormat(pf1bit);
        mono = bitmap.Image();
    }
    EncodeRows(mono, mono.colorCount() > 0 && qRed(mono.color(0)) == 0, MonoRowBits);
}

TZebraGraphic::TZebraGraphic(const QString& name, TBitmap* pBitmap)
{
    TV_ASSERT(pBitmap != nullptr, "pBitmap");
    m_name = name;
    if (pBitmap->Empty())
        return;
    // A one-bit work bitmap holds black at index 0 (a 0 bit is ink): invert.
    pBitmap->SetPixelFormat(pf1bit);
    EncodeRows(pBitmap->Image(), true, MonoRowBits);
}

TZebraGraphic::~TZebraGraphic() = default;

void TZebraGraphic::EncodeRows(const QImage& image, bool invert, TRowBits rowBits)
{
    const int width = image.width();
    const int height = image.height();
    const int bytesPerRow = (width + 7) / 8;
    const int hexLength = bytesPerRow * 2;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(bytesPerRow));
    std::vector<char> hex(std::size_t(hexLength) + 1);
    m_rowStarts.clear();
    m_rowStarts.reserve(std::size_t(height));
    m_byteCount = 0;
    // A compressed row is never longer than its hexadecimal text: the rows are written
    // into a buffer of that worst case (only the pages written are ever touched) and
    // then copied once into a text of the exact size.
    const std::size_t worst = std::size_t(height) * std::size_t(hexLength + 2);
    std::unique_ptr<char[]> buffer(new char[worst]);
    std::size_t used = 0;
    for (int y = 0; y < height; ++y) {
        rowBits(image, y, invert, bits.data());
        for (int i = 0; i < bytesPerRow; ++i) {
            hex[std::size_t(i) * 2] = kHexDigits[bits[std::size_t(i)] >> 4];
            hex[std::size_t(i) * 2 + 1] = kHexDigits[bits[std::size_t(i)] & 0x0F];
        }
        m_byteCount += bytesPerRow;
        m_rowStarts.push_back(int(used));
        char* out = buffer.get() + used;
        const int n = CompressInto(hex.data(), hexLength, out);
        out[n] = '\r';
        out[n + 1] = '\n';
        used += std::size_t(n) + 2;
    }
    m_encoded = QByteArray(buffer.get(), qsizetype(used));
    m_bytesPerRow = bytesPerRow;
}

void TZebraGraphic::CompressRow(const char* hex, int length, QByteArray& out)
{
    const qsizetype at = out.size();
    out.resize(at + length);
    const int n = CompressInto(hex, length, out.data() + at);
    out.truncate(at + n);
}

QByteArray TZebraGraphic::GetRow(int row) const
{
    const std::size_t r = std::size_t(row);
    const int start = m_rowStarts.at(r);
    const int end = (r + 1 < m_rowStarts.size() ? m_rowStarts[r + 1] : int(m_encoded.size())) - 2;
    return m_encoded.mid(start, end - start);
}

QByteArray TZebraGraphic::GetEncodedText(bool withLineEnds) const
{
    if (withLineEnds)
        return m_encoded;
    QByteArray text;
    text.reserve(m_encoded.size());
    for (int r = 0; r < GetRowCount(); ++r)
        text.append(GetRow(r));
    return text;
}
