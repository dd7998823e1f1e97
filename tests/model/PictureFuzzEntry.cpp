/*
 * Feeds one block of bytes to the picture loader once for each fuzzed format and checks the
 * loader's promises on the outcome. A refusal must leave no picture, and a success must give a
 * picture in one of two pixel layouts, within the size limit and with no reason text. Small
 * pictures then go through the transforms under the same kind of check. A broken rule on a picture
 * that was read ends the run at once, and the result carries the text of the rule.
 */
#include "PictureFuzzEntry.h"

#include "model/BitmapHelper.h"
#include "model/PictureFormats.h"

namespace {

bool IsNormalForm(const QImage& picture)
{
    if (picture.format() == QImage::Format_RGB32)
        return true;
    return picture.format() == QImage::Format_Mono && picture.colorTable() ==
                                                          QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

// Touches every pixel, so that a memory checker sees a pixel that was never written.
quint64 PixelSum(const QImage& picture)
{
    quint64 sum = 0;
    // Only bytes that hold pixels count: a row 12 wide takes 2 bytes in Mono and 48 in RGB32. The
    // padding at the end of a scan line is left out, as it need not ever be written.
    const qsizetype bytes = picture.format() == QImage::Format_Mono ? (picture.width() + 7) / 8 : 4 * picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (qsizetype i = 0; i < bytes; ++i)
            sum = sum * 31 + line[i];
    }
    return sum;
}

}  // namespace

QStringList FuzzedPictureFormats() { return {"pcx", "dcx", "tga", "bmp"}; }

TPictureRunResult RunPictureInput(const QByteArray& bytes)
{
    TPictureRunResult r;
    for (const QString& format : FuzzedPictureFormats()) {
        // Picture and reason start out filled, so the loader has to clear them itself: the picture
        // when it refuses, the reason when it succeeds.
        QImage picture(3, 3, QImage::Format_RGB32);
        QString reason = QStringLiteral("-");
        const bool ok = TBitmapHelper::ReadPictureData(bytes, format, picture, &reason);
        if (!ok) {
            if (!picture.isNull())
                r.violation = format + QStringLiteral(": refused, but a picture is left");
            else if (reason.isEmpty())
                r.violation = format + QStringLiteral(": refused without a reason");
            r.refused << format + QStringLiteral(": ") + reason;
            continue;
        }
        if (picture.isNull() || !reason.isEmpty())
            r.violation = format + QStringLiteral(": read, but no picture or a reason");
        else if (!IsNormalForm(picture))
            r.violation = format + QStringLiteral(": not in the normal form");
        else if (qint64(picture.width()) * picture.height() > tvpicture::kMaxPixels)
            r.violation = format + QStringLiteral(": beyond the picture limit");
        if (!r.violation.isEmpty())
            return r;
        r.loaded << QStringLiteral("%1: %2 x %3").arg(format).arg(picture.width()).arg(picture.height());
        if (PixelSum(picture) == 1)  // a branch on every pixel
            r.loaded.last() += QLatin1Char('.');

        // The image object's transforms on what was read (small pictures only: a turn
        // of the largest one takes seconds, which says nothing new).
        if (qint64(picture.width()) * picture.height() > 250000)
            continue;
        QImage target;
        QString why;
        const bool turned = TBitmapHelper::TransformGraphicToSize(&picture, &target, true, true, true, false, 33.0,
                                                                   true, true, 40, 17, &why);
        // The return value and the target must agree: success means exactly 40 x 17 in normal
        // form, failure means a null target.
        if (turned != !target.isNull() || (turned && (target.size() != QSize(40, 17) || !IsNormalForm(target))))
            r.violation = format + QStringLiteral(": transform broke its rule (%1)").arg(why);
        if (!r.violation.isEmpty())
            return r;
    }
    return r;
}
