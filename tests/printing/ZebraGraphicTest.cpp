#include "common/ZplGraphicRows.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "printing/ZebraGraphic.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <set>

namespace {

bool DecodeRow(const QByteArray& row, QByteArray& hex) { return tvtest::DecodeZplGraphicRow(row, hex); }

QByteArray Compress(const QByteArray& hex)
{
    QByteArray out;
    TZebraGraphic::CompressRow(hex.constData(), int(hex.size()), out);
    return out;
}

// A white 24-bit work bitmap with the given pixels black.
TBitmap MakeBitmap(int w, int h, const std::vector<std::pair<int, int>>& black = {})
{
    TBitmap bmp(w, h, pf24bit);
    for (const auto& p : black)
        bmp.SetPixel(p.first, p.second, clBlack);
    return bmp;
}

TBitmap AllBlack(int w, int h)
{
    TBitmap bmp(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, clBlack);
    return bmp;
}

}  // namespace

TEST(ZebraGraphic, RunLengthLettersByHand)
{
    struct Case {
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {1, "0"},       {2, "H0"},      {19, "Y0"},       {20, "g0"},         {21, "gG0"},
        {32, "gR0"},    {39, "gY0"},    {40, "h0"},       {41, "hG0"},        {399, "yY0"},
        {400, "z0"},    {401, "zG0"},   {419, "zY0"},     {420, "zY00"},      {421, "zY0H0"},
        {838, "zY0zY0"}, {839, "zY0zY00"}, {860, "zY0zY0gH0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compress(QByteArray(c.n, '0')), QByteArray(c.expected)) << c.n;
    // Runs are per character; the whole row is compressed, no row-level shortcuts.
    EXPECT_EQ(Compress("FFFF0001"), QByteArray("JFI01"));
    EXPECT_EQ(Compress("0F0F"), QByteArray("0F0F"));
    EXPECT_EQ(Compress(""), QByteArray(""));
}

TEST(ZebraGraphic, EveryRunLengthDecodesBackAndUsesEveryLetter)
{
    std::set<char> letters;
    for (int n = 1; n <= 1300; ++n) {
        const QByteArray row = Compress(QByteArray(n, 'A') + "5");
        QByteArray hex;
        ASSERT_TRUE(DecodeRow(row, hex)) << n;
        ASSERT_EQ(hex, QByteArray(n, 'A') + "5") << n;
        for (char c : row)
            if (c != 'A' && c != '5')
                letters.insert(c);
    }
    std::set<char> expected;
    for (char c = 'G'; c <= 'Y'; ++c)
        expected.insert(c);
    for (char c = 'g'; c <= 'z'; ++c)
        expected.insert(c);
    EXPECT_EQ(letters, expected);
}

TEST(ZebraGraphic, HandWorkedBitmapRows)
{
    struct Case {
        const char* what;
        TBitmap bitmap;
        const char* row0;
        int bytesPerRow;
    };
    const Case cases[] = {
        {"128 white pixels: 16 white bytes", MakeBitmap(128, 1), "gR0", 16},
        {"10 black: fill bits of the second byte white", AllBlack(10, 1), "HFC0", 2},
        {"10 white", MakeBitmap(10, 1), "J0", 2},
        {"16 black: no fill bits", AllBlack(16, 1), "JF", 2},
        {"1 black", AllBlack(1, 1), "80", 1},
        {"1 white", MakeBitmap(1, 1), "H0", 1},
        {"9 wide, pixels 0 and 8", MakeBitmap(9, 1, {{0, 0}, {8, 0}}), "8080", 2},
        {"17 black", AllBlack(17, 1), "JF80", 3},
        {"7 wide, pixel 6", MakeBitmap(7, 1, {{6, 0}}), "02", 1},
        {"1680 black: a run above 419", AllBlack(1680, 1), "zYFF", 210},
    };
    for (const Case& c : cases) {
        TBitmap bmp = c.bitmap;
        const TZebraGraphic g(QStringLiteral("GRA00001"), &bmp);
        ASSERT_EQ(g.GetRowCount(), 1) << c.what;
        EXPECT_EQ(g.GetRow(0), QByteArray(c.row0)) << c.what;
        EXPECT_EQ(g.GetBytesPerRow(), c.bytesPerRow) << c.what;
        EXPECT_EQ(g.GetByteCount(), c.bytesPerRow) << c.what;
        // The work bitmap was converted in place.
        EXPECT_EQ(bmp.PixelFormat(), pf1bit) << c.what;
    }
}

TEST(ZebraGraphic, SizesCountsAndEncodedText)
{
    // Rows compress to 4, 2 and 5 characters: 81J0, L0, 12I01.
    TBitmap bmp = MakeBitmap(24, 3, {{0, 0}, {7, 0}, {3, 2}, {6, 2}, {23, 2}});
    const TZebraGraphic g(QStringLiteral("GRA00007"), &bmp);
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetRow(0), QByteArray("81J0"));
    EXPECT_EQ(g.GetRow(1), QByteArray("L0"));
    EXPECT_EQ(g.GetRow(2), QByteArray("12I01"));
    EXPECT_EQ(g.GetEncodedSize(), 17);
    EXPECT_EQ(g.GetEncodedText(true), QByteArray("81J0\r\nL0\r\n12I01\r\n"));
    EXPECT_EQ(g.GetEncodedText(false), QByteArray("81J0L012I01"));
    EXPECT_EQ(g.GetByteCount(), 9);
    EXPECT_EQ(g.GetBytesPerRow(), 3);
    EXPECT_EQ(g.GetName(), QStringLiteral("GRA00007"));

    const TZebraGraphic copy(g);
    EXPECT_EQ(copy.GetEncodedText(true), g.GetEncodedText(true));
    EXPECT_EQ(copy.GetByteCount(), 9);
    EXPECT_EQ(copy.GetName(), g.GetName());
}

TEST(ZebraGraphic, PolarityFromPaletteEntryZero)
{
    // 10 pixels: pixel 0 set to colour index 1, the rest index 0; the six fill bits of
    // the second byte are set in memory and must come out white.
    auto make = [](QRgb entry0, QRgb entry1) {
        QImage img(10, 1, QImage::Format_Mono);
        img.setColorTable({entry0, entry1});
        uchar* line = img.scanLine(0);
        line[0] = 0x80;
        line[1] = 0x3F;
        return img;
    };
    struct Case {
        const char* what;
        QImage image;
        const char* row0;
    };
    const Case cases[] = {
        // Entry 0 white: taken as it is, the index-1 pixel is black (1).
        {"entry 0 white", make(qRgb(255, 255, 255), qRgb(0, 0, 0)), "8000"},
        // Entry 0 black: inverted, the nine index-0 pixels are black.
        {"entry 0 black", make(qRgb(0, 0, 0), qRgb(255, 255, 255)), "7FC0"},
        // Only the red value of entry 0 counts.
        {"entry 0 cyan", make(qRgb(0, 255, 255), qRgb(255, 255, 255)), "7FC0"},
        {"entry 0 red", make(qRgb(255, 0, 0), qRgb(0, 0, 0)), "8000"},
    };
    for (const Case& c : cases) {
        const TZebraGraphic g(QStringLiteral("X"), &c.image);
        ASSERT_EQ(g.GetRowCount(), 1) << c.what;
        QByteArray hex;
        ASSERT_TRUE(DecodeRow(g.GetRow(0), hex)) << c.what;
        EXPECT_EQ(hex, QByteArray(c.row0)) << c.what;
        EXPECT_EQ(g.GetBytesPerRow(), 2);
    }

    // LSB-first and colour images are made one-bit first (the colour image by the
    // bitmap rule: nearer to black is ink).
    QImage lsb(8, 1, QImage::Format_MonoLSB);
    lsb.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    lsb.fill(0);
    lsb.setPixel(0, 0, 1);
    EXPECT_EQ(TZebraGraphic(QStringLiteral("X"), &lsb).GetRow(0), QByteArray("80"));
    QImage rgb(8, 1, QImage::Format_RGB32);
    rgb.fill(qRgb(200, 200, 0));  // sum 400: white
    rgb.setPixel(1, 0, qRgb(100, 100, 100));  // sum 300: black
    EXPECT_EQ(TZebraGraphic(QStringLiteral("X"), &rgb).GetRow(0), QByteArray("40"));
}

TEST(ZebraGraphic, RandomPicturesDecodeBackToTheirPixels)
{
    QRandomGenerator rng(4711);
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + int(rng.bounded(500));
        const int h = 1 + int(rng.bounded(12));
        const double density = std::vector<double>{0.0, 0.02, 0.5, 0.98, 1.0}[std::size_t(round % 5)];
        TBitmap bmp(w, h, pf24bit);
        std::vector<bool> ink(std::size_t(w * h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Runs as well as noise: every few pixels a fresh decision.
                const bool black = (x % (1 + round % 7) == 0) ? rng.generateDouble() < density
                                                               : (x > 0 && ink[std::size_t(y * w + x - 1)]);
                ink[std::size_t(y * w + x)] = black;
                bmp.SetPixel(x, y, black ? clBlack : clWhite);
            }
        }
        const TZebraGraphic g(QStringLiteral("R"), &bmp);
        ASSERT_EQ(g.GetRowCount(), h);
        const int bpr = (w + 7) / 8;
        ASSERT_EQ(g.GetBytesPerRow(), bpr);
        ASSERT_EQ(g.GetByteCount(), bpr * h);
        for (int y = 0; y < h; ++y) {
            QByteArray hex;
            ASSERT_TRUE(DecodeRow(g.GetRow(y), hex)) << round;
            ASSERT_EQ(hex.size(), 2 * bpr) << round;
            const QByteArray bytes = QByteArray::fromHex(hex);
            for (int x = 0; x < 8 * bpr; ++x) {
                const bool bit = (quint8(bytes[x / 8]) >> (7 - x % 8)) & 1;
                const bool expected = x < w && ink[std::size_t(y * w + x)];
                ASSERT_EQ(bit, expected) << "round " << round << " row " << y << " x " << x;
            }
        }
    }
}

