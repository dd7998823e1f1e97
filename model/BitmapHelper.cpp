#include "model/BitmapHelper.h"

#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "model/PictureFormats.h"
#include "platform/Bitmap.h"
#include "platform/FileUtil.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

// The values index s_graphics, and gfCount gives its size. gfNone lies outside the array, so it
// has to be ruled out before a format is used as an index.
enum TGraphicFormat { gfBmp, gfDcx, gfEps, gfIco, gfJpeg, gfPcx, gfPng, gfPpm, gfTga, gfTiff, gfWmf, gfCount, gfNone = -1 };

// One picture object per format for the whole program. Defined before the program-wide
// helper instance below, so it is destroyed after it.
std::array<std::unique_ptr<TDibGraphic>, gfCount> s_graphics;

QString ExtensionOf(const QString& path)
{
    QString name = path;
    // Cutting at the last slash first keeps a dot in a folder name from counting: "a.b/c" has no
    // extension, while "x/P.TIF" gives "tif".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString ext = name.mid(dot + 1).toLower();
    // A name ending in a bare dot has the extension "." itself, which no format has.
    return ext.isEmpty() ? QStringLiteral(".") : ext;
}

// The comparison is exact, so callers pass the extension in lower case and without its dot. Two
// spellings may share a format, as "tif" and "tiff" do.
TGraphicFormat FormatOf(const QString& ext)
{
    static const struct {
        const char* ext;
        TGraphicFormat format;
    } table[] = {{"bmp", gfBmp}, {"dcx", gfDcx}, {"eps", gfEps}, {"ico", gfIco}, {"jpg", gfJpeg},
                 {"jpeg", gfJpeg}, {"pcx", gfPcx}, {"png", gfPng}, {"ppm", gfPpm}, {"tga", gfTga},
                 {"tif", gfTiff}, {"tiff", gfTiff}, {"wmf", gfWmf}};
    for (const auto& entry : table) {
        if (ext == QLatin1String(entry.ext))
            return entry.format;
    }
    return gfNone;
}

// Makes the object on first use and hands out the same pointer until the last helper is destroyed.
// The array keeps ownership. The format must not be gfNone, whose -1 would become a huge index.
TDibGraphic* GraphicObject(TGraphicFormat format)
{
    auto& object = s_graphics[size_t(format)];
    if (!object)
        object = std::make_unique<TDibGraphic>();
    return object.get();
}

inline int Luminance(QRgb c)
{
    // The weights add up to 256, so the shift divides by their sum and 128 rounds. White gives
    // 65408 >> 8 = 255 and pure red 19763 >> 8 = 77; the result can index a 256-entry histogram
    // without clamping.
    return (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29 + 128) >> 8;
}

// Grey level from which a pixel is white: Otsu's split of the histogram, or the middle
// when the picture has a single grey level.
int OtsuLevel(const std::array<qint64, 256>& histogram)
{
    qint64 total = 0;
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += histogram[size_t(i)];
        sum += double(i) * double(histogram[size_t(i)]);
    }
    double best = 0;
    int level = 128;
    qint64 weightBelow = 0;
    double sumBelow = 0;
    // Tries each split "0 to t" against "t + 1 to 255" and keeps the one with the greatest
    // variance between the two groups. The running sums make each step cheap, as the upper group
    // is the total less the lower one.
    for (int t = 0; t < 255; ++t) {
        weightBelow += histogram[size_t(t)];
        sumBelow += double(t) * double(histogram[size_t(t)]);
        const qint64 weightAbove = total - weightBelow;
        // An empty group has no mean, and dividing by its weight would be a division by zero. With
        // a single grey level every split is skipped and the level stays at 128.
        if (weightBelow == 0 || weightAbove == 0)
            continue;
        const double meanBelow = sumBelow / double(weightBelow);
        const double meanAbove = (sum - sumBelow) / double(weightAbove);
        const double between = double(weightBelow) * double(weightAbove) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            // The level is t + 1 because grey t belongs to the dark group and callers count a
            // pixel as white from the level upwards. With greys 77 and 255 alone, the first best
            // split is t = 77, so the level is 78 and 77 turns black.
            level = t + 1;
        }
    }
    return level;
}

// A 0 bit is black and a 1 bit white. The pixels are not initialised here, so the caller has to
// clear each line before setting bits.
QImage BlackWhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    if (!image.isNull())
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

