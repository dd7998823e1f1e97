/*
 * Builds small test images and encodes them as file bytes in memory. Qt's own writers serve the
 * formats Qt can write, while PCX, DCX, TGA, WMF and EPS are put together byte by byte with the
 * little-endian helpers below. Palette kinds first collect the image's colours and then store each
 * pixel as an index into that list. Finished byte arrays can be nested: Dcx joins whole pages and
 * Eps wraps a preview. Art and FromArt convert between images and rows of text, so pixels can be
 * compared as strings. No state is kept between calls.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace imgfix {

namespace {

// Low byte first, and only the low 16 bits of v survive: 0x7C00 is written as 00 7C.
void PutU16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void PutU32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Overwrites four bytes in place, so a header can be laid out with zeros first and its offsets
// filled in once they are known. The bytes at pos must already exist.
void SetU32(QByteArray& b, int pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// PCX run-length coding of one line of bytes.
void PcxEncodeLine(QByteArray& out, const std::vector<uint8_t>& line)
{
    size_t i = 0;
    while (i < line.size()) {
        size_t n = 1;
        // The count shares its byte with the two marker bits, which leaves six bits and a longest
        // run of 63.
        while (i + n < line.size() && line[i + n] == line[i] && n < 63)
            ++n;
        // A lone byte with both top bits set would be read as a run count, so it is written as a
        // run of one: 0xC5 becomes C1 C5.
        if (n > 1 || (line[i] & 0xC0) == 0xC0) {
            out.append(char(0xC0 | n));
            out.append(char(line[i]));
        } else {
            out.append(char(line[i]));
        }
        i += n;
    }
}

// Lists distinct colours in order of first appearance, row by row, then pads with black to exactly
// max entries because the palettes written from it have a fixed size. ColourSample gives white 0,
// blue 1, black 2, red 3. Alpha is forced to opaque here and in IndexOf, so colours that differ
// only in alpha share an entry.
std::vector<QRgb> Colours(const QImage& rgb, size_t max)
{
    std::vector<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y) | 0xFF000000u;
            if (std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    }
    if (colours.size() > max)
        throw std::runtime_error("too many colours for the PCX palette");
    colours.resize(max, qRgb(0, 0, 0));
    return colours;
}

// A colour missing from the list yields the list's size, which is no valid index, so look up only
// colours of the image the list was built from.
int IndexOf(const std::vector<QRgb>& colours, QRgb c)
{
    return int(std::find(colours.begin(), colours.end(), c | 0xFF000000u) - colours.begin());
}

}  // namespace

std::vector<std::string> Art(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is masked off, so only exact black and exact white get their own characters;
            // any other colour shows as '?'.
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            row += c == 0 ? '#' : c == 0xFFFFFF ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The first row sets the width, so later rows must be at least that long. Every character except
// '#' becomes white, and no rows give an empty image.
QImage FromArt(const std::vector<std::string>& rows)
{
    const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
    QImage image(w, h, QImage::Format_Mono);
    // setPixel on a one-bit image takes a table index, not a colour, so this order is what makes 0
    // black and 1 white.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rows[size_t(y)][size_t(x)] == '#' ? 0 : 1);
    return image;
}

// The shapes are placed off centre and differ in colour, so a mirrored, upside-down or
// channel-swapped result differs from the original.
QImage ColourSample()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    for (int y = 4; y < 6; ++y)
        for (int x = 7; x < 10; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 0; y < 8; ++y)
        image.setPixel(11, y, qRgb(0, 0, 255));
    return image;
}

QByteArray QtBytes(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer at Qt's default.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("Qt could not write the fixture: " + writer.errorString().toStdString());
    return bytes;
}

QByteArray Pcx(const QImage& image, PcxKind kind)
{
    const int w = image.width(), h = image.height();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int bits = 8, planes = 1;
    switch (kind) {
    case PcxKind::Mono: bits = 1; planes = 1; break;
    case PcxKind::Planar16: bits = 1; planes = 4; break;
    case PcxKind::Palette256: bits = 8; planes = 1; break;
    case PcxKind::Rgb24: bits = 8; planes = 3; break;
    }
    // Bytes for one plane of one row, rounded up to whole bytes: 17 one-bit pixels need 3 bytes,
    // which the next line makes 4.
    int bytesPerLine = (w * bits + 7) / 8;
    bytesPerLine += bytesPerLine % 2;  // even, as the format asks
    std::vector<QRgb> palette;
    if (kind == PcxKind::Planar16)
        palette = Colours(rgb, 16);
    else if (kind == PcxKind::Palette256)
        palette = Colours(rgb, 256);

    QByteArray b;
    b.append(char(0x0A));
    b.append(char(5));
    b.append(char(1));
    b.append(char(bits));
    PutU16(b, 0);
    PutU16(b, 0);
    // The window's corners are inclusive, so the last column and row are stored, not the width and
    // height.
    PutU16(b, w - 1);
    PutU16(b, h - 1);
    PutU16(b, 72);
    PutU16(b, 72);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = kind == PcxKind::Planar16 ? palette[size_t(i)] : qRgb(0, 0, 0);
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    b.append(char(0));
    b.append(char(planes));
    PutU16(b, bytesPerLine);
    PutU16(b, 1);
    // Filler that brings the header to its fixed 128 bytes, after which the pixel data starts.
    b.append(QByteArray(58, 0));

    for (int y = 0; y < h; ++y) {
        // One row holds all its planes one after another, each bytesPerLine long. Starting from
        // zero keeps the padding defined and lets the one-bit kinds only set bits.
        std::vector<uint8_t> line(size_t(bytesPerLine) * planes, 0);
        for (int x = 0; x < w; ++x) {
            const QRgb c = rgb.pixel(x, y);
            switch (kind) {
            case PcxKind::Mono:
                if (qGray(c) >= 128)
                    line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                break;
            case PcxKind::Planar16: {
                const int index = IndexOf(palette, c);
                for (int p = 0; p < 4; ++p) {
                    // Each bit of the index goes to its own plane: index 5 sets the pixel's bit in
                    // planes 0 and 2. The leftmost pixel is the top bit of its byte.
                    if (index & (1 << p))
                        line[size_t(p * bytesPerLine + x / 8)] |= uint8_t(0x80 >> (x % 8));
                }
                break;
            }
            case PcxKind::Palette256:
                line[size_t(x)] = uint8_t(IndexOf(palette, c));
                break;
            case PcxKind::Rgb24:
                line[size_t(x)] = uint8_t(qRed(c));
                line[size_t(bytesPerLine + x)] = uint8_t(qGreen(c));
                line[size_t(2 * bytesPerLine + x)] = uint8_t(qBlue(c));
                break;
            }
        }
        PcxEncodeLine(b, line);
    }
    // The 256-colour palette sits at the very end, as a marker byte and 768 bytes. Readers find it
    // by counting back from the end, so nothing may follow it.
    if (kind == PcxKind::Palette256) {
        b.append(char(0x0C));
        for (QRgb c : palette) {
            b.append(char(qRed(c)));
            b.append(char(qGreen(c)));
            b.append(char(qBlue(c)));
        }
    }
    return b;
}

QByteArray Dcx(const std::vector<QByteArray>& pages)
{
    QByteArray b;
    PutU32(b, 987654321u);
    // The first page starts after the magic number, one offset per page and the closing zero: with
    // two pages that is 4 + 4 * 3 = 16.
    quint32 offset = quint32(4 + 4 * (pages.size() + 1));
    for (const QByteArray& page : pages) {
        PutU32(b, offset);
        offset += quint32(page.size());
    }
    PutU32(b, 0);
    for (const QByteArray& page : pages)
        b.append(page);
    return b;
}

QByteArray Tga(const QImage& image, int type, int bits, bool topDown)
{
    const int w = image.width(), h = image.height();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Run-length types are the plain types plus 8, so 10 is handled as 2 for the pixel layout,
    // while the header keeps the original type.
    const int kind = type > 8 ? type - 8 : type;
    std::vector<QRgb> palette;
    if (kind == 1)
        palette = Colours(argb, 256);
    QByteArray b;
    // The id text "abc" follows the 18-byte header, so a reader that ignores this length starts
    // three bytes too early.
    b.append(char(3));  // three bytes of image id
    b.append(char(kind == 1 ? 1 : 0));
    b.append(char(type));
    PutU16(b, 0);
    PutU16(b, kind == 1 ? 256 : 0);
    b.append(char(kind == 1 ? 24 : 0));
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, w);
    PutU16(b, h);
    // Written as passed in. Palette and grey pixels take one byte each, so types 1, 3, 9 and 11
    // need bits to be 8.
    b.append(char(bits));
    b.append(char((topDown ? 0x20 : 0) | (bits == 32 ? 8 : 0)));
    b.append("abc", 3);
    for (QRgb c : palette) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
    }
    auto pixel = [&](QRgb c) {
        QByteArray p;
        if (kind == 1) {
            p.append(char(IndexOf(palette, c)));
        } else if (kind == 3) {
            p.append(char(qGray(c)));
        } else if (bits == 16) {
            // Five bits per channel with red on top: pure red becomes 31 << 10, or 0x7C00.
            const int v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
            PutU16(p, v);
        } else {
            p.append(char(qBlue(c)));
            p.append(char(qGreen(c)));
            p.append(char(qRed(c)));
            if (bits == 32)
                p.append(char(qAlpha(c)));
        }
        return p;
    };
    std::vector<QByteArray> pixels;
    for (int row = 0; row < h; ++row) {
        // Without topDown the bottom row of the image is stored first.
        const int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x)
            pixels.push_back(pixel(argb.pixel(x, y)));
    }
    if (type < 9) {
        for (const QByteArray& p : pixels)
            b.append(p);
        return b;
    }
    // Run-length packets; runs may cross row ends, as the format allows.
    size_t i = 0;
    while (i < pixels.size()) {
        size_t n = 1;
        while (i + n < pixels.size() && pixels[i + n] == pixels[i] && n < 128)
            ++n;
        if (n > 1) {
            // The top bit marks a run and the low seven bits hold the count minus one, so 128
            // pixels fit and a run of 5 gives 0x84.
            b.append(char(0x80 | (n - 1)));
            b.append(pixels[i]);
            i += n;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops before the next equal pair, leaving that pair to a run. A A B C C
        // becomes 81 A, 00 B, 81 C.
        while (i + raw < pixels.size() && raw < 128 && !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
            ++raw;
        b.append(char(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            b.append(pixels[i + k]);
        i += raw;
    }
    return b;
}

QByteArray Wmf(int width, int height, int unitsPerInch, const std::vector<WmfRect>& blackRects)
{
    QByteArray records;
    int maxRecord = 0;
    auto record = [&](int function, const std::vector<int>& params) {
        // Sizes count 16-bit words: two for the size itself, one for the function, then the
        // parameters. A rectangle is 7 words; the pen, with 8, is the largest.
        const int words = 3 + int(params.size());
        maxRecord = std::max(maxRecord, words);
        PutU32(records, quint32(words));
        PutU16(records, function);
        for (int p : params)
            PutU16(records, p & 0xFFFF);
    };
    record(0x020B, {0, 0});                                      // window origin (y, x)
    record(0x020C, {height, width});                             // window extent (y, x)
    // Objects are numbered by creation order, so this brush is 0, the pen 1 and the black brush 2.
    // The select records below rely on that, and the header's object count of 3 must match.
    record(0x02FC, {0, 0xFFFF, 0x00FF, 0});                      // white solid brush
    record(0x02FA, {5, 0, 0, 0, 0});                             // null pen
    record(0x02FC, {0, 0, 0, 0});                                // black solid brush
    record(0x012D, {0});
    record(0x012D, {1});
    record(0x041B, {height, width, 0, 0});                       // white background
    record(0x012D, {2});
    // Parameters are stored last to first, hence bottom and right before top and left.
    for (const WmfRect& r : blackRects)
        record(0x041B, {r.bottom, r.right, r.top, r.left});
    record(0x0000, {});

    QByteArray placeable;
    PutU32(placeable, 0x9AC6CDD7u);
    PutU16(placeable, 0);
    PutU16(placeable, 0);
    PutU16(placeable, 0);
    PutU16(placeable, width);
    PutU16(placeable, height);
    PutU16(placeable, unitsPerInch);
    PutU32(placeable, 0);
    int checksum = 0;
    // XOR of the ten words written so far; it has to run before the checksum itself is appended.
    for (int i = 0; i < placeable.size(); i += 2)
        checksum ^= uint8_t(placeable[i]) | (uint8_t(placeable[i + 1]) << 8);
    PutU16(placeable, checksum);

    QByteArray header;
    PutU16(header, 1);
    PutU16(header, 9);
    PutU16(header, 0x0300);
    // Total length in words, counting this 18-byte header and the records but not the placeable
    // part in front.
    PutU32(header, quint32((18 + records.size()) / 2));
    PutU16(header, 3);
    PutU32(header, quint32(maxRecord));
    PutU16(header, 0);
    return placeable + header + records;
}

QByteArray Eps(const QByteArray& preview, bool tiff)
{
    const QByteArray ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnewpath 0 0 moveto 10 10 lineto stroke\n";
    QByteArray b;
    PutU32(b, 0xC6D3D0C5u);
    // Three offset and length pairs, for the PostScript, the metafile and the TIFF. The pair for
    // the preview kind not used stays zero.
    for (int i = 0; i < 6; ++i)
        PutU32(b, 0);
    PutU16(b, 0xFFFF);
    // The header is complete at 30 bytes, so b.size() is where the PostScript will begin. Each
    // offset must be taken before its data is appended.
    SetU32(b, 4, quint32(b.size()));
    SetU32(b, 8, quint32(ps.size()));
    b.append(ps);
    SetU32(b, tiff ? 20 : 12, quint32(b.size()));
    SetU32(b, tiff ? 24 : 16, quint32(preview.size()));
    b.append(preview);
    return b;
}

}  // namespace imgfix
