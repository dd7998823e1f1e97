/*
 * Checks how picture files are read and how a picture is turned into a black-and-white one. The
 * file tests write fixture bytes into a temporary folder, then call ReadPictureFile, which gives a
 * picture or a reason, and LoadGraphic, which gives a pointer to a shared object, a red
 * placeholder when reading fails, or null for an extension it does not know. Loads of one format
 * reuse one object, so a test looks at a result before it loads the next file. The transform tests
 * run small pictures through Transform or a single step such as Rotate or Resize and compare text
 * art, in which '#' is ink. They also pin the order of the steps: turn before mirror, and crop
 * before both negative and resize.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "common/TestUtil.h"
#include "model/BitmapHelper.h"
#include "model/PictureFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <functional>

using imgfix::Art;
using imgfix::FromArt;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so every test starts with an empty folder of
// its own. QTemporaryDir deletes the folder and its content when the fixture is destroyed, so
// paths must not outlive the test.
class BitmapHelperTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Returns the path even if writing failed. The failure is recorded with EXPECT because the
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // string.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(tvtest::WriteFileBytes(path, bytes)) << path.toStdString();
        return path;
    }
};

// Recognises the placeholder by its size and six probe pixels: two corners, the centre and the
// right edge must be red, and two points off both diagonals must be white. Null counts as no
// placeholder, so a caller can pass the result of LoadGraphic unchecked.
bool IsMissingPicture(const QImage* image)
{
    // The size test has to come first: it keeps the probes below inside the picture.
    if (!image || image->width() != 100 || image->height() != 100)
        return false;
    // Red frame and diagonals on white.
    return image->pixel(0, 0) == qRgb(255, 0, 0) && image->pixel(50, 50) == qRgb(255, 0, 0)
           && image->pixel(99, 0) == qRgb(255, 0, 0) && image->pixel(99, 50) == qRgb(255, 0, 0)
           && image->pixel(20, 50) == qRgb(255, 255, 255) && image->pixel(50, 20) == qRgb(255, 255, 255);
}

// Colour distance tolerant of lossy formats.
bool Near(QRgb a, QRgb b, int tolerance)
{
    // Each channel is compared by itself and alpha is ignored. With tolerance 40 a white that came
    // back as 215 still passes, 214 does not; tolerance 0 demands the exact colour.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// scale: the sample was written enlarged by that factor (lossy formats blur single pixels).
void ExpectColourSample(const QImage* image, int tolerance, int scale, const std::string& what)
{
    // A failed ASSERT leaves only this function, so the caller's loop goes on with its next
    // format. Null must be ruled out before the size is read.
    ASSERT_NE(image, nullptr) << what;
    ASSERT_EQ(image->size(), QSize(12 * scale, 8 * scale)) << what;
    // Fixtures written with an alpha channel must also arrive without one.
    EXPECT_EQ(image->format(), QImage::Format_RGB32) << what;
    // Positions are those of the 12 x 8 sample before enlarging. The probe at 6,7 is the pixel
    // that the alpha fixtures make transparent, and it must still read as white.
    const struct {
        int x, y;
        QRgb c;
    } probes[] = {{0, 0, qRgb(255, 255, 255)}, {2, 2, qRgb(0, 0, 0)}, {4, 3, qRgb(0, 0, 0)},
                  {5, 3, qRgb(255, 255, 255)}, {8, 4, qRgb(255, 0, 0)}, {9, 5, qRgb(255, 0, 0)},
                  {11, 0, qRgb(0, 0, 255)}, {11, 7, qRgb(0, 0, 255)}, {6, 7, qRgb(255, 255, 255)}};
    for (const auto& p : probes) {
        // Aims at the middle of the enlarged block, away from edges that lossy coding blurs. Probe
        // 2,2 at scale 8 reads pixel 20,20; at scale 1 the added half is 0 and the position is
        // unchanged.
        const int x = p.x * scale + scale / 2, y = p.y * scale + scale / 2;
        EXPECT_TRUE(Near(image->pixel(x, y), p.c, tolerance))
            << what << " at " << p.x << "," << p.y << ": " << std::hex << image->pixel(x, y);
    }
}

// A picture in which every pixel tells where it came from: (x, y) is RGB(10 x, 10 y, 200).
QImage Coordinates(int w, int h)
{
    // Width and height may be at most 26: column 25 gives 250, while column 26 would give 260,
    // which no longer fits a channel and wraps to 4.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(10 * x, 10 * y, 200));
    return image;
}

// With three equal channels the luminance is the level itself, so tests can hold it directly
// against the black-and-white threshold.
QImage Grey(int w, int h, int level)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(level, level, level));
    return image;
}

// Adds up the comparison result, 1 for pure black and 0 for anything else. The mask removes the
// alpha byte, which is 0xFF for an opaque pixel and would make the comparison with 0 fail.
int CountBlack(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
}

// Starts from a null target, so size, format and colour table of the result come from the
// transform alone. The default w and h of 0 mean that no resize takes place.
QImage Transform(const QImage& source, bool crop, bool invert, bool mirrorH, bool mirrorV, double angle,
                 bool dither = false, bool quantise = false, int w = 0, int h = 0)
{
    QImage target;
    TBitmapHelper::TransformGraphicToSize(&source, &target, crop, invert, mirrorH, mirrorV, angle, dither, quantise, w, h);
    return target;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Formats

TEST_F(BitmapHelperTest, EveryFormatLoadsItsFixture)
{
    const QImage sample = imgfix::ColourSample();
    QImage withAlpha = sample.convertToFormat(QImage::Format_ARGB32);
    withAlpha.setPixel(6, 7, qRgba(0, 0, 0, 0));  // transparent black must read as paper
    withAlpha.setPixel(6, 0, qRgba(0, 0, 0, 0));
    const QImage rgb16 = sample;  // every colour of the sample survives 5 bits per channel
    // 96 x 64 is the sample enlarged 8 times both ways, so each sample pixel covers a full 8 x 8
    // block, the unit in which JPEG transforms its data. The default fast scaling keeps the block
    // edges hard.
    const QImage large = sample.scaled(96, 64);

    // "C.JPEG" shows that the case of the extension does not matter. The DCX holds two pages, and
    // the second is only 3 x 3, so the size check proves that the first page is the one read.
    const struct {
        const char* name;
        QByteArray bytes;
        // Formats without loss get 0. The 16-bit TGA gets 8, because 255 stored in 5 bits is 31
        // and may widen to 248, which is 7 short.
        int tolerance;
        int scale = 1;
    } cases[] = {
        {"a.bmp", imgfix::QtBytes(sample, "bmp"), 0},
        {"a.ico", imgfix::QtBytes(withAlpha, "ico"), 0},
        {"a.jpg", imgfix::QtBytes(large, "jpeg", 90), 40, 8},
        {"b.jpeg", imgfix::QtBytes(large, "jpeg", 90), 40, 8},
        {"C.JPEG", imgfix::QtBytes(large, "jpeg", 90), 40, 8},
        {"a.png", imgfix::QtBytes(withAlpha, "png"), 0},
        {"a.ppm", imgfix::QtBytes(sample, "ppm"), 0},
        {"a.tif", imgfix::QtBytes(sample, "tiff"), 0},
        {"a.tiff", imgfix::QtBytes(withAlpha, "tiff"), 0},
        {"planar.pcx", imgfix::Pcx(sample, imgfix::PcxKind::Planar16), 0},
        {"palette.pcx", imgfix::Pcx(sample, imgfix::PcxKind::Palette256), 0},
        {"rgb.pcx", imgfix::Pcx(sample, imgfix::PcxKind::Rgb24), 0},
        {"a.dcx", imgfix::Dcx({imgfix::Pcx(sample, imgfix::PcxKind::Rgb24), imgfix::Pcx(Grey(3, 3, 0), imgfix::PcxKind::Rgb24)}), 0},
        {"t2.tga", imgfix::Tga(sample, 2, 24, false), 0},
        {"t2top.tga", imgfix::Tga(sample, 2, 24, true), 0},
        {"t2alpha.tga", imgfix::Tga(withAlpha, 2, 32, false), 0},
        {"t2x16.tga", imgfix::Tga(rgb16, 2, 16, false), 8},
        {"t10.tga", imgfix::Tga(sample, 10, 24, false), 0},
        {"t1.tga", imgfix::Tga(sample, 1, 8, true), 0},
        {"t9.tga", imgfix::Tga(sample, 9, 8, false), 0},
        {"a.eps", imgfix::Eps(imgfix::QtBytes(sample, "tiff"), true), 0},
    };
    for (const auto& c : cases) {
        // The extension in the name chooses the reader, so the table's names are part of each
        // case.
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        QString reason;
        QImage direct;
        // ReadPictureFile runs first because it alone reports a reason; LoadGraphic would only
        // show the placeholder and leave the cause of a failure unknown.
        EXPECT_TRUE(TBitmapHelper::ReadPictureFile(path, direct, &reason)) << c.name << ": " << reason.toStdString();
        ExpectColourSample(TBitmapHelper::LoadGraphic(path), c.tolerance, c.scale, c.name);
    }
}

TEST_F(BitmapHelperTest, BlackAndWhiteFilesStayOneBit)
{
    // 13 columns need two bytes a row and leave 3 bits over, so a reader that miscounts the row
    // length or takes padding for pixels changes the art.
    const std::vector<std::string> art = {"#..#.........", "..#.#........", ".............", "############."};
    const QImage mono = FromArt(art);
    QImage swapped = mono;  // a table with white first must read the same
    // Flipping the bits and the table together cancels out: a black pixel goes from index 0 to
    // index 1, and index 1 is now black. Only the storage differs, not the picture.
    swapped.invertPixels();
    swapped.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});

    // Text bitmaps use 1 for black, the reverse of the colour table expected below, so the reader
    // has to turn the bits round. The comment line after the "P1" must be skipped.
    const QByteArray pbmText = "P1\n# comment\n13 4\n"
                               "1 0 0 1 0 0 0 0 0 0 0 0 0\n0 0 1 0 1 0 0 0 0 0 0 0 0\n"
                               "0 0 0 0 0 0 0 0 0 0 0 0 0\n1 1 1 1 1 1 1 1 1 1 1 1 0\n";
    // The two .ppm cases hold bitmaps and not colour pictures, so the content decides which kind
    // of picture comes out under that extension.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"mono.bmp", imgfix::QtBytes(mono, "bmp")},
        {"swapped.bmp", imgfix::QtBytes(swapped, "bmp")},
        {"mono.png", imgfix::QtBytes(swapped, "png")},
        {"mono.tif", imgfix::QtBytes(mono, "tiff")},
        {"mono.pcx", imgfix::Pcx(mono, imgfix::PcxKind::Mono)},
        {"mono.dcx", imgfix::Dcx({imgfix::Pcx(mono, imgfix::PcxKind::Mono)})},
        {"text.ppm", pbmText},
        {"raw.ppm", imgfix::QtBytes(mono, "pbm")},
    };
    for (const auto& c : cases) {
        const QImage* loaded = TBitmapHelper::LoadGraphic(Write(QString::fromLatin1(c.name), c.bytes));
        ASSERT_NE(loaded, nullptr) << c.name;
        // The art alone would also match a 32-bit picture or a table with white first. Format and
        // table are therefore checked on their own, since black at index 0 is what makes a 0 bit
        // ink.
        EXPECT_EQ(loaded->format(), QImage::Format_Mono) << c.name;
        EXPECT_EQ(loaded->colorTable(), (QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)})) << c.name;
        EXPECT_EQ(Art(*loaded), art) << c.name;
    }
}

TEST_F(BitmapHelperTest, GreyFilesLoad)
{
    QImage grey(3, 2, QImage::Format_Grayscale8);
    // Besides black and white there are four levels in between, which would be lost if a grey file
    // were cut down to one bit.
    const int levels[2][3] = {{0, 100, 255}, {30, 200, 128}};
    // Written through scanLine because QImage pads each row to a multiple of 4 bytes: the second
    // row begins at byte 4, not at byte 3.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grey.scanLine(y)[x] = uchar(levels[y][x]);
    // TGA type 3 is plain grey and type 11 is run-length coded grey. The two also differ in the
    // last fixture argument, so both settings of it are read.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"grey.ppm", imgfix::QtBytes(grey, "pgm")},
        {"grey.png", imgfix::QtBytes(grey, "png")},
        {"grey3.tga", imgfix::Tga(grey, 3, 8, false)},
        {"grey11.tga", imgfix::Tga(grey, 11, 8, true)},
        {"grey.pcx", imgfix::Pcx(grey, imgfix::PcxKind::Palette256)},
    };
    for (const auto& c : cases) {
        const QImage* loaded = TBitmapHelper::LoadGraphic(Write(QString::fromLatin1(c.name), c.bytes));
        ASSERT_NE(loaded, nullptr) << c.name;
        ASSERT_EQ(loaded->size(), QSize(3, 2)) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(loaded->pixel(x, y), qRgb(levels[y][x], levels[y][x], levels[y][x])) << c.name << " " << x << "," << y;
    }
}

TEST_F(BitmapHelperTest, PcxRunsMayCrossLineEnds)
{
    // 4 x 2 picture of 8-bit grey values (no palette: the values are grey levels),
    // coded as one run of 8 bytes that covers both lines.
    QByteArray pcx(128, 0);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    // The first and last column both count: with the minimum left at 0, a maximum of 3 gives a
    // width of 4, and a ymax of 1 gives 2 lines.
    pcx[8] = 3;   // xmax
    pcx[10] = 1;  // ymax
    pcx[65] = 1;
    pcx[66] = 4;  // bytes per line
    // In PCX data the two top bits mark a run and the lower six give its length: 0xC8 is 0xC0 plus
    // 8, so the next byte, 77, stands for 8 pixels.
    pcx.append(char(0xC8));
    pcx.append(char(77));
    QImage image;
    QString reason;
    ASSERT_TRUE(tvpicture::ReadPcx(pcx, image, reason)) << reason.toStdString();
    EXPECT_EQ(image.size(), QSize(4, 2));
    // The last pixel of the second line lies at the very end of the run. It is right only if the
    // rest of the run is carried over the line end rather than dropped.
    EXPECT_EQ(image.pixel(3, 1), qRgb(77, 77, 77));
}

TEST_F(BitmapHelperTest, MetafilesAndTheirEpsPreviewsAreDrawn)
{
    // 200 x 100 units at 200 units per inch: 96 x 48 pixels at 96 dpi. Black square
    // from 50 to 100 units, that is pixels 24 to 47.
    const QByteArray wmf = imgfix::Wmf(200, 100, 200, {{50, 25, 100, 75}});
    // The EPS wraps the same metafile as its preview, so both paths must end in the same pixels.
    for (const QString& path : {Write("logo.wmf", wmf), Write("logo.eps", imgfix::Eps(wmf, false))}) {
        const QImage* loaded = TBitmapHelper::LoadGraphic(path);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->size(), QSize(96, 48)) << path.toStdString();
        // One unit is 96 / 200 = 0.48 pixels, so the square covers columns 24 to 47 and rows 12 to
        // 35. The inner probes keep one pixel or more inside those edges and the outer ones at
        // least two pixels outside, which leaves room for rounding.
        EXPECT_EQ(loaded->pixel(36, 24), qRgb(0, 0, 0));
        EXPECT_EQ(loaded->pixel(25, 13), qRgb(0, 0, 0));
        EXPECT_EQ(loaded->pixel(46, 34), qRgb(0, 0, 0));
        EXPECT_EQ(loaded->pixel(21, 24), qRgb(255, 255, 255));
        EXPECT_EQ(loaded->pixel(50, 24), qRgb(255, 255, 255));
        EXPECT_EQ(loaded->pixel(36, 9), qRgb(255, 255, 255));
        EXPECT_EQ(loaded->pixel(36, 39), qRgb(255, 255, 255));
        EXPECT_EQ(loaded->pixel(90, 40), qRgb(255, 255, 255));
    }
}

// ---------------------------------------------------------------------------------
// Failures

TEST_F(BitmapHelperTest, UnreadableFilesGiveTheMissingPictureWithAReason)
{
    // Sound files first; the broken cases are made from them by changing or cutting bytes, so each
    // one fails for a single known cause.
    const QByteArray pcx = imgfix::Pcx(imgfix::ColourSample(), imgfix::PcxKind::Rgb24);
    const QByteArray tga = imgfix::Tga(imgfix::ColourSample(), 10, 24, false);
    const QByteArray wmf = imgfix::Wmf(200, 100, 200, {});
    QByteArray badPcx = pcx;
    badPcx[3] = 3;  // no such colour depth
    // Sets the two-byte xmax, ymax and bytes per line to 65535, which claims a picture of about
    // 65536 x 65536 pixels. The reader has to refuse it by its header; such an amount of memory
    // must not be requested first.
    QByteArray hugePcx = pcx;
    hugePcx[8] = char(0xFF);
    hugePcx[9] = char(0xFF);
    hugePcx[10] = char(0xFF);
    hugePcx[11] = char(0xFF);
    hugePcx[66] = char(0xFF);
    hugePcx[67] = char(0xFF);
    // A valid text header, but no picture data that could be shown in place of the drawing.
    const QByteArray plainEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n";
    QByteArray outsideEps = imgfix::Eps(imgfix::QtBytes(imgfix::ColourSample(), "tiff"), true);
    // With its last 20 bytes gone, the file is shorter than its header says, and the reason must
    // say that something lies outside.
    outsideEps.chop(20);

    // "jpeg-in.png" is a sound JPEG under the wrong name: a reader chosen by the extension must
    // not accept another format's content.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;  // part of the reason, empty: any
    } cases[] = {
        {"empty.png", QByteArray(), ""},
        {"text.png", "this is not a picture", ""},
        {"jpeg-in.png", imgfix::QtBytes(imgfix::ColourSample(), "jpeg"), ""},
        {"cut.pcx", pcx.left(pcx.size() - 10), "ends early"},
        {"depth.pcx", badPcx, "colour depth"},
        {"huge.pcx", hugePcx, "too large"},
        {"head.pcx", pcx.left(100), "header"},
        {"nopages.dcx", QByteArray::fromHex("b168de3a00000000"), "without pages"},
        {"badpage.dcx", QByteArray::fromHex("b168de3a40000000"), "page offset"},
        {"cut.tga", tga.left(tga.size() - 3), "ends early"},
        {"type0.tga", QByteArray(18, 0), "picture type"},
        {"cut.wmf", wmf.left(60), ""},
        {"noise.wmf", QByteArray(300, 'x'), ""},
        {"plain.eps", plainEps, "without a preview"},
        {"outside.eps", outsideEps, "outside"},
        {"text.eps", "not an eps at all, long enough for the header", "not an EPS"},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        QImage image;
        QString reason;
        EXPECT_FALSE(TBitmapHelper::ReadPictureFile(path, image, &reason)) << c.name;
        // A failed read must leave no half-filled picture behind. This matters for the cut files,
        // whose first rows could be decoded before the data ran out.
        EXPECT_TRUE(image.isNull()) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
        // Every string contains the empty text, so cases with "" accept whatever reason came, and
        // the check before this one makes sure that there is one.
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.name << ": " << reason.toStdString();
        // For a known extension a failure gives the placeholder and not null; null is kept for
        // extensions that have no reader.
        const QImage* loaded = TBitmapHelper::LoadGraphic(path);
        EXPECT_TRUE(IsMissingPicture(loaded)) << c.name;
    }
}

TEST_F(BitmapHelperTest, MissingFileOfAKnownFormatGivesTheBmpObject)
{
    // Loaded first to learn the address of the object shared by BMP loads, and with a real picture
    // in it, so that a change of its content shows.
    const QImage* bmp = TBitmapHelper::LoadGraphic(Write("real.bmp", imgfix::QtBytes(imgfix::ColourSample(), "bmp")));
    const QImage* missing = TBitmapHelper::LoadGraphic(dir.filePath("nothing-here.png"));
    EXPECT_EQ(missing, bmp);  // the same class-wide object
    // The failed PNG load has overwritten the BMP object, so the pointer in bmp now shows the
    // placeholder too and no longer the sample.
    EXPECT_TRUE(IsMissingPicture(missing));
    QImage image;
    QString reason;
    EXPECT_FALSE(TBitmapHelper::ReadPictureFile(dir.filePath("nothing-here.png"), image, &reason));
    EXPECT_EQ(reason, QStringLiteral("cannot open"));
}

TEST_F(BitmapHelperTest, SpecialFilesAreRefusedWithoutWaiting)
{
    const QString fifo = dir.filePath("pipe.png");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that did not look at the file type would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    const QString device = dir.filePath("zero.bmp");
    // The name is that of a BMP, but the link leads to a device that never ends. The type of the
    // link's target has to be checked, and a limit on the size would not help, as a device reports
    // none.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString sparse = dir.filePath("huge.tif");
    {
        // The inner block closes the file before anything reads it. One byte over the limit is the
        // smallest size that must be refused.
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TBitmapHelper::kMaxFileBytes + 1));  // sparse, costs no disk
    }
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{fifo, "not a regular file"}, {dir.filePath("folder.jpg"), "not a regular file"},
                 {device, "not a regular file"}, {sparse, "too large"}};
    for (const auto& c : cases) {
        QImage image;
        QString reason;
        EXPECT_FALSE(TBitmapHelper::ReadPictureFile(c.path, image, &reason));
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.path.toStdString() << ": " << reason.toStdString();
        EXPECT_TRUE(IsMissingPicture(TBitmapHelper::LoadGraphic(c.path))) << c.path.toStdString();
    }
}

TEST_F(BitmapHelperTest, UnknownExtensionsGiveNull)
{
    // The content is a sound PNG throughout, so a null result can only come from the name.
    const QByteArray png = imgfix::QtBytes(imgfix::ColourSample(), "png");
    // Only the part after the last dot counts: "a.png.bak" is a "bak" file, "dot." has an empty
    // extension, and ".hidden" has the extension "hidden".
    for (const char* name : {"a.gif", "noext", "dot.", "a.png.bak", ".hidden"}) {
        const QString path = Write(QString::fromLatin1(name), png);
        EXPECT_EQ(TBitmapHelper::LoadGraphic(path), nullptr) << name;
    }
    // The extension is looked at before the file: for a known one, a file that does not exist
    // would give the placeholder instead of null.
    EXPECT_EQ(TBitmapHelper::LoadGraphic(dir.filePath("missing.gif")), nullptr);
    // The extension is that of the file name, not of a folder on the way.
    EXPECT_EQ(TBitmapHelper::LoadGraphic(dir.filePath("pics.png/readme")), nullptr);
    // A name that is nothing but dot and extension counts as a PNG, by the same rule that makes
    // ".hidden" unknown.
    EXPECT_NE(TBitmapHelper::LoadGraphic(Write(".png", png)), nullptr);
}

TEST_F(BitmapHelperTest, LoadsOfOneFormatShareOneObject)
{
    const QString first = Write("first.png", imgfix::QtBytes(Grey(5, 5, 0), "png"));
    const QString second = Write("second.png", imgfix::QtBytes(Grey(7, 3, 255), "png"));
    const QString tga = Write("other.tga", imgfix::Tga(Grey(2, 2, 0), 2, 24, false));
    const QImage* a = TBitmapHelper::LoadGraphic(first);
    ASSERT_NE(a, nullptr);
    // Copying a QImage shares its data and adds a reference, so the pixels stay alive when the
    // shared object takes its next picture. A caller that needs a picture beyond the next load of
    // that format has to copy it like this.
    const QImage copy = *a;
    const QImage* other = TBitmapHelper::LoadGraphic(tga);
    EXPECT_NE(other, a);
    EXPECT_EQ(a->size(), QSize(5, 5));  // another format's load leaves it alone
    const QImage* b = TBitmapHelper::LoadGraphic(second);
    // Compares addresses: the pointer from the first load stays valid, but it now shows the second
    // picture.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->size(), QSize(7, 3));  // the first picture is gone from the object...
    EXPECT_EQ(copy.size(), QSize(5, 5));  // ...but not from a copy taken before
}

TEST(BitmapHelperStatic, ExtensionList)
{
    EXPECT_EQ(TBitmapHelper::GetExtensionList(QLatin1Char(',')),
              QStringLiteral("jpg,jpeg,bmp,png,dcx,eps,ico,pcx,ppm,tga,tif,tiff,wmf"));
    // 13 extensions need 12 separators, so there is none at the end. With '.' as the separator the
    // count also shows that the extensions are listed without their dots.
    EXPECT_EQ(TBitmapHelper::GetExtensionList(QLatin1Char('.')).count(QLatin1Char('.')), 12);
}

TEST(BitmapHelperStatic, MissingPicture)
{
    const QImage image = TBitmapHelper::MissingPicture();
    EXPECT_TRUE(IsMissingPicture(&image));
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb c = image.pixel(x, y);
            // Only the two pure colours are allowed, so the lines must be drawn without smoothing,
            // which would leave shades of pink.
            ASSERT_TRUE(c == qRgb(255, 0, 0) || c == qRgb(255, 255, 255));
            red += c == qRgb(255, 0, 0);
        }
    // For comparison: a frame two pixels thick has 100 * 100 - 96 * 96 = 784 red pixels even
    // without diagonals. The upper limit keeps at least four fifths of the picture white.
    EXPECT_GT(red, 4 * 2 * 96);
    EXPECT_LT(red, 2000);
    // Printed, the red lines are ink.
    const QImage bw = TBitmapHelper::ToBlackAndWhite(image, false, false);
    // Magenta comes out at luminance 106 in the threshold test below, so red without the blue
    // cannot be lighter and stays under the fixed level of 128.
    EXPECT_EQ(bw.pixel(50, 50) & 0xFFFFFF, 0u);
}

// ---------------------------------------------------------------------------------
// Transforms

TEST(BitmapTransform, NullSourceOrTargetDoNothing)
{
    QImage target(3, 3, QImage::Format_RGB32);
    // An unusual colour, so that any clearing or drawing on the target would show in the
    // comparison.
    target.fill(qRgb(1, 2, 3));
    const QImage before = target;
    TBitmapHelper::TransformGraphic(nullptr, &target, true, true, true, true, 90, true, true);
    EXPECT_EQ(target, before);
    const QImage source = Grey(2, 2, 0);
    // There is no result to compare here; the test passes if the call returns.
    TBitmapHelper::TransformGraphicToSize(&source, nullptr, true, true, true, true, 90, true, true, 5, 5);
}

TEST(BitmapTransform, ResultIsAlwaysBlackAndWhite)
{
    // With every option off nothing happens to the geometry, and still the colour picture comes
    // back as one bit per pixel.
    const QImage target = Transform(imgfix::ColourSample(), false, false, false, false, 0);
    EXPECT_EQ(target.format(), QImage::Format_Mono);
    EXPECT_EQ(target.colorTable(), (QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // Black and the dark red and blue are ink, white is not.
    EXPECT_EQ(Art(target), (std::vector<std::string>{"...........#", ".####......#", ".####......#", ".####......#",
                                                     ".......###.#", ".......###.#", "...........#", "...........#"}));
}

TEST(BitmapTransform, RightAnglesTurnClockwiseExactly)
{
    // The ink sits in one corner of a picture that is not square, so every quarter turn moves it
    // to another corner and a wrong direction cannot pass.
    const QImage source = FromArt({"##...", "#....", "....."});
    const std::vector<std::string> turned90 = {".##", "..#", "...", "...", "..."};
    const std::vector<std::string> turned180 = {".....", "....#", "...##"};
    const std::vector<std::string> turned270 = {"...", "...", "...", "#..", "##."};
    // Angles count modulo 360: 450 - 360 = 90, -270 + 360 = 90, -90 + 360 = 270, and 360 is no
    // turn at all.
    const struct {
        double angle;
        std::vector<std::string> art;
    } cases[] = {{90, turned90}, {180, turned180}, {270, turned270}, {-90, turned270}, {450, turned90}, {-270, turned90}, {360, Art(source)}};
    for (const auto& c : cases)
        EXPECT_EQ(Art(Transform(source, false, false, false, false, c.angle)), c.art) << c.angle;
    // The same on a colour picture: every pixel lands where a quarter turn puts it.
    const QImage coords = Coordinates(4, 3);
    QImage turned = TBitmapHelper::Rotate(coords, 90);
    ASSERT_EQ(turned.size(), QSize(3, 4));
    // Turned pixel 2,0 must be source pixel 0,0: the top left corner moves to the top right.
    // Turned pixel 0,0 comes from 0,2, the bottom left. The 2 is the source height less one.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned.pixel(x, y), coords.pixel(y, 2 - x));
}

TEST(BitmapTransform, OtherAnglesGrowThePictureAndFillWhite)
{
    const QImage black = Grey(40, 20, 0);
    const QImage turned = TBitmapHelper::Rotate(black, 30);
    // 40 cos 30 + 20 sin 30 = 44.6; 40 sin 30 + 20 cos 30 = 37.3
    EXPECT_EQ(turned.size(), QSize(45, 38));
    // The enlarged frame has corners that the turned block does not reach; they must be filled
    // with white, as black would print as ink.
    EXPECT_EQ(turned.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(turned.pixel(44, 37), qRgb(255, 255, 255));
    EXPECT_EQ(turned.pixel(44, 0), qRgb(255, 255, 255));
    EXPECT_EQ(turned.pixel(22, 19), qRgb(0, 0, 0));
    // Clockwise: the top-left corner of the source moves towards the top.
    const QImage marked = FromArt({"##........", "##........", "..........", "..........", ".........."});
    // The 10 x 5 picture grows to 11 x 11, since 15 * 0.707 = 10.6. Its top left corner becomes
    // the topmost point, near column 3, which is left of the middle.
    const QImage t = Transform(marked, false, false, false, false, 45);
    // Finds the first row with ink from the top. The loop condition ends the search once the row
    // is set, and -1 remains if there is no ink at all.
    int topInkRow = -1;
    for (int y = 0; y < t.height() && topInkRow < 0; ++y)
        for (int x = 0; x < t.width(); ++x)
            if ((t.pixel(x, y) & 0xFFFFFF) == 0) {
                topInkRow = y;
                EXPECT_LT(x, t.width() / 2);
                break;
            }
    EXPECT_GE(topInkRow, 0);
    // Turned the other way, the marked block would begin only at about row 5, so the limit of 4
    // tells the two directions apart.
    EXPECT_LT(topInkRow, 4);
    // Area is kept: a black 40 x 20 block turned by 30 degrees has about 800 black pixels.
    const int n = CountBlack(TBitmapHelper::ToBlackAndWhite(turned, false, false));
    // The 40 pixels of play, 5 %, are for the slanted edges, where whole pixels fall on one side
    // or the other.
    EXPECT_NEAR(n, 800, 40);
}

TEST(BitmapTransform, MirrorsAndTheirOrderAfterTheTurn)
{
    // A half turn and a mirror could be swapped without a visible difference. Only a quarter turn
    // shows the order, which is why the last case uses 90 degrees.
    const QImage source = FromArt({"##...", "#....", "....."});
    EXPECT_EQ(Art(Transform(source, false, false, true, false, 0)), (std::vector<std::string>{"...##", "....#", "....."}));
    EXPECT_EQ(Art(Transform(source, false, false, false, true, 0)), (std::vector<std::string>{".....", "#....", "##..."}));
    // Both mirrors together equal a half turn: the art is that of the 180 degree case above.
    EXPECT_EQ(Art(Transform(source, false, false, true, true, 0)), (std::vector<std::string>{".....", "....#", "...##"}));
    // Turned first, then mirrored (mirrored first, the ink would end at the bottom).
    EXPECT_EQ(Art(Transform(source, false, false, true, false, 90)),
              (std::vector<std::string>{"##.", "#..", "...", "...", "..."}));
}

TEST(BitmapTransform, CropCutsToTheInk)
{
    // Ink framed by 3 white pixels on every side.
    const QImage framed = FromArt({"..........", "..........", "..........", "...#..#...", "....##....",
                                   "...#......", "..........", "..........", ".........."});
    // The cut is tight: the ink spans columns 3 to 6 and rows 3 to 5, which leaves 4 x 3 pixels
    // and no margin.
    EXPECT_EQ(Art(Transform(framed, true, false, false, false, 0)), (std::vector<std::string>{"#..#", ".##.", "#..."}));
    // Ink only in the first column of a row still counts for the top and bottom.
    const QImage column = FromArt({"#.....", "......", "...#..", "......", "#....."});
    EXPECT_EQ(Art(Transform(column, true, false, false, false, 0)), (std::vector<std::string>{"#...", "....", "...#", "....", "#..."}));
    // Ink in the last pixel of a row whose width is not a whole number of bytes, and
    // padding bits set behind it, which are not ink.
    QImage padded = FromArt({"..........#", "...........", "..........."});
    // 11 columns put 3 pixels into the second byte, in its top bits, and 0xE0 keeps just those.
    // The 5 cleared bits behind them look like black, because black is index 0.
    for (int y = 0; y < 3; ++y)
        padded.scanLine(y)[1] &= 0xE0;  // padding bits 0, which would be ink if they counted
    EXPECT_EQ(Art(Transform(padded, true, false, false, false, 0)), (std::vector<std::string>{"#"}));
    // A picture without ink stays as it is.
    const QImage blank = FromArt({"....", "....", "...."});
    EXPECT_EQ(Art(Transform(blank, true, false, false, false, 0)), Art(blank));
    // Colour pictures are cut along the ink of their black-and-white copy.
    QImage colour = Grey(8, 6, 255);
    // The dark red at 2,1 and the dark blue at 5,3 span columns 2 to 5 and rows 1 to 3, so 4 x 3
    // pixels remain.
    colour.setPixel(2, 1, qRgb(200, 0, 0));
    colour.setPixel(5, 3, qRgb(0, 0, 90));
    colour.setPixel(6, 4, qRgb(250, 250, 250));  // too light to be ink
    EXPECT_EQ(Art(Transform(colour, true, false, false, false, 0)), (std::vector<std::string>{"#...", "....", "...#"}));
}

TEST(BitmapTransform, CropThenResizeAndInvertUseOnlyTheInk)
{
    const QImage framed = FromArt({"........", "..#.....", "...#....", "........", "........"});
    // The ink is a 2 x 2 diagonal, and enlarged to 4 x 4 each of its pixels becomes a 2 x 2 block.
    // Resizing the whole 8 x 5 picture would have kept the white margin.
    EXPECT_EQ(Art(Transform(framed, true, false, false, false, 0, false, false, 4, 4)),
              (std::vector<std::string>{"##..", "##..", "..##", "..##"}));
    // Cropped to 2 x 2, widened to "##.." over "..##", then shown as a negative.
    EXPECT_EQ(Art(Transform(framed, true, true, false, false, 0, false, false, 4, 2)),
              (std::vector<std::string>{"..##", "##.."}));
    // The same on a colour picture, whose ink comes from its black-and-white copy.
    QImage colour = Grey(8, 5, 255);
    colour.setPixel(2, 1, qRgb(0, 0, 0));
    colour.setPixel(3, 2, qRgb(40, 40, 40));
    EXPECT_EQ(Art(Transform(colour, true, true, false, false, 0, false, false, 4, 2)),
              (std::vector<std::string>{"..##", "##.."}));
}

TEST(BitmapTransform, CropTableWithWhiteFirst)
{
    // With a colour table that does not begin with black, 1 bits are ink.
    QImage image(6, 3, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 is white in this table, so this is an empty sheet, and the two pixels set to 1 are
    // its only ink.
    image.fill(0);
    image.setPixel(2, 1, 1);
    image.setPixel(4, 2, 1);
    QRect ink;
    ASSERT_TRUE(TBitmapHelper::FindInk(image, false, false, ink));
    // QRect takes position and size: columns 2 to 4 are 3 wide, rows 1 to 2 are 2 high.
    EXPECT_EQ(ink, QRect(2, 1, 3, 2));
}

TEST(BitmapTransform, InvertComesAfterTheCrop)
{
    const QImage framed = FromArt({"......", "..#...", "...#..", "......"});
    // Had the negative come first, the whole picture would be ink and nothing cut.
    EXPECT_EQ(Art(Transform(framed, true, true, false, false, 0)), (std::vector<std::string>{".#", "#."}));
    // Without the crop the whole picture is inverted, margin included, so the white border turns
    // into ink.
    EXPECT_EQ(Art(Transform(framed, false, true, false, false, 0)),
              (std::vector<std::string>{"######", "##.###", "###.##", "######"}));
    // Colour negative: light becomes dark.
    QImage light = Grey(2, 1, 230);
    // The negative of 230 is 25, which is ink, and that of 20 is 235, which is white. The
    // threshold has to see the inverted values for this result.
    light.setPixel(1, 0, qRgb(20, 20, 20));
    EXPECT_EQ(Art(Transform(light, false, true, false, false, 0)), (std::vector<std::string>{"#."}));
}

TEST(BitmapTransform, ResizeTakesTheNearestPixel)
{
    const QImage source = FromArt({"#.", ".#"});
    // Each source pixel becomes 2 columns wide and 3 rows high, so the two directions are scaled
    // independently of each other.
    EXPECT_EQ(Art(Transform(source, false, false, false, false, 0, false, false, 4, 6)),
              (std::vector<std::string>{"##..", "##..", "##..", "..##", "..##", "..##"}));
    // Shrinking samples the centres: columns 1, 4, 7 and rows 1, 4 of a 9 x 6 picture.
    QImage big = Coordinates(9, 6);
    // The middle of target column 0 lies at 0.5 * 9 / 3 = 1.5, which is source column 1. Sampling
    // at the left edge instead would take columns 0, 3 and 6.
    const QImage small = TBitmapHelper::Resize(big, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(small.pixel(x, y), big.pixel(3 * x + 1, 3 * y + 1)) << x << "," << y;
    // Either size 0 leaves the size alone.
    EXPECT_EQ(Transform(source, false, false, false, false, 0, false, false, 0, 6).size(), QSize(2, 2));
    // Both sizes have to be given; one of them alone is not completed from the proportions of the
    // picture.
    EXPECT_EQ(Transform(source, false, false, false, false, 0, false, false, 4, 0).size(), QSize(2, 2));
}

TEST(BitmapTransform, ThresholdAndQuantise)
{
    // 127 and 128 lie on either side of the fixed level: 127 is ink, 128 is paper. The two colours
    // show that green weighs more than red and blue together.
    QImage steps(4, 1, QImage::Format_RGB32);
    steps.setPixel(0, 0, qRgb(127, 127, 127));
    steps.setPixel(1, 0, qRgb(128, 128, 128));
    steps.setPixel(2, 0, qRgb(0, 255, 0));    // luminance 149
    steps.setPixel(3, 0, qRgb(255, 0, 255));  // luminance 106
    EXPECT_EQ(Art(TBitmapHelper::ToBlackAndWhite(steps, false, false)), (std::vector<std::string>{"#..#"}));

    // Two light greys: both white at the fixed level; quantising splits them.
    QImage light = Grey(8, 2, 150);
    // The left half stays at 150 and the right half becomes 230, both above the fixed level of
    // 128.
    for (int x = 4; x < 8; ++x) {
        light.setPixel(x, 0, qRgb(230, 230, 230));
        light.setPixel(x, 1, qRgb(230, 230, 230));
    }
    EXPECT_EQ(CountBlack(TBitmapHelper::ToBlackAndWhite(light, false, false)), 0);
    // The level must now lie above 150 and not above 230, so it is taken from the picture's own
    // greys.
    EXPECT_EQ(Art(TBitmapHelper::ToBlackAndWhite(light, false, true)), (std::vector<std::string>{"####....", "####...."}));
    // Two dark greys likewise.
    QImage dark = Grey(4, 1, 20);
    dark.setPixel(2, 0, qRgb(90, 90, 90));
    dark.setPixel(3, 0, qRgb(90, 90, 90));
    EXPECT_EQ(Art(TBitmapHelper::ToBlackAndWhite(dark, false, true)), (std::vector<std::string>{"##.."}));
    // A picture of one grey level keeps the fixed level.
    EXPECT_EQ(CountBlack(TBitmapHelper::ToBlackAndWhite(Grey(3, 3, 140), false, true)), 0);
    // With a single grey there is nothing to split, and 110 is below 128, so all 3 x 3 = 9 pixels
    // are ink; 140 above gave none.
    EXPECT_EQ(CountBlack(TBitmapHelper::ToBlackAndWhite(Grey(3, 3, 110), false, true)), 9);
}

TEST(BitmapTransform, DitherKeepsTheGreyLevel)
{
    for (int level : {32, 64, 128, 192, 230}) {
        const QImage bw = TBitmapHelper::ToBlackAndWhite(Grey(64, 64, level), true, false);
        // 4096 is 64 * 64. Level 64 should leave about 64 / 255 = 25 % of the pixels white, that
        // is some 1028, and the tolerance of 0.02 allows 82 either way.
        const double whiteShare = 1.0 - CountBlack(bw) / 4096.0;
        EXPECT_NEAR(whiteShare, level / 255.0, 0.02) << level;
    }
    // Pure black and white stay exact.
    EXPECT_EQ(CountBlack(TBitmapHelper::ToBlackAndWhite(Grey(9, 9, 0), true, false)), 81);
    EXPECT_EQ(CountBlack(TBitmapHelper::ToBlackAndWhite(Grey(9, 9, 255), true, false)), 0);
    // A 50 % grey is a pattern of both in every row, not one block.
    const QImage half = TBitmapHelper::ToBlackAndWhite(Grey(8, 8, 128), true, false);
    // Requires both colours in every row, since a half black and half white block would have the
    // right count as well.
    for (const std::string& row : Art(half))
        EXPECT_TRUE(row.find('#') != std::string::npos && row.find('.') != std::string::npos) << row;
    EXPECT_NEAR(CountBlack(half), 32, 2);
    // Dither or not is chosen by the flag all through the transform.
    EXPECT_EQ(CountBlack(Transform(Grey(20, 20, 100), false, false, false, false, 0, false)), 400);
    // Without dithering, level 100 is below 128 and all 400 pixels are black. Dithered, the black
    // share is (255 - 100) / 255, about 243 pixels.
    EXPECT_NEAR(CountBlack(Transform(Grey(20, 20, 100), false, false, false, false, 0, true)), 400 * (155.0 / 255), 12);
}

// Every image object without its picture shows the same placeholder: each transformed
// form is made once and shared, and looks exactly as a transform made anew.
TEST(BitmapHelperStatic, MissingPictureFormsAreMadeOnceAndShared)
{
    // The cases differ in angle, mirrors, negative and size. The last two have the same numbers
    // with width and height swapped, so a form stored under its area alone would be found by the
    // wrong case.
    const struct {
        const char* name;
        bool crop, invert, mirrorHorizontal, mirrorVertical;
        double angle;
        bool dither, quantise;
        int width, height;
    } cases[] = {
        {"as it is", false, false, false, false, 0, false, false, 0, 0},
        {"turned 45 degrees", false, false, false, false, 45, false, false, 0, 0},
        {"turned a quarter, mirrored", false, false, true, false, 90, false, false, 0, 0},
        {"negative, dithered, quantised", false, true, false, true, 0, true, true, 0, 0},
        {"cropped to a print size", true, false, false, false, 0, false, false, 236, 118},
        {"another print size", true, false, false, false, 0, false, false, 118, 236},
    };
    const QImage missing = TBitmapHelper::MissingPicture();
    // QImage copies that share their data have the same cache key, so equal keys mean that the
    // picture was not drawn a second time.
    EXPECT_EQ(missing.cacheKey(), TBitmapHelper::MissingPicture().cacheKey());
    std::vector<qint64> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage first, second, fresh;
        // All three calls go through here with the same options, so a difference in the results
        // can only come from the source picture.
        auto transform = [&c](const QImage& source, QImage& target) {
            TBitmapHelper::TransformGraphicToSize(&source, &target, c.crop, c.invert, c.mirrorHorizontal,
                                                  c.mirrorVertical, c.angle, c.dither, c.quantise, c.width, c.height);
        };
        // Each call gets a target of its own, so equal keys below come from a stored form and not
        // from a reused target.
        transform(missing, first);
        transform(missing, second);
        transform(missing.copy(), fresh);  // a copy of its own is not the shared picture
        // Key and content are separate questions: the first two results must share their data,
        // while the one made anew has other data but the same pixels.
        EXPECT_EQ(first.cacheKey(), second.cacheKey());
        EXPECT_NE(first.cacheKey(), fresh.cacheKey());
        EXPECT_EQ(first, fresh);
        if (c.width > 0) {
            EXPECT_EQ(first.size(), QSize(c.width, c.height));
        }
        keys.push_back(first.cacheKey());
    }
    // Each size and orientation has a form of its own.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
}