// Format_Mono stores the leftmost pixel in the highest bit. Pixel 10 is in byte 1, shifted right
// by 5. A Format_MonoLSB line must be converted before these two functions are used on it.
inline bool MonoBit(const uchar* line, int x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }
inline void SetMonoBit(uchar* line, int x, bool value)
{
    const uchar mask = uchar(0x80 >> (x & 7));
    if (value)
        line[x >> 3] |= mask;
    else
        line[x >> 3] &= uchar(~mask);
}

}  // namespace

int TBitmapHelper::s_instanceCount = 0;

namespace {
// Keeps the class-wide picture objects alive for the whole program.
TBitmapHelper s_programHelper;
}  // namespace

TBitmapHelper::TBitmapHelper()
{
    ++s_instanceCount;
}

TBitmapHelper::~TBitmapHelper()
{
    --s_instanceCount;
    // The program-wide helper below holds one count of its own, so helpers that come and go while
    // the program runs do not free the pictures and pointers from LoadGraphic stay valid.
    if (s_instanceCount < 1) {
        for (auto& object : s_graphics)
            object.reset();
    }
}

// The returned object belongs to s_graphics and must not be deleted; the next successful load of
// the same format overwrites it. An unknown extension gives null with the fault left at None and
// without a trace entry.
TDibGraphic* TBitmapHelper::LoadGraphic(const QString& path, TPictureFault* fault)
{
    if (fault)
        *fault = TPictureFault::None;
    const TGraphicFormat format = FormatOf(ExtensionOf(path));
    if (format == gfNone)
        return nullptr;
    TDibGraphic* object = GraphicObject(format);
    QImage picture;
    QString reason;
    if (ReadPictureFile(path, picture, &reason, fault)) {
        *object = picture;
        return object;
    }
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Graphic"),
               QStringLiteral("%1: %2").arg(PrintableName(path), reason));
    // The replacement goes into the BMP object whatever format was asked for. It therefore
    // displaces the last loaded BMP, while the object of the format that failed keeps its earlier
    // picture.
    TDibGraphic* bmp = GraphicObject(gfBmp);
    *bmp = MissingPicture();
    return bmp->isNull() ? nullptr : bmp;
}

bool TBitmapHelper::ReadPictureFile(const QString& path, QImage& picture, QString* reason, TPictureFault* fault)
{
    QString why;
    QByteArray bytes;
    // This default covers both an unknown extension and bytes the decoder refuses. It changes to
    // Unreadable when the file itself could not be read, so the caller can tell the two cases
    // apart.
    TPictureFault found = TPictureFault::NotAPicture;
    bool ok = false;
    if (FormatOf(ExtensionOf(path)) == gfNone)
        why = QStringLiteral("unknown picture format");
    else if (!tvfile::ReadRegularFile(path, bytes, kMaxFileBytes, &why))
        found = TPictureFault::Unreadable;  // why says what was wrong with the file
    else
        ok = ReadPictureData(bytes, ExtensionOf(path), picture, &why);
    // A failed read clears the caller's picture, so neither its earlier content nor a partly
    // decoded one remains.
    if (!ok)
        picture = QImage();
    if (reason)
        *reason = ok ? QString() : why;
    if (fault)
        *fault = ok ? TPictureFault::None : found;
    return ok;
}

bool TBitmapHelper::ReadPictureData(const QByteArray& bytes, const QString& extension, QImage& picture,
                                    QString* reason)
{
    QString why;
    bool ok = false;
    // The extension alone picks the decoder: PNG bytes passed with "bmp" go to the BMP reader. It
    // is lowered here because callers may pass it directly rather than through ExtensionOf.
    switch (FormatOf(extension.toLower())) {
    case gfBmp: ok = tvpicture::ReadWithQt(bytes, "bmp", picture, why); break;
    case gfDcx: ok = tvpicture::ReadDcx(bytes, picture, why); break;
    case gfEps: ok = tvpicture::ReadEpsPreview(bytes, picture, why); break;
    case gfIco: ok = tvpicture::ReadWithQt(bytes, "ico", picture, why); break;
    case gfJpeg: ok = tvpicture::ReadWithQt(bytes, "jpeg", picture, why); break;
    case gfPcx: ok = tvpicture::ReadPcx(bytes, picture, why); break;
    case gfPng: ok = tvpicture::ReadWithQt(bytes, "png", picture, why); break;
    case gfPpm: ok = tvpicture::ReadWithQt(bytes, "ppm", picture, why); break;
    case gfTga: ok = tvpicture::ReadTga(bytes, picture, why); break;
    case gfTiff: ok = tvpicture::ReadWithQt(bytes, "tiff", picture, why); break;
    case gfWmf: ok = tvpicture::ReadWmf(bytes, picture, why); break;
    default: why = QStringLiteral("unknown picture format"); break;
    }
    if (!ok)
        picture = QImage();
    if (reason)
        *reason = ok ? QString() : why;
    return ok;
}

