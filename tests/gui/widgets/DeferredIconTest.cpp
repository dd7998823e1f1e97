// An icon read at its first use draws as the icon read at once would, in every mode and
// at every scale; a missing picture gives a null icon.

#include "gui/widgets/DeferredIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two colours and a diagonal, so that a scaled or shifted picture differs.
const char kSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
    "<rect x=\"1\" y=\"2\" width=\"10\" height=\"12\" fill=\"#c02030\"/>"
    "<path d=\"M0 16 L16 0\" stroke=\"#2040c0\" stroke-width=\"2\"/></svg>";

// Returns an empty path when the file can't be opened or is written only in part, which the caller
// must check. The file lasts only as long as the temporary directory passed in.
QString WriteSvg(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("picture.svg"));
    QFile file(path);
    // sizeof counts the terminating zero of the literal, which write() leaves out, hence the minus
    // 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(kSvg) != qint64(sizeof kSvg - 1))
        return QString();
    return path;
}

// QImage comparison takes the format into account, so both sides are brought to one format before
// their pixels are compared.
QImage Image(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

TEST(DeferredIcon, DrawsAsTheIconReadAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteSvg(dir);
    ASSERT_FALSE(path.isEmpty());
    const QIcon direct(path);
    const QIcon deferred = DeferredIcon(path);
    EXPECT_FALSE(deferred.isNull());

    struct Case {
        int size;
        qreal scale;
        QIcon::Mode mode;
        QIcon::State state;
    };
    // The size is in device-independent pixels: 16 at scale 2.0 asks for a picture of up to 32 by
    // 32 pixels.
    const Case cases[] = {
        {16, 1.0, QIcon::Normal, QIcon::Off},   {16, 1.0, QIcon::Disabled, QIcon::Off},
        {16, 1.0, QIcon::Active, QIcon::On},    {16, 1.0, QIcon::Selected, QIcon::Off},
        {24, 1.0, QIcon::Normal, QIcon::Off},   {16, 2.0, QIcon::Normal, QIcon::Off},
        {16, 2.0, QIcon::Disabled, QIcon::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " scale " << c.scale << " mode " << int(c.mode));
        const QPixmap want = direct.pixmap(QSize(c.size, c.size), c.scale, c.mode, c.state);
        const QPixmap got = deferred.pixmap(QSize(c.size, c.size), c.scale, c.mode, c.state);
        // Two null pixmaps would compare equal, so the reference must hold a picture before the
        // comparisons mean anything.
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
        EXPECT_TRUE(Image(got) == Image(want));
    }
    EXPECT_EQ(deferred.actualSize(QSize(32, 32)), direct.actualSize(QSize(32, 32)));

    // Painted through a painter, and through a copy made before the first use.
    const QIcon copy = DeferredIcon(path);
    // The icon above has already been drawn, so a fresh one is needed here. The copy is painted
    // first, which makes the first read happen through it.
    const QIcon copied = copy;
    QImage wantCanvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    QImage gotCanvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill the 2 pixel margin around the icon could
    // differ by chance.
    wantCanvas.fill(Qt::white);
    gotCanvas.fill(Qt::white);
    {
        QPainter p(&wantCanvas);
        direct.paint(&p, QRect(2, 2, 16, 16));
    }
    {
        QPainter p(&gotCanvas);
        copied.paint(&p, QRect(2, 2, 16, 16));
    }
    EXPECT_TRUE(gotCanvas == wantCanvas);
}

TEST(DeferredIcon, AMissingPictureGivesANullIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Nothing is drawn before isNull() is asked, so the answer can't depend on an earlier use.
    EXPECT_TRUE(DeferredIcon(dir.filePath(QStringLiteral("none.svg"))).isNull());
    EXPECT_TRUE(DeferredIcon(QStringLiteral(":/no/such/picture.svg")).isNull());
}
