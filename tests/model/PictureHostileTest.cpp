// Picture files that end early, declare more than they hold or grow beyond the bitmap
// limit when transformed: refused before anything large is made, with the missing
// picture and a reason; the seed corpus of the picture readers' fuzz target runs clean.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "PictureFuzzEntry.h"
#include "common/TestUtil.h"
#include "model/BitmapHelper.h"
#include "platform/Bitmap.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

QString CorpusDir() { return tvtest::FixtureDir() + QStringLiteral("/model/picture_corpus"); }

}  // namespace

TEST(PictureHostile, SeedCorpusRunsClean)
{
    const QDir corpus(CorpusDir());
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 20);
    QMap<QString, TPictureRunResult> results;
    for (const QString& name : files) {
        const TPictureRunResult r = RunPictureInput(tvtest::ReadFileBytes(corpus.filePath(name)));
        EXPECT_TRUE(r.violation.isEmpty()) << name.toStdString() << ": " << r.violation.toStdString();
        results.insert(name, r);
    }
    // A few seeds with known outcomes, so the corpus keeps covering both ends.
    EXPECT_TRUE(results["pcx_mono.pcx"].loaded.contains(QStringLiteral("pcx: 10 x 5")));
    EXPECT_TRUE(results["dcx_two_pages.dcx"].loaded.contains(QStringLiteral("dcx: 10 x 5")));
    EXPECT_TRUE(results["tga_type10_32.tga"].loaded.contains(QStringLiteral("tga: 12 x 8")));
    EXPECT_TRUE(results["bmp_rgb24.bmp"].loaded.contains(QStringLiteral("bmp: 12 x 8")));
    EXPECT_TRUE(results["bmp_truncated.bmp"].refused.contains(QStringLiteral("bmp: picture data ends early")));
    EXPECT_TRUE(results["pcx_header_only.pcx"].refused.contains(QStringLiteral("pcx: picture data ends early")));
    EXPECT_TRUE(results["tga_header_only.tga"].refused.contains(QStringLiteral("tga: picture data ends early")));
}

TEST(PictureHostile, PicturesWhoseDataEndsEarlyAreRefused)
{
    // Every format read through Qt's readers and through our own, cut short in three
    // places. Qt's BMP reader returned such a picture with pixels never written.
    const QImage sample = imgfix::ColourSample().scaled(200, 200);
    const QImage mono = imgfix::FromArt({"#..#....##", ".##..##..#"}).scaled(64, 64);
    const struct {
        const char* extension;
        QByteArray bytes;
    } files[] = {
        {"bmp", imgfix::QtBytes(sample, "bmp")},
        {"bmp", imgfix::QtBytes(mono.convertToFormat(QImage::Format_Mono), "bmp")},
        {"bmp", imgfix::QtBytes(sample.convertToFormat(QImage::Format_Indexed8), "bmp")},
        {"ico", imgfix::QtBytes(sample.scaled(64, 64), "ico")},
        {"png", imgfix::QtBytes(sample, "png")},
        {"ppm", imgfix::QtBytes(sample, "ppm")},
        {"tif", imgfix::QtBytes(sample, "tiff")},
        {"tif", imgfix::QtBytes(mono, "tiff")},
        {"jpg", imgfix::QtBytes(sample, "jpeg", 90)},
        {"pcx", imgfix::Pcx(sample, imgfix::PcxKind::Rgb24)},
        {"dcx", imgfix::Dcx({imgfix::Pcx(mono, imgfix::PcxKind::Mono)})},
        {"tga", imgfix::Tga(sample, 10, 24, false)},
        {"tga", imgfix::Tga(sample, 2, 32, true)},
    };
    QTemporaryDir dir;
    for (const auto& f : files) {
        const QString extension = QString::fromLatin1(f.extension);
        QImage whole;
        QString reason;
        ASSERT_TRUE(TBitmapHelper::ReadPictureData(f.bytes, extension, whole, &reason))
            << f.extension << ": " << reason.toStdString();
        for (const qsizetype length : {qsizetype(84), f.bytes.size() - 10, f.bytes.size() / 2}) {
            const QByteArray cut = f.bytes.left(length);
            QImage picture;
            EXPECT_FALSE(TBitmapHelper::ReadPictureData(cut, extension, picture, &reason))
                << f.extension << " cut to " << length << " of " << f.bytes.size();
            EXPECT_TRUE(picture.isNull());
            EXPECT_FALSE(reason.isEmpty());
        }
    }
    // What the image object gets: the missing picture, and a trace line naming the file
    // and the reason.
    const QString path = dir.filePath(QStringLiteral("cut.bmp"));
    ASSERT_TRUE(tvtest::WriteFileBytes(path, imgfix::QtBytes(sample, "bmp").left(84)));
    QImage picture;
    QString reason;
    EXPECT_FALSE(TBitmapHelper::ReadPictureFile(path, picture, &reason));
    EXPECT_EQ(reason, QStringLiteral("picture data ends early"));
    const QImage* loaded = TBitmapHelper::LoadGraphic(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), QSize(100, 100));
}