// The returned images share one set of pixels and therefore one cache key, which
// TransformGraphicToSize compares to recognise this picture. Drawing it anew on each call would
// defeat that test.
QImage TBitmapHelper::MissingPicture()
{
    // Made once: every image object without its picture shares this one (copy on write).
    static const QImage picture = DrawMissingPicture();
    return picture;
}

QImage TBitmapHelper::DrawMissingPicture()
{
    constexpr int kSize = 100;
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 255, 255), qRgb(255, 0, 0)});
    image.fill(0);
    // Lines two pixels wide, so that the picture keeps its outline when it is shrunk.
    for (int y = 0; y < kSize; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < kSize; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            // Each diagonal takes two neighbouring pixels per row: row 10 marks columns 10 and 11
            // for one, 88 and 89 for the other.
            const bool diagonal = x == y || x == y + 1 || x + y == kSize - 1 || x + y == kSize - 2;
            if (frame || diagonal)
                line[x] = 1;
        }
    }
    return tvpicture::Normalize(image);
}

// The separator goes between entries, with none at either end: "jpg;jpeg;bmp" and so on for a
// semicolon. The entries match the table in FormatOf, so a new format has to be added in both
// places.
QString TBitmapHelper::GetExtensionList(QChar separator)
{
    static const char* const extensions[] = {"jpg", "jpeg", "bmp", "png", "dcx", "eps", "ico",
                                             "pcx", "ppm", "tga", "tif", "tiff", "wmf"};
    QString list;
    for (const char* ext : extensions) {
        if (!list.isEmpty())
            list += separator;
        list += QLatin1String(ext);
    }
    return list;
}

namespace {

// The missing picture transformed: the same for every object with the same transform
// and size, so each form is made once and shared. The cache stays small: a label uses
// a few sizes and turns.
QImage TransformedMissingPicture(bool crop, bool invert, bool mirrorHorizontal, bool mirrorVertical, double angle,
                                 bool dither, bool quantise, int width, int height)
{
    using Key = std::tuple<bool, bool, bool, bool, double, bool, bool, int, int>;
    static std::mutex mutex;
    static std::map<Key, QImage> cache;
    // The angle is compared as given, so 90 and 450 degrees get separate entries. It must not be
    // NaN, which has no place in the map's ordering; the caller checks that it is finite.
    const Key key{crop, invert, mirrorHorizontal, mirrorVertical, angle, dither, quantise, width, height};
    // The lock is held while the picture is made, so two threads do not make the same form twice.
    // The mutex is not recursive: if the nested transform came back here, it would deadlock.
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // A copy of its own, so that this transform is made rather than looked up again.
    const QImage source = TBitmapHelper::MissingPicture().copy();
    QImage made;
    TBitmapHelper::TransformGraphicToSize(&source, &made, crop, invert, mirrorHorizontal, mirrorVertical, angle, dither,
                                          quantise, width, height, nullptr);
    // At 64 entries the whole cache is dropped. Pictures already handed out stay valid, because a
    // QImage shares its pixels by reference count. Null results are stored too, so a size that was
    // refused is not tried again.
    if (cache.size() >= 64)
        cache.clear();
    cache.emplace(key, made);
    return made;
}

}  // namespace

