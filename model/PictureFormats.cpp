#include "model/PictureFormats.h"

#include <QBuffer>
#include <QImageReader>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tvpicture {

namespace {

using Bytes = const unsigned char*;

quint16 LeU16(Bytes d, qsizetype pos) { return quint16(d[pos] | (d[pos + 1] << 8)); }
quint32 LeU32(Bytes d, qsizetype pos)
{
    return quint32(d[pos]) | (quint32(d[pos + 1]) << 8) | (quint32(d[pos + 2]) << 16) | (quint32(d[pos + 3]) << 24);
}

bool Fail(QString& reason, const char* text)
{
    reason = QString::fromLatin1(text);
    return false;
}

bool SizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

QVector<QRgb> BlackWhiteTable() { return {qRgb(0, 0, 0), qRgb(255, 255, 255)}; }

// ---------------------------------------------------------------------------------
// PCX

// The 16 colours a PCX file without its own header palette means.
constexpr std::array<QRgb, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

bool ReadPcxPage(Bytes d, qsizetype size, QImage& picture, QString& reason)
{
    if (size < 128)
        return Fail(reason, "too short for a PCX header");
    if (d[0] != 0x0A)
        return Fail(reason, "not a PCX file");
    const int version = d[1];
    const int encoding = d[2];
    const int bits = d[3];
    const int xmin = LeU16(d, 4), ymin = LeU16(d, 6), xmax = LeU16(d, 8), ymax = LeU16(d, 10);
    const int planes = d[65];
    const int bytesPerLine = LeU16(d, 66);
    if (encoding > 1)
        return Fail(reason, "unknown PCX encoding");
    if (xmax < xmin || ymax < ymin)
        return Fail(reason, "invalid picture size");
    const qint64 width = qint64(xmax) - xmin + 1;
    const qint64 height = qint64(ymax) - ymin + 1;
    const bool supported = (bits == 1 && planes >= 1 && planes <= 4) || (bits == 2 && planes == 1)
                           || (bits == 4 && planes == 1) || (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!supported)
        return Fail(reason, "unsupported PCX colour depth");
    if (!SizeAllowed(width, height))
        return Fail(reason, "picture too large");
    if (qint64(bytesPerLine) * 8 < width * bits)
        return Fail(reason, "PCX line too short for the picture width");
    const qint64 lineBytes = qint64(bytesPerLine) * planes;
    const qint64 total = lineBytes * height;
    if (total > 8 * kMaxPixels)
        return Fail(reason, "picture too large");
    // Before anything is made: the file must be able to hold the declared picture. A
    // run stands for at most 63 bytes and takes at least one, so a header alone cannot
    // make this reader allocate more than 63 times what follows it.
    const qint64 minimumData = encoding == 1 ? (total + 62) / 63 : total;
    if (size - 128 < minimumData)
        return Fail(reason, "picture data ends early");

    // The run-length stream may carry a run over the end of a line, so the whole
    // picture is unpacked in one go.
    std::vector<unsigned char> data(size_t(total), 0);
    qsizetype pos = 128;
    qint64 out = 0;
    if (encoding == 1) {
        while (out < total) {
            if (pos >= size)
                return Fail(reason, "picture data ends early");
            const unsigned char b = d[pos++];
            if ((b & 0xC0) == 0xC0) {
                if (pos >= size)
                    return Fail(reason, "picture data ends early");
                const qint64 n = std::min<qint64>(b & 0x3F, total - out);
                std::memset(data.data() + out, d[pos++], size_t(n));
                out += n;
            } else {
                data[size_t(out++)] = b;
            }
        }
    } else {
        std::memcpy(data.data(), d + 128, size_t(total));
    }

    const int w = int(width), h = int(height);
    if (bits == 1 && planes == 1) {
        QImage image(w, h, QImage::Format_Mono);
        if (image.isNull())
            return Fail(reason, "out of memory");
        image.setColorTable(BlackWhiteTable());
        const int n = (w + 7) / 8;
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), data.data() + qint64(y) * lineBytes, size_t(n));
        picture = image;
        return true;
    }

    QImage image(w, h, planes == 4 && bits == 8 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return Fail(reason, "out of memory");
    if (bits == 8 && planes >= 3) {
        for (int y = 0; y < h; ++y) {
            const unsigned char* line = data.data() + qint64(y) * lineBytes;
            auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = planes == 4 ? line[x + 3 * bytesPerLine] : 255;
                px[x] = qRgba(line[x], line[x + bytesPerLine], line[x + 2 * bytesPerLine], a);
            }
        }
        picture = image;
        return true;
    }

    std::array<QRgb, 256> palette{};
    if (bits == 8) {
        // A 256-colour palette follows the picture data behind the marker byte 12;
        // without it the values are grey levels.
        const bool hasPalette = size >= 128 + 769 && d[size - 769] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            palette[size_t(i)] = hasPalette ? qRgb(d[size - 768 + 3 * i], d[size - 767 + 3 * i], d[size - 766 + 3 * i])
                                            : qRgb(i, i, i);
        }
    } else {
        bool empty = true;
        for (int i = 16; i < 64; ++i)
            empty = empty && d[i] == 0;
        for (int i = 0; i < 16; ++i) {
            palette[size_t(i)] = (version == 3 || empty) ? kEgaPalette[size_t(i)]
                                                         : qRgb(d[16 + 3 * i], d[17 + 3 * i], d[18 + 3 * i]);
        }
    }
    for (int y = 0; y < h; ++y) {
        const unsigned char* line = data.data() + qint64(y) * lineBytes;
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int index = 0;
            if (bits == 8) {
                index = line[x];
            } else if (bits == 4) {
                index = (line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
            } else if (bits == 2) {
                index = (line[x / 4] >> (6 - 2 * (x % 4))) & 0x03;
            } else {
                // Bit planes: plane p gives bit p of the colour index.
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
            }
            px[x] = palette[size_t(index)];
        }
    }
    picture = image;
    return true;
}

