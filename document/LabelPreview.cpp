/*
 * Turns the bytes of a label file into a small picture: the text is thinned to ASCII, loaded into
 * a temporary document and drawn by it. The picture formats reach PictureOf through a function
 * pointer, and LoadFromStream puts the same result into a bitmap object.
 */
#include "document/LabelPreview.h"

#include "document/Etikette.h"
#include "platform/PictureFormats.h"

#include <QString>

namespace {

const char* const kExtension = "tv";
const char* const kDescription = "Trivanta Etiketten";

int g_registrations = 0;

bool KeptUnit(unsigned unit) { return unit == 10 || unit == 13 || (unit >= 32 && unit <= 127); }

}  // namespace

QByteArray LabelPreviewText(const QByteArray& bytes)
{
    // Minus one for the byte-order mark: 9 bytes give 9 / 2 - 1 = 3 units; 0 to 3 bytes give none.
    const qsizetype units = bytes.size() / 2 - 1;
    QByteArray text;
    if (units <= 0)
        return text;
    text.reserve(units);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned unit = unsigned(data[2 + 2 * i]) | (unsigned(data[3 + 2 * i]) << 8);
        if (KeptUnit(unit))
            text.append(char(unit));
    }
    const qsizetype start = text.indexOf("<labeldata>");
    // Not found is -1 and leaves the text whole.
    if (start > 0)
        text.remove(0, start);
    return text;
}

void TLabelPreview::LoadFromStream(const QByteArray& bytes)
{
    const QImage picture = PictureOf(bytes);
    if (picture.isNull())
        Assign(TBitmap());
    else
        SetImage(picture);
}

QImage TLabelPreview::PictureOf(const QByteArray& bytes)
{
    // A document of its own, without window: it reaches neither the label windows nor
    // the recent files, and text mode runs none of the after-load steps.
    TEtikette document;
    if (!document.LoadFromXmlText(QString::fromLatin1(LabelPreviewText(bytes))))
        return QImage();
    TBitmap picture(kWidth, kHeight);
    document.DrawToBitmap(picture);
    return picture.Image();
}

void RegisterLabelPreviewFormat()
{
    // The count rises on the early return too, so each registration needs its own unregistration.
    if (g_registrations++ > 0)
        return;
    TPictureFormat format;
    format.description = QString::fromLatin1(kDescription);
    format.loader = &TLabelPreview::PictureOf;
    format.maxFileBytes = TLabelPreview::kMaxFileBytes;
    RegisterPictureFormat(QString::fromLatin1(kExtension), format);
}

void UnregisterLabelPreviewFormat()
{
    // A surplus call must not push the count below zero, or a later registration could no longer
    // be undone.
    if (g_registrations <= 0)
        return;
    if (--g_registrations == 0)
        UnregisterPictureFormat(QString::fromLatin1(kExtension));
}