bool TBitmapHelper::TransformGraphicToSize(const TDibGraphic* source, TDibGraphic* target, bool crop, bool invert,
                                           bool mirrorHorizontal, bool mirrorVertical, double angle, bool dither,
                                           bool quantise, int width, int height, QString* reason)
{
    // Without a source or target nothing is written, not even the reason. The failures further
    // down leave the target null.
    if (!source || !target)
        return false;
    if (source->cacheKey() == MissingPicture().cacheKey() && std::isfinite(angle)) {
        *target = TransformedMissingPicture(crop, invert, mirrorHorizontal, mirrorVertical, angle, dither, quantise,
                                            width, height);
        if (target->isNull() && reason)
            *reason = QStringLiteral("transformed picture is too large");
        return !target->isNull();
    }
    // The size is passed in because the picture is already null when a step has failed and can no
    // longer tell how large it would have been.
    auto refuse = [&](const QSize& size) {
        *target = QImage();
        if (reason)
            *reason = QStringLiteral("transformed picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height());
        return false;
    };
    QImage picture = tvpicture::Normalize(*source);
    if (picture.isNull()) {
        *target = QImage();
        if (reason)
            *reason = QStringLiteral("no picture");
        return false;
    }
    if (angle != 0) {
        const QSize turned = TurnedSize(picture.size(), angle);
        picture = Rotate(picture, angle);
        if (picture.isNull())
            return refuse(turned);
    }
    // The mirrors act on the turned picture, so left and right are those of the result, not of the
    // source. Both together amount to a half turn.
    if (mirrorHorizontal)
        picture = Mirror(picture, true);
    if (mirrorVertical)
        picture = Mirror(picture, false);
    // The crop only marks the part of the picture that goes on; a picture without ink
    // has nothing to cut down to and stays whole.
    QRect part = picture.rect();
    // The crop follows the turn, so white corners added by the rotation can be cut away again. It
    // precedes the negative, so ink means what is dark before inversion.
    if (crop) {
        QRect ink;
        if (FindInk(picture, dither, quantise, ink))
            part = ink;
    }
    // Resizing takes single pixels, so the negative of the resized picture is the
    // resized negative: it is made on the smaller picture.
    if (width > 0 && height > 0) {
        picture = ResizePart(picture, part, width, height);
        if (picture.isNull())
            return refuse(QSize(width, height));
    } else if (part != picture.rect()) {
        picture = picture.copy(part);
    }
    // For a colour picture the negative comes before the reduction, so the threshold and the
    // dithering work on the inverted greys.
    if (invert)
        picture = Negative(picture);
    if (!IsBlackAndWhite(picture))
        picture = ToBlackAndWhite(picture, dither, quantise);
    *target = picture;
    if (picture.isNull())
        return refuse(part.size());
    if (reason)
        reason->clear();
    return true;
}

bool TBitmapHelper::TransformGraphic(const TDibGraphic* source, TDibGraphic* target, bool crop, bool invert,
                                     bool mirrorHorizontal, bool mirrorVertical, double angle, bool dither, bool quantise,
                                     QString* reason)
{
    // Zero for width and height skips the resizing, so the result has the size of the turned and,
    // if asked for, cropped picture.
    return TransformGraphicToSize(source, target, crop, invert, mirrorHorizontal, mirrorVertical, angle, dither,
                                  quantise, 0, 0, reason);
}

// Goes by the pixel format, not the colours: a 32-bit picture holding just black and white pixels
// gives false, and a one-bit picture gives true whatever its colour table says.
bool TBitmapHelper::IsBlackAndWhite(const QImage& picture)
{
    return picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
}

namespace {

// The angle in [0, 360), and the number of quarter turns it is (-1: none).
double NormalAngle(double angle, int& quarter)
{
    // fmod keeps the sign, so -90 stays -90 and becomes 270, which is quarter 3. An infinite angle
    // becomes NaN, matches no quarter and is caught by the callers' isfinite test.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    quarter = -1;
    // k runs to 4 so that an angle a hair below 360 also counts as no turn: 4 % 4 is 0.
    for (int k = 0; k <= 4; ++k) {
        if (std::abs(a - 90.0 * k) < 1e-9)
            quarter = k % 4;
    }
    return a;
}

}  // namespace

// Gives the box that encloses the turned picture, which Rotate uses as its output size. A picture
// of 100 x 50 turned by 30 degrees needs 111.6 x 93.3 and so gets 112 x 94; a quarter turn just
// swaps the sides.
QSize TBitmapHelper::TurnedSize(const QSize& size, double angle)
{
    int quarter = -1;
    const double a = NormalAngle(angle, quarter);
    const qint64 w = size.width(), h = size.height();
    if (quarter == 0 || !std::isfinite(a))
        return size;
    if (quarter == 1 || quarter == 3)
        return QSize(size.height(), size.width());
    if (quarter == 2)
        return size;
    const double rad = a * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // Beyond any allowed size the exact figure does not matter: kept within int.
    const double ow = std::ceil(std::abs(double(w) * c) + std::abs(double(h) * s) - 1e-9);
    // Taking off 1e-9 keeps rounding noise in the sine and cosine from adding a pixel:
    // 50.0000000001 still gives 50.
    const double oh = std::ceil(std::abs(double(w) * s) + std::abs(double(h) * c) - 1e-9);
    return QSize(int(std::clamp(ow, 1.0, double(INT_MAX))), int(std::clamp(oh, 1.0, double(INT_MAX))));
}

bool TBitmapHelper::SizeAllowed(const QSize& size) { return TBitmap::SizeAllowed(size.width(), size.height()); }

// Positive angles turn clockwise. Quarter turns move each pixel exactly; other angles take the
// nearest source pixel and fill the uncovered corners with white. A null result means the turned
// size is not allowed or an image could not be made.
QImage TBitmapHelper::Rotate(const QImage& picture, double angle)
{
    int quarter = -1;
    const double a = NormalAngle(angle, quarter);
    if (picture.isNull() || quarter == 0 || !std::isfinite(a))
        return picture;
    // Measured before anything is made: a thin picture turned by 45 degrees covers a
    // square of its length.
    const QSize turned = TurnedSize(picture.size(), angle);
    if (!SizeAllowed(turned))
        return QImage();
    const bool blackAndWhite = IsBlackAndWhite(picture);
    // Both forms turn as colour pictures; a black-and-white one has only black and white
    // pixels afterwards and goes back without loss.
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    const int ow = turned.width(), oh = turned.height();
    QImage out(ow, oh, QImage::Format_RGB32);
    if (out.isNull() || src.isNull())
        return QImage();

    if (quarter >= 1) {
        for (int y = 0; y < oh; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < ow; ++x) {
                int sx, sy;
                // Each target pixel looks up its source. For a 3 x 2 picture turned clockwise into
                // 2 x 3, target (0, 0) takes source (0, 1): the bottom left corner moves to the
                // top left.
                if (quarter == 1) {  // clockwise
                    sx = y;
                    sy = h - 1 - x;
                } else if (quarter == 2) {
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                } else {  // counter-clockwise
                    sx = w - 1 - y;
                    sy = x;
                }
                dst[x] = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
            }
        }
    } else {
        const double rad = a * M_PI / 180.0;
        const double c = std::cos(rad), s = std::sin(rad);
        const QRgb white = qRgb(255, 255, 255);
        for (int y = 0; y < oh; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            // The half pixel makes the turn run about the centre of the picture, measured between
            // pixel centres, rather than about a corner.
            const double dy = y + 0.5 - oh / 2.0;
            for (int x = 0; x < ow; ++x) {
                const double dx = x + 0.5 - ow / 2.0;
                // Back from the turned picture into the source.
                const double fx = dx * c + dy * s + w / 2.0;
                const double fy = -dx * s + dy * c + h / 2.0;
                // floor is needed rather than a plain cast: -0.3 has to become -1 and fall
                // outside, where a cast would give 0 and smear the edge column outwards.
                const int sx = int(std::floor(fx)), sy = int(std::floor(fy));
                dst[x] = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx]
                                                                  : white;
            }
        }
    }
    // A one-bit source comes back with 0 as black and 1 as white, whatever order its own colour
    // table had.
    return blackAndWhite ? ToBlackAndWhite(out, false, false) : out;
}

