// The image dialog's preview: nearest-pixel scaling of the painted part only, the
// zoomed size, the centred place, and the picture shared rather than copied.

#include "gui/objects/PicturePreview.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Pixels as letters by colour: r(ed), g(reen), b(lue), w(hite), k (black), ? others.
std::vector<std::string> Letters(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, which is 0xff for an opaque pixel: red comes as
            // 0xffff0000 and is compared as 0xff0000. An image of height 0 yields no rows, which
            // is what the case outside the picture expects.
            switch (image.pixel(x, y) & 0xffffff) {
            case 0xff0000: row += 'r'; break;
            case 0x00ff00: row += 'g'; break;
            case 0x0000ff: row += 'b'; break;
            case 0xffffff: row += 'w'; break;
            case 0x000000: row += 'k'; break;
            default: row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// r g b w in a row.
QImage Row()
{
    QImage picture(4, 1, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, colours[x]);
    return picture;
}

// A painted pixel takes the source pixel under its centre. Halving four pixels to two puts the
// centres at 0.5 * 2 = 1 and 1.5 * 2 = 3, which are g and w.
TEST(PicturePreview, EachPaintedPixelTakesTheNearestSourcePixel)
{
    // In a mono image setPixel takes an index into the colour table, here 0 for black and 1 for
    // white. The two black corners lie diagonally, so swapped rows or a mirrored row would show.
    QImage mono(4, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    mono.setPixel(0, 0, 0);
    mono.setPixel(3, 1, 0);
    // The part is given in zoomed coordinates. At double size, columns 3, 4 and 5 have their
    // centres over source pixels 1, 2 and 2, hence gbb. A part of 10 by 5 starting at column 6 of
    // 8 keeps two columns and one row.
    struct TCase {
        const char* reason;
        QImage picture;
        QSize zoomed;
        QRect part;
        std::vector<std::string> painted;
    } const cases[] = {
        {"doubled", Row(), QSize(8, 2), QRect(0, 0, 8, 2), {"rrggbbww", "rrggbbww"}},
        {"halved: the pixel under each centre", Row(), QSize(2, 1), QRect(0, 0, 2, 1), {"gw"}},
        {"a part equals that part of the whole", Row(), QSize(8, 2), QRect(3, 1, 3, 1), {"gbb"}},
        {"a part reaching past the picture is cut", Row(), QSize(8, 1), QRect(6, 0, 10, 5), {"ww"}},
        {"black and white through its colour table", mono, QSize(4, 2), QRect(0, 0, 4, 2), {"kwww", "wwwk"}},
        {"a part outside the picture", Row(), QSize(8, 2), QRect(8, 0, 2, 2), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(Letters(TPicturePreview::RenderPart(c.picture, c.zoomed, c.part)), c.painted);
    }
}

TEST(PicturePreview, ThePictureStandsCentredAtItsZoomedSizeAndIsNotCopied)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TPicturePreview preview;
    preview.resize(300, 300);
    preview.SetPicture(picture);
    // Images share their pixel data until one is written to, so equal data pointers show that no
    // copy was made. constBits is used because bits would itself cause a copy.
    EXPECT_EQ(preview.GetPicture().constBits(), picture.constBits()) << "shared, not copied";

    // The place is half of the space left over, rounded down. At 1 percent the picture is 2 by 1,
    // so x is (300 - 2) / 2 = 149 and y is (300 - 1) / 2 = 149.
    struct TCase {
        int zoom;
        QSize zoomed;
        QRect place;
    } const cases[] = {
        {100, QSize(200, 100), QRect(50, 100, 200, 100)},
        {50, QSize(100, 50), QRect(100, 125, 100, 50)},
        {1, QSize(2, 1), QRect(149, 149, 2, 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.zoom);
        preview.SetZoom(c.zoom);
        EXPECT_EQ(preview.GetZoom(), c.zoom);
        EXPECT_EQ(preview.ZoomedSize(), c.zoomed);
        EXPECT_EQ(preview.minimumSize(), c.zoomed) << "a scroll area around it scrolls a larger picture";
        EXPECT_EQ(preview.PictureRect(), c.place);
    }

    // Larger than the widget: from the top left, so that scrolling reaches every part.
    preview.SetZoom(100);
    preview.resize(150, 80);
    EXPECT_EQ(preview.PictureRect(), QRect(0, 0, 200, 100));

    // What is painted is the zoomed picture at its place on the background.
    preview.SetZoom(50);
    // At 50 percent the picture is 100 by 50 and sits at (10, 5) in a widget of 120 by 60. Pixel
    // (60, 30) is therefore inside it and (2, 2) on the background.
    preview.resize(120, 60);
    const QImage shown = preview.grab().toImage();
    EXPECT_EQ(shown.pixel(60, 30), qRgb(255, 0, 0));
    EXPECT_NE(shown.pixel(2, 2), qRgb(255, 0, 0));
}

// A null picture must not lead to a division by its zero size. The sizes come out empty, the
// minimum size falls back to 0 by 0, and rendering gives a null image.
TEST(PicturePreview, WithoutAPictureNothingIsSized)
{
    TPicturePreview preview;
    preview.SetPicture(QImage());
    EXPECT_TRUE(preview.ZoomedSize().isEmpty());
    EXPECT_TRUE(preview.PictureRect().isNull());
    EXPECT_EQ(preview.minimumSize(), QSize(0, 0));
    EXPECT_TRUE(TPicturePreview::RenderPart(QImage(), QSize(10, 10), QRect(0, 0, 10, 10)).isNull());
}

}  // namespace