// ---------------------------------------------------------------------------------
// TGA

QRgb TgaColor(Bytes p, int bits, bool useAlpha)
{
    switch (bits) {
    case 8:
        return qRgb(p[0], p[0], p[0]);
    case 15:
    case 16: {
        const int v = p[0] | (p[1] << 8);
        const int r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
        return qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    case 24:
        return qRgb(p[2], p[1], p[0]);
    default:
        return qRgba(p[2], p[1], p[0], useAlpha ? p[3] : 255);
    }
}

}  // namespace

bool ReadPcx(const QByteArray& bytes, QImage& picture, QString& reason)
{
    QImage image;
    if (!ReadPcxPage(reinterpret_cast<Bytes>(bytes.constData()), bytes.size(), image, reason))
        return false;
    picture = Normalize(image);
    return true;
}

bool ReadDcx(const QByteArray& bytes, QImage& picture, QString& reason)
{
    auto d = reinterpret_cast<Bytes>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 8 || LeU32(d, 0) != 987654321u)
        return Fail(reason, "not a DCX file");
    const quint32 first = LeU32(d, 4);
    if (first == 0)
        return Fail(reason, "DCX file without pages");
    if (first < 8 || first >= quint64(size))
        return Fail(reason, "invalid DCX page offset");
    qsizetype end = size;
    if (size >= 12) {
        const quint32 second = LeU32(d, 8);
        if (second > first && second <= quint64(size))
            end = qsizetype(second);
    }
    QImage image;
    if (!ReadPcxPage(d + first, end - qsizetype(first), image, reason))
        return false;
    picture = Normalize(image);
    return true;
}