// A one-bit picture is returned untouched, so both options have no effect on it. Otherwise
// quantise chooses the threshold from the histogram instead of 128, and dither decides whether the
// error at that threshold is spread.
QImage TBitmapHelper::ToBlackAndWhite(const QImage& picture, bool dither, bool quantise)
{
    if (picture.isNull() || IsBlackAndWhite(picture))
        return picture;
    const QImage src = picture.format() == QImage::Format_RGB32 ? picture : tvpicture::Normalize(picture);
    const int w = src.width(), h = src.height();
    QImage out = BlackWhiteImage(w, h);
    if (out.isNull())
        return out;

    int level = 128;
    if (quantise) {
        std::array<qint64, 256> histogram{};
        for (int y = 0; y < h; ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < w; ++x)
                ++histogram[size_t(Luminance(px[x]))];
        }
        level = OtsuLevel(histogram);
    }

    if (!dither) {
        for (int y = 0; y < h; ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            uchar* line = out.scanLine(y);
            // A new QImage holds undefined bytes. Clearing the whole line makes it black, padding
            // included, and the loop then has to set the white pixels alone.
            std::memset(line, 0, size_t(out.bytesPerLine()));
            for (int x = 0; x < w; ++x) {
                if (Luminance(px[x]) >= level)
                    line[x >> 3] |= uchar(0x80 >> (x & 7));
            }
        }
        return out;
    }

    // Floyd-Steinberg: each pixel's error goes 7/16 to the right, 3/16 down left,
    // 5/16 down and the rest down right. The rows of error carry one spare cell on
    // either side.
    std::vector<int> current(size_t(w) + 2, 0), next(size_t(w) + 2, 0);
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* line = out.scanLine(y);
        std::memset(line, 0, size_t(out.bytesPerLine()));
        // After the swap this row still holds the errors of the line just finished, which must not
        // be added a second time.
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            // Pixel x reads cell x + 1. The first pixel can thus write down left into cell 0 and
            // the last one to the right into cell w + 1 without a bounds check; no pixel reads
            // those two cells.
            const int value = Luminance(px[x]) + current[size_t(x) + 1];
            const bool white = value >= level;
            if (white)
                line[x >> 3] |= uchar(0x80 >> (x & 7));
            const int error = value - (white ? 255 : 0);
            // The divisions truncate, so the last share is taken as the remainder and no error is
            // lost. A grey of 100 below level 128 turns black with error 100, split into 43, 18,
            // 31 and 8.
            const int e7 = error * 7 / 16, e3 = error * 3 / 16, e5 = error * 5 / 16;
            current[size_t(x) + 2] += e7;
            next[size_t(x)] += e3;
            next[size_t(x) + 1] += e5;
            next[size_t(x) + 2] += error - e7 - e3 - e5;
        }
        std::swap(current, next);
    }
    return out;
}

