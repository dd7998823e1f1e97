/*
 * Decodes a run-length coded hexadecimal graphic into bytes and turns the result into an image or
 * a bitmap file. Begin reads name and sizes from the header, Take is then fed one character at a
 * time and passes digits through PutDigit, and Finish hands out the graphic and clears the decoder
 * for the next. Damage is only noted in the error flag, so what was decoded so far stays available
 * for viewing.
 */
#include "SimGraphic.h"

#include <QList>

namespace printersim {

namespace {

// A download larger than this is taken as damaged (no buffer is made for it up front).
constexpr qint64 kMaxGraphicBytes = 64LL * 1024 * 1024;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// A remainder that fills no whole row is not drawn: 10 bytes at 4 per row give 2 rows. Bytes are
// copied row by row because QImage pads its scan lines to 32 bits.
QImage TGraphic::ToImage() const
{
    const int rows = Rows();
    if (rows <= 0)
        return QImage();
    QImage image(bytesPerRow * 8, rows, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < rows; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < bytesPerRow; ++x) {
            const qsizetype at = qsizetype(y) * bytesPerRow + x;
            line[x] = at < data.size() ? uchar(data[at]) : 0;
        }
    }
    return image;
}

QByteArray TGraphic::ToPbm() const
{
    const int rows = Rows();
    QByteArray out = "P4\n" + QByteArray::number(bytesPerRow * 8) + ' ' + QByteArray::number(rows) + '\n';
    // P4 also uses 1 for black, so the bytes go out unchanged; missing ones are written as white.
    for (qsizetype i = 0; i < qsizetype(rows) * bytesPerRow; ++i)
        out += i < data.size() ? data[i] : '\0';
    return out;
}

void TGraphicDecoder::Begin(const QByteArray& header)
{
    m_graphic = TGraphic();
    m_digits = 0;
    m_repeat = 0;
    m_high = -1;
    const QList<QByteArray> parts = header.split(',');
    bool okTotal = false, okRow = false;
    m_graphic.name = QString::fromLatin1(parts.value(0).trimmed());
    const qint64 total = parts.value(1).trimmed().toLongLong(&okTotal);
    const int row = parts.value(2).trimmed().toInt(&okRow);
    // After a bad header both sizes stay 0, so Complete is true at once and no data is awaited.
    if (parts.size() != 3 || !okTotal || !okRow || total < 0 || total > kMaxGraphicBytes || row <= 0) {
        m_graphic.error = true;
        return;
    }
    m_graphic.totalBytes = int(total);
    m_graphic.bytesPerRow = row;
}

void TGraphicDecoder::PutDigit(int value, int count)
{
    for (int i = 0; i < count; ++i) {
        if (Complete()) {
            m_graphic.error = true;  // runs past t
            return;
        }
        ++m_digits;
        // Digits pair up across runs, so a run of odd length leaves its last digit waiting as the
        // high half of the next byte.
        if (m_high < 0) {
            m_high = value;
        } else {
            m_graphic.data.append(char((m_high << 4) | value));
            m_high = -1;
        }
    }
}

void TGraphicDecoder::Take(char c)
{
    if (c == '\r' || c == '\n')
        return;
    // Run-length letters add up until a digit comes: "hJ8" is 40 + 4, so 44 digits of 8 or 22
    // bytes of 0x88.
    if (c >= 'G' && c <= 'Y') {
        m_repeat += c - 'G' + 1;
        return;
    }
    if (c >= 'g' && c <= 'z') {
        m_repeat += (c - 'g' + 1) * 20;
        return;
    }
    const int value = HexValue(c);
    if (value < 0 || Complete()) {
        m_graphic.error = true;
        m_repeat = 0;
        return;
    }
    PutDigit(value, m_repeat > 0 ? m_repeat : 1);
    m_repeat = 0;
}

TGraphic TGraphicDecoder::Finish()
{
    // A run-length letter that no digit followed counts as damage too.
    if (!Complete() || m_repeat != 0)
        m_graphic.error = true;
    TGraphic done = m_graphic;
    m_graphic = TGraphic();
    m_digits = 0;
    m_repeat = 0;
    m_high = -1;
    return done;
}

}  // namespace printersim
