// The canvas keeps the pixels of the texts it draws (per thread, bounded): a kept text
// must land on exactly the pixels a fresh rasterisation gives at every place it is
// drawn, wholly visible or cut by the bitmap's edges, in every quarter-turn direction,
// and on every thread.
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/CanvasTextCache.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <thread>
#include <vector>

namespace {

struct TFontCase {
    const char* name;
    int height;
    TFontStyles style;
    int orientation;
};

const TFontCase kFonts[] = {
    {"DejaVu Sans", -11, 0, 0},     {"DejaVu Sans", -23, fsBold | fsItalic, 900},
    {"DejaVu Serif", 40, 0, 1800},  {"DejaVu Sans Mono", -17, fsUnderline, 2700},
    {"DejaVu Sans", -9, 0, -900},
};

TFont MakeFont(const TFontCase& k)
{
    TFont f;
    f.Name = QString::fromLatin1(k.name);
    f.Height = k.height;
    f.Style = k.style;
    f.Orientation = k.orientation;
    f.Color = clBlack;
    return f;
}

// The text drawn by Qt straight onto a white picture of the bitmap's size: black where
// the unsmoothed glyphs cover a pixel, as the canvas draws text with a clear brush.
QImage Reference(const TFont& font, const QFont& qfont, int width, int height, int x, int y, const QString& text)
{
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        QTransform tr;
        tr.translate(x, y);
        tr.rotate(-font.Orientation / 10.0);
        p.setTransform(tr);
        p.setFont(qfont);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QPointF(0, QFontMetrics(qfont).ascent()), text);
    }
    QImage out(width, height, QImage::Format_RGB32);
    for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx)
            out.setPixel(xx, yy, qAlpha(mask.pixel(xx, yy)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
    return out;
}

QImage Drawn(const TFont& font, int width, int height, int x, int y, const QString& text)
{
    TBitmap bmp(width, height);
    TCanvas* c = bmp.Canvas();
    c->Font = font;
    c->Brush.Style = bsClear;
    c->TextOut(x, y, text);
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(CanvasTextCache, KeptTextsLandOnTheirOwnPixelsWhereverTheyAreDrawn)
{
    const QString text = QStringLiteral("Wag 0123 ÄÖ");
    // Placed whole, then cut at each edge of a 160 x 120 bitmap and nearly gone.
    const TPoint places[] = {{80, 60}, {81, 59}, {-7, 60}, {150, 60}, {80, -5}, {80, 115}, {-60, -40}, {157, 118}};
    for (const TFontCase& k : kFonts) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.height << " " << k.orientation);
        const TFont font = MakeFont(k);
        TBitmap probe(1, 1);
        probe.Canvas()->Font = font;
        const QFont qfont = probe.Canvas()->QtFont();
        tvcanvas::TextCache::ForThisThread().Clear();
        for (int round = 0; round < 2; ++round)  // first made, then kept
            for (const TPoint& at : places) {
                SCOPED_TRACE(testing::Message() << "round " << round << " at " << at.x << "," << at.y);
                EXPECT_EQ(Drawn(font, 160, 120, at.x, at.y, text), Reference(font, qfont, 160, 120, at.x, at.y, text));
            }
    }
}

TEST(CanvasTextCache, MeasuresAndDrawsAlikeOnEveryThread)
{
    const QString texts[] = {QStringLiteral("Art 17"), QStringLiteral("x"), QStringLiteral("Längere Zeile 42")};
    std::vector<QImage> expected;
    std::vector<TSize> extents;
    for (const TFontCase& k : kFonts)
        for (const QString& t : texts) {
            expected.push_back(Drawn(MakeFont(k), 120, 120, 60, 60, t));
            TBitmap probe(1, 1);
            probe.Canvas()->Font = MakeFont(k);
            extents.push_back(probe.Canvas()->TextExtent(t));
        }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([&, n] {
            for (int round = 0; round < 3; ++round) {
                std::size_t i = 0;
                for (const TFontCase& k : kFonts)
                    for (const QString& t : texts) {
                        TBitmap probe(1, 1);
                        probe.Canvas()->Font = MakeFont(k);
                        if (probe.Canvas()->TextExtent(t) != extents[i] ||
                            Drawn(MakeFont(k), 120, 120, 60, 60, t) != expected[i])
                            ++mismatches[std::size_t(n)];
                        ++i;
                    }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(CanvasTextCache, KeepsNoMoreThanItsLimit)
{
    tvcanvas::TextCache& cache = tvcanvas::TextCache::ForThisThread();
    cache.Clear();
    TBitmap bmp(400, 200);
    TCanvas* c = bmp.Canvas();
    c->Font.Name = QStringLiteral("DejaVu Sans");
    c->Font.Height = -120;
    // Each picture about 0.1 MB: a few hundred outgrow the limit many times over.
    for (int i = 0; i < 400; ++i)
        c->TextOut(0, 0, QStringLiteral("Wide %1").arg(i));
    EXPECT_GT(cache.PictureBytes(), 0u);
    EXPECT_LE(cache.PictureBytes(), tvcanvas::TextCache::kPictureBytesLimit);
    // A text far larger than any picture kept is still drawn, for the part in view.
    c->Font.Height = -4000;
    bmp.Canvas()->Brush.Style = bsClear;
    c->TextOut(-100, -900, QStringLiteral("Huge"));
    bool ink = false;
    for (int y = 0; y < bmp.Height() && !ink; ++y)
        for (int x = 0; x < bmp.Width() && !ink; ++x)
            ink = bmp.GetPixel(x, y) == clBlack;
    EXPECT_TRUE(ink);
    EXPECT_LE(cache.PictureBytes(), tvcanvas::TextCache::kPictureBytesLimit);
}