// Finds the smallest rectangle around the ink by looking at whole bytes. Returns false for a null
// picture or one without ink and then leaves the rectangle as it was.
bool TBitmapHelper::FindInk(const QImage& picture, bool dither, bool quantise, QRect& ink)
{
    if (picture.isNull())
        return false;
    QImage scanned = IsBlackAndWhite(picture) ? picture : ToBlackAndWhite(picture, dither, quantise);
    if (scanned.format() == QImage::Format_MonoLSB)
        scanned = scanned.convertToFormat(QImage::Format_Mono);
    // Which bit value is ink follows from the first colour of the table: black there
    // makes a 0 bit ink, anything else a 1 bit.
    const QVector<QRgb> table = scanned.colorTable();
    const bool zeroIsInk = !table.isEmpty() && qRed(table[0]) == 0 && qGreen(table[0]) == 0 && qBlue(table[0]) == 0;
    const int w = scanned.width(), h = scanned.height();
    const int n = std::min<int>(int(scanned.bytesPerLine()), (w + 7) / 8);
    // Keeps the bits of the last byte that belong to pixels: a width of 10 leaves two, mask 0xC0,
    // and a width of 16 gives the full 0xFF.
    const uchar lastMask = uchar(0xFF << ((8 - w % 8) % 8));

    int left = w, right = 0, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* line = scanned.constScanLine(y);
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i) {
            uchar b = zeroIsInk ? uchar(~line[i]) : line[i];
            if (i == n - 1)
                b &= lastMask;  // the padding after the last pixel is never ink
            if (!b)
                continue;
            // The leading zero bits lead to the first ink pixel of the byte, the trailing ones to
            // the last. Byte 1 holding 0x28 gives 8 + 2 = 10 and 8 + 7 - 3 = 12.
            if (first < 0)
                first = i * 8 + (std::countl_zero(b));
            last = i * 8 + 7 - std::countr_zero(b);
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return false;
    // right and bottom are the last ink column and row themselves, hence the + 1.
    ink = QRect(left, top, right - left + 1, bottom - top + 1);
    return true;
}

