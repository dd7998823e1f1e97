#include "printing/ZebraGraphic.h"

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

}  // namespace

TZebraGraphic::TZebraGraphic(const QString& name, const QImage* pImage)
{
    TV_ASSERT(pImage != nullptr, "pBitmap");
    m_name = name;
    if (pImage->isNull() || pImage->width() <= 0 || pImage->height() <= 0)
        return;
    QImage mono;
    if (pImage->format() == QImage::Format_Mono) {
        mono = *pImage;
    } else if (pImage->format() == QImage::Format_MonoLSB) {
        mono = pImage->convertToFormat(QImage::Format_Mono);
    } else {
        TBitmap bitmap;
        bitmap.SetImage(*pImage);
        bitmap.SetPixelFormat(pf1bit);
        mono = bitmap.Image();
    }
    // Only the red value of entry 0 decides; a picture without a colour table has no
    // entry 0 and is taken as it is (1 bits black).
    const bool invert = mono.colorCount() > 0 && qRed(mono.color(0)) == 0;
    EncodeRows(mono, invert);
}

TZebraGraphic::TZebraGraphic(const QString& name, TBitmap* pBitmap)
{
    TV_ASSERT(pBitmap != nullptr, "pBitmap");
    m_name = name;
    if (pBitmap->Empty())
        return;
    // A one-bit work bitmap holds black at index 0 (a 0 bit is ink): invert.
    pBitmap->SetPixelFormat(pf1bit);
    EncodeRows(pBitmap->Image(), true);
}

TZebraGraphic::~TZebraGraphic() = default;

void TZebraGraphic::EncodeRows(const QImage& mono, bool invert)
{
    const int width = mono.width();
    const int height = mono.height();
    const int bytesPerRow = std::min<int>(int(mono.bytesPerLine()), (width + 7) / 8);
    const int fillBits = 8 * bytesPerRow - width;
    // The fill bits of the last byte are made white: 1 before an inversion, 0 otherwise.
    const std::uint8_t fillMask = fillBits > 0 ? std::uint8_t((1u << fillBits) - 1) : 0;
    const int hexLength = bytesPerRow * 2;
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
        const uchar* line = mono.constScanLine(y);
        for (int i = 0; i < bytesPerRow; ++i) {
            std::uint8_t b = line[i];
            if (i == bytesPerRow - 1) {
                if (invert)
                    b |= fillMask;
                else
                    b &= std::uint8_t(~fillMask);
            }
            if (invert)
                b = std::uint8_t(~b);
            hex[std::size_t(i) * 2] = kHexDigits[b >> 4];
            hex[std::size_t(i) * 2 + 1] = kHexDigits[b & 0x0F];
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