bool ReadTga(const QByteArray& bytes, QImage& picture, QString& reason)
{
    auto d = reinterpret_cast<Bytes>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 18)
        return Fail(reason, "too short for a TGA header");
    const int idLength = d[0];
    const int mapType = d[1];
    const int type = d[2];
    const int mapFirst = LeU16(d, 3);
    const int mapLength = LeU16(d, 5);
    const int mapBits = d[7];
    const int width = LeU16(d, 12);
    const int height = LeU16(d, 14);
    const int bits = d[16];
    const int descriptor = d[17];
    const bool rle = type >= 9;
    const int kind = rle ? type - 8 : type;  // 1 colour map, 2 true colour, 3 grey
    if (kind < 1 || kind > 3 || mapType > 1)
        return Fail(reason, "unsupported TGA picture type");
    const bool bitsOk = (kind == 1 && bits == 8 && mapType == 1) || (kind == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32))
                        || (kind == 3 && bits == 8);
    if (!bitsOk)
        return Fail(reason, "unsupported TGA colour depth");
    if (!SizeAllowed(width, height))
        return Fail(reason, "invalid picture size");
    const int pixelBytes = (bits + 7) / 8;
    qsizetype pos = 18 + idLength;

    std::vector<QRgb> map;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return Fail(reason, "unsupported TGA colour map");
        const int entryBytes = (mapBits + 7) / 8;
        if (pos + qsizetype(mapLength) * entryBytes > size)
            return Fail(reason, "picture data ends early");
        if (kind == 1) {
            map.assign(256, qRgb(0, 0, 0));
            for (int i = 0; i < mapLength; ++i) {
                const int index = mapFirst + i;
                if (index < 256)
                    map[size_t(index)] = TgaColor(d + pos + qsizetype(i) * entryBytes, mapBits, true);
            }
        }
        pos += qsizetype(mapLength) * entryBytes;
    }

    // Before the picture is made: the file must be able to hold it. A packet of the
    // run-length form stands for at most 128 pixels and takes a header byte and at
    // least one pixel.
    const qint64 count = qint64(width) * height;
    const qint64 minimumData = rle ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
    if (size - pos < minimumData)
        return Fail(reason, "picture data ends early");

    const bool useAlpha = bits == 32 && (descriptor & 0x0F) != 0;
    QImage image(width, height, useAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return Fail(reason, "out of memory");
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    auto color = [&](Bytes p) {
        if (kind == 1)
            return map[p[0]];
        return TgaColor(p, bits, useAlpha);
    };
    auto put = [&](qint64 index, QRgb c) {
        const int row = int(index / width), col = int(index % width);
        const int y = topDown ? row : height - 1 - row;
        const int x = rightToLeft ? width - 1 - col : col;
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = c;
    };
    qint64 done = 0;
    if (!rle) {
        if (pos + count * pixelBytes > size)
            return Fail(reason, "picture data ends early");
        for (; done < count; ++done, pos += pixelBytes)
            put(done, color(d + pos));
    } else {
        while (done < count) {
            if (pos >= size)
                return Fail(reason, "picture data ends early");
            const int header = d[pos++];
            const qint64 n = std::min<qint64>((header & 0x7F) + 1, count - done);
            if (header & 0x80) {
                if (pos + pixelBytes > size)
                    return Fail(reason, "picture data ends early");
                const QRgb c = color(d + pos);
                pos += pixelBytes;
                for (qint64 i = 0; i < n; ++i)
                    put(done++, c);
            } else {
                if (pos + n * pixelBytes > size)
                    return Fail(reason, "picture data ends early");
                for (qint64 i = 0; i < n; ++i, pos += pixelBytes)
                    put(done++, color(d + pos));
            }
        }
    }
    picture = Normalize(image);
    return true;
}

namespace {

int CollectBytes(void* context, char* buffer, int length)
{
    static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

struct WmfApi {
    wmfAPI* api = nullptr;
    ~WmfApi()
    {
        if (api)
            wmf_api_destroy(api);
    }
};

}  // namespace

bool ReadWmf(const QByteArray& bytes, QImage& picture, QString& reason)
{
    // libwmf draws into its own raster image and hands it out as PNG: the raster
    // image itself cannot be freed through the library's interface, the PNG path
    // frees everything it made.
    WmfApi wmf;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&wmf.api, flags, &options) != wmf_E_None || !wmf.api)
        return Fail(reason, "metafile library could not start");
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    if (data.empty() || wmf_mem_open(wmf.api, data.data(), long(data.size())) != wmf_E_None)
        return Fail(reason, "not a metafile");
    wmfD_Rect bbox{};
    if (wmf_scan(wmf.api, 0, &bbox) != wmf_E_None)
        return Fail(reason, "damaged metafile");
    double resolution = 96.0;
    unsigned int w = 0, h = 0;
    if (wmf_display_size(wmf.api, &w, &h, resolution, resolution) != wmf_E_None || w == 0 || h == 0)
        return Fail(reason, "metafile without a size");
    if (w > 16384 || h > 16384 || qint64(w) * h > kMaxPixels) {
        // A huge declared size is drawn smaller rather than refused.
        const double scale = std::min({16384.0 / w, 16384.0 / h, std::sqrt(double(kMaxPixels) / (double(w) * h))});
        resolution *= scale;
        if (wmf_display_size(wmf.api, &w, &h, resolution, resolution) != wmf_E_None || w == 0 || h == 0)
            return Fail(reason, "metafile without a size");
    }
    wmf_gd_t* device = WMF_GD_GetData(wmf.api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG))
        return Fail(reason, "metafile library without PNG output");
    QByteArray png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = CollectBytes;
    device->width = w;
    device->height = h;
    device->bbox = bbox;
    if (wmf_play(wmf.api, 0, &bbox) != wmf_E_None || png.isEmpty())
        return Fail(reason, "damaged metafile");
    QImage image;
    if (!image.loadFromData(png, "png"))
        return Fail(reason, "metafile could not be drawn");
    picture = Normalize(image);
    return true;
}