TEST(ZebraGraphic, MissingAndEmptyPictures)
{
    try {
        TZebraGraphic g(QStringLiteral("X"), static_cast<TBitmap*>(nullptr));
        FAIL() << "no internal error";
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Member(), "pBitmap");
    }
    EXPECT_THROW(TZebraGraphic(QStringLiteral("X"), static_cast<const QImage*>(nullptr)), EInternalError);

    TBitmap empty;
    const TZebraGraphic g1(QStringLiteral("E"), &empty);
    EXPECT_EQ(g1.GetRowCount(), 0);
    EXPECT_EQ(g1.GetByteCount(), 0);
    EXPECT_EQ(g1.GetEncodedSize(), 0);
    const QImage none;
    const TZebraGraphic g2(QStringLiteral("E"), &none);
    EXPECT_EQ(g2.GetRowCount(), 0);
    EXPECT_EQ(g2.GetByteCount(), 0);
}

// Colour pictures are thresholded straight from their rows; the result must be the one
// of painting them onto a white work bitmap first and making that one-bit. Every pair
// of alpha and channel value is tried (each row one alpha, 256 values across, the three
// channels shifted against each other), in widths that end inside a byte.
TEST(ZebraGraphic, ColourPicturesEncodeAsThroughAWhiteWorkBitmap)
{
    auto reference = [](const QImage& img) {
        TBitmap bitmap;
        bitmap.SetImage(img);  // laid on white by the painter, then thresholded
        return TZebraGraphic(QStringLiteral("R"), &bitmap).GetEncodedText(true);
    };
    for (const int width : {256, 253, 7}) {
        QImage straight(width, 256, QImage::Format_ARGB32);
        for (int a = 0; a < 256; ++a)
            for (int x = 0; x < width; ++x) {
                const int v = (x * 256) / width;
                straight.setPixel(x, a, qRgba(v, (v + 127) & 0xFF, 255 - v, a));
            }
        const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage opaque = straight.convertToFormat(QImage::Format_RGB32);
        opaque.setPixel(0, 0, 0x00FFFFFFu);  // an alpha byte that RGB32 does not use
        // The same pixels in the byte order R, G, B, A.
        const QImage rgba = straight.convertToFormat(QImage::Format_RGBA8888);
        const QImage rgbaPremultiplied = straight.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const QImage rgbx = straight.convertToFormat(QImage::Format_RGBX8888);
        for (const QImage* img : {&std::as_const(straight), &premultiplied, &std::as_const(opaque), &rgba,
                                  &rgbaPremultiplied, &rgbx}) {
            const QByteArray direct = TZebraGraphic(QStringLiteral("D"), img).GetEncodedText(true);
            EXPECT_EQ(direct, reference(*img)) << "format " << img->format() << " width " << width;
        }
        EXPECT_EQ(TZebraGraphic(QStringLiteral("D"), &rgba).GetEncodedText(true),
                  TZebraGraphic(QStringLiteral("D"), &straight).GetEncodedText(true));
    }
    // Neighbours of every kind of alpha side by side.
    QRandomGenerator rng(99);
    QImage mixed(61, 40, QImage::Format_ARGB32);
    for (int y = 0; y < mixed.height(); ++y)
        for (int x = 0; x < mixed.width(); ++x) {
            const quint32 pick = rng.bounded(4u);
            const int alpha = pick == 0 ? 0 : pick == 1 ? 255 : int(rng.bounded(256u));
            mixed.setPixel(x, y, qRgba(int(rng.bounded(256u)), int(rng.bounded(256u)), int(rng.bounded(256u)), alpha));
        }
    const QImage mixedPremultiplied = mixed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(TZebraGraphic(QStringLiteral("M"), &mixed).GetEncodedText(true), reference(mixed));
    EXPECT_EQ(TZebraGraphic(QStringLiteral("M"), &mixedPremultiplied).GetEncodedText(true),
              reference(mixedPremultiplied));

    // Some of those are ink, some not: the comparison is not one of two blank pictures.
    QImage half(16, 1, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 0, 255));
    for (int x = 8; x < 16; ++x)
        half.setPixel(x, 0, qRgba(0, 0, 0, x == 8 ? 127 : x == 9 ? 128 : 0));
    // Black at alpha 127 lays 128 of white under it (sum 384: white); at 128, 127 (sum 381: ink).
    QByteArray hex;
    ASSERT_TRUE(DecodeRow(TZebraGraphic(QStringLiteral("H"), &half).GetRow(0), hex));
    EXPECT_EQ(hex, QByteArray("FF40"));
}