QImage TBitmapHelper::Mirror(const QImage& picture, bool leftRight)
{
    if (picture.isNull())
        return picture;
    const int w = picture.width(), h = picture.height();
    const bool blackAndWhite = IsBlackAndWhite(picture);
    // MonoBit and SetMonoBit expect the highest bit first, so a Format_MonoLSB picture is
    // converted here.
    const QImage src = blackAndWhite ? picture.convertToFormat(QImage::Format_Mono) : picture.convertToFormat(QImage::Format_RGB32);
    QImage out(w, h, src.format());
    if (out.isNull())
        return out;
    if (blackAndWhite)
        out.setColorTable(src.colorTable());
    for (int y = 0; y < h; ++y) {
        const uchar* s = src.constScanLine(leftRight ? y : h - 1 - y);
        uchar* d = out.scanLine(y);
        if (!leftRight) {
            // Both images have the same format and width, so their lines are equally long and can
            // be copied whole, padding included.
            std::memcpy(d, s, size_t(out.bytesPerLine()));
        } else if (blackAndWhite) {
            std::memset(d, 0, size_t(out.bytesPerLine()));
            for (int x = 0; x < w; ++x) {
                if (MonoBit(s, w - 1 - x))
                    SetMonoBit(d, x, true);
            }
        } else {
            const auto* sp = reinterpret_cast<const QRgb*>(s);
            auto* dp = reinterpret_cast<QRgb*>(d);
            for (int x = 0; x < w; ++x)
                dp[x] = sp[w - 1 - x];
        }
    }
    return out;
}

QImage TBitmapHelper::Negative(const QImage& picture)
{
    // The copy shares its pixels until invertPixels detaches it, so the caller's picture is
    // unchanged. In a one-bit picture the bits flip and the colour table stays.
    QImage out = picture;
    if (IsBlackAndWhite(out))
        out.invertPixels();
    else
        out.invertPixels(QImage::InvertRgb);
    return out;
}

QImage TBitmapHelper::Resize(const QImage& picture, int width, int height)
{
    return ResizePart(picture, picture.rect(), width, height);
}

// The part is first clipped to the picture. If nothing of it remains, or a target side is not
// positive, the whole picture comes back unchanged; a size that is not allowed gives a null image.
QImage TBitmapHelper::ResizePart(const QImage& picture, const QRect& part, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return picture;
    if (!SizeAllowed(QSize(width, height)))
        return QImage();
    const QRect r = part.intersected(picture.rect());
    if (r.isEmpty())
        return picture;
    const int sw = r.width(), sh = r.height();
    if (r == picture.rect() && sw == width && sh == height)
        return picture;
    // Nearest source pixel of each target pixel's centre.
    std::vector<int> columns(static_cast<size_t>(width));
    // Computed once, since the columns are the same for each row. Shrinking 10 pixels to 4 takes
    // columns 1, 3, 6 and 8. The quotient stays below the part's width, so no lookup leaves it,
    // and the product is formed in 64 bits.
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = r.x() + int((qint64(2 * x + 1) * sw) / (qint64(2) * width));
    auto sourceRow = [&](int y) { return r.y() + int((qint64(2 * y + 1) * sh) / (qint64(2) * height)); };

    if (IsBlackAndWhite(picture)) {
        const QImage src = picture.convertToFormat(QImage::Format_Mono);
        QImage out(width, height, QImage::Format_Mono);
        if (out.isNull())
            return out;
        // The bits are copied as they are, so the table has to come along or black and white could
        // change places.
        out.setColorTable(src.colorTable());
        for (int y = 0; y < height; ++y) {
            const uchar* s = src.constScanLine(sourceRow(y));
            uchar* d = out.scanLine(y);
            std::memset(d, 0, size_t(out.bytesPerLine()));
            for (int x = 0; x < width; ++x) {
                if (MonoBit(s, columns[size_t(x)]))
                    SetMonoBit(d, x, true);
            }
        }
        return out;
    }
    // The loop below reads 32-bit pixels, so any other format is normalised first.
    const QImage src = picture.format() == QImage::Format_RGB32 ? picture : tvpicture::Normalize(picture);
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < height; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sourceRow(y)));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            d[x] = s[columns[size_t(x)]];
    }
    return out;
}