bool ReadEpsPreview(const QByteArray& bytes, QImage& picture, QString& reason)
{
    auto d = reinterpret_cast<Bytes>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size >= 4 && std::memcmp(d, "%!PS", 4) == 0)
        return Fail(reason, "EPS file without a preview picture");
    if (size < 30 || LeU32(d, 0) != 0xC6D3D0C5u)
        return Fail(reason, "not an EPS file");
    const quint64 wmfOffset = LeU32(d, 12), wmfLength = LeU32(d, 16);
    const quint64 tiffOffset = LeU32(d, 20), tiffLength = LeU32(d, 24);
    auto inside = [&](quint64 offset, quint64 length) {
        return length > 0 && offset >= 30 && offset + length <= quint64(size);
    };
    if (inside(tiffOffset, tiffLength))
        return ReadWithQt(bytes.mid(qsizetype(tiffOffset), qsizetype(tiffLength)), "tiff", picture, reason);
    if (inside(wmfOffset, wmfLength))
        return ReadWmf(bytes.mid(qsizetype(wmfOffset), qsizetype(wmfLength)), picture, reason);
    if (tiffLength > 0 || wmfLength > 0)
        return Fail(reason, "EPS preview lies outside the file");
    return Fail(reason, "EPS file without a preview picture");
}

namespace {

// A buffer that remembers whether a reader ever asked for more than was left. Qt's
// readers of exact-size records (BMP, ICO, PPM, TIFF, PNG) do that only for a file
// whose data ends early, and some of them then return the picture anyway, with the
// rest of its pixels never written.
class TEndWatchingBuffer : public QBuffer {
public:
    bool RanShort() const { return m_ranShort; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = QBuffer::readData(data, maxSize);
        if (n < maxSize)
            m_ranShort = true;
        return n;
    }

private:
    bool m_ranShort = false;
};

// A JPEG file ends with the end-of-image marker behind its last scan; the JPEG library
// makes up the rest of a file cut short, so it is checked here. Inside a scan a 0xFF
// byte is always followed by 0x00 or a restart marker, and a thumbnail lies before the
// scans of the picture, so the last start-of-scan marker is the picture's own.
bool JpegEndsWithItsImage(const QByteArray& bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return lastScan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan + 2) >= 0;
}

}  // namespace

bool ReadWithQt(const QByteArray& bytes, const char* format, QImage& picture, QString& reason)
{
    const bool jpeg = std::strcmp(format, "jpeg") == 0;
    // libpng writes its complaint about a file without the PNG signature to standard
    // error itself, past Qt's messages: such a file is refused before it gets there.
    if (std::strcmp(format, "png") == 0 && !bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return Fail(reason, "not a PNG file");
    QByteArray data = bytes;
    // The text forms of PPM may end with their last number; a line end behind it keeps
    // the reader from running into the end of a complete file.
    if (std::strcmp(format, "ppm") == 0 && data.size() >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '3')
        data.append('\n');
    TEndWatchingBuffer buffer;
    buffer.setData(data);
    // Unbuffered: every read of the reader reaches readData with the size it asked for.
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&buffer, format);
    // The file name's extension chooses the format, as for every other format.
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(int(kMaxPixels * 4 >> 20));
    // The declared size is refused before the reader allocates anything.
    const QSize declared = reader.size();
    if (declared.isValid() && !SizeAllowed(declared.width(), declared.height()))
        return Fail(reason, "picture too large");
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        reason = reader.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("unreadable picture");
        return false;
    }
    if (buffer.RanShort() || (jpeg && !JpegEndsWithItsImage(bytes)))
        return Fail(reason, "picture data ends early");
    if (!SizeAllowed(image.width(), image.height()))
        return Fail(reason, "picture too large");
    picture = Normalize(image);
    return !picture.isNull() || Fail(reason, "out of memory");
}

QImage Normalize(const QImage& image)
{
    if (image.isNull())
        return image;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        QImage mono = image.convertToFormat(QImage::Format_Mono);
        const QVector<QRgb> table = mono.colorTable();
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        if (table.size() == 2 && qAlpha(table[0]) == 255 && qAlpha(table[1]) == 255) {
            const QRgb c0 = table[0] | 0xFF000000u, c1 = table[1] | 0xFF000000u;
            if (c0 == black && c1 == white)
                return mono;
            if (c0 == white && c1 == black) {
                mono.invertPixels();
                mono.setColorTable(BlackWhiteTable());
                return mono;
            }
        }
        // Any other two colours go the way of a colour picture.
    }
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Transparent parts show the paper: lay the picture on white.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.width(), argb.height(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = src[x];
            const int a = qAlpha(c);
            auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            dst[x] = qRgb(blend(qRed(c)), blend(qGreen(c)), blend(qBlue(c)));
        }
    }
    return out;
}

}  // namespace tvpicture