TEST(PictureHostile, TextFormsOfPpmStillLoadWithoutAFinalLineEnd)
{
    for (const char* text : {"P3\n2 1\n255\n255 0 0 0 0 255", "P2\n2 1\n255\n0 255", "P1\n3 1\n1 0 1"}) {
        QImage picture;
        QString reason;
        EXPECT_TRUE(TBitmapHelper::ReadPictureData(QByteArray(text), QStringLiteral("ppm"), picture, &reason))
            << text << ": " << reason.toStdString();
    }
}

TEST(PictureHostile, AHeaderAloneAllocatesNothingLarge)
{
    // 128 bytes that declare a picture of 256 MiB.
    const QByteArray header = tvtest::ReadFileBytes(CorpusDir() + QStringLiteral("/pcx_header_only.pcx"));
    ASSERT_EQ(header.size(), 128);
    for (const char* extension : {"pcx", "dcx"}) {
        const QByteArray bytes = QByteArray(extension) == "pcx" ? header
                                                                : QByteArray::fromHex("b168de3a0c00000000000000") + header;
        QImage picture;
        QString reason;
        bool ok = true;
        const qint64 growth = tvtest::PeakMemoryGrowth(
            [&] { ok = TBitmapHelper::ReadPictureData(bytes, QString::fromLatin1(extension), picture, &reason); });
        EXPECT_FALSE(ok) << extension;
        EXPECT_EQ(reason, QStringLiteral("picture data ends early")) << extension;
        if (growth >= 0) {
            EXPECT_LT(growth, qint64(16) << 20) << extension;
        }
    }
}

TEST(PictureHostile, ATurnBeyondTheBitmapLimitIsRefusedBeforeItIsMade)
{
    // 65535 x 512 dots in one bit (a PNG of a few KB): turned by 45 degrees it would
    // cover some 46700 x 46700 dots, 8.7 GB in colour.
    QImage thin(65535, 512, QImage::Format_Mono);
    thin.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    thin.fill(1);
    const QByteArray png = imgfix::QtBytes(thin, "png");
    ASSERT_LT(png.size(), 64 * 1024);
    QImage loaded;
    ASSERT_TRUE(TBitmapHelper::ReadPictureData(png, QStringLiteral("png"), loaded));
    const QSize turned = TBitmapHelper::TurnedSize(loaded.size(), 45.0);
    EXPECT_GT(qint64(turned.width()) * turned.height(), TBitmap::kMaxPixels);

    QImage target(5, 5, QImage::Format_Mono);
    QString reason;
    bool ok = true;
    const qint64 growth = tvtest::PeakMemoryGrowth([&] {
        ok = TBitmapHelper::TransformGraphic(&loaded, &target, false, false, false, false, 45.0, false, false,
                                             &reason);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(reason, QStringLiteral("transformed picture of %1 x %2 pixels is too large")
                          .arg(turned.width())
                          .arg(turned.height()));
    if (growth >= 0) {
        EXPECT_LT(growth, qint64(100) << 20);
    }
    EXPECT_TRUE(TBitmapHelper::Rotate(loaded, 45.0).isNull());
    // A quarter turn stays within the limit and is made.
    EXPECT_EQ(TBitmapHelper::Rotate(loaded, 90.0).size(), QSize(512, 65535));
}
