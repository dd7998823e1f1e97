#pragma once
// A label document shown in a fake label window: the program's test services, the
// window (caption, label image size, status texts) and three small work bitmaps
// handed to the document as the window does.

#include "common/TestServices.h"
#include "document/DocumentWindow.h"
#include "document/EtiketteTestAccess.h"
#include "platform/Bitmap.h"

#include <QCryptographicHash>
#include <QStringList>

#include <ostream>

namespace tvtest {

class TFakeWindow : public TDocumentWindow {
public:
    QString GetCaption() const override { return caption; }
    void SetCaption(const QString& text) override { caption = text; }
    int GetImageWidth() const override { return imageWidth; }
    int GetImageHeight() const override { return imageHeight; }
    void SetStatus(int icon, const QString& text) override { statuses << QStringLiteral("%1 %2").arg(icon).arg(text); }

    QString caption = QStringLiteral("Label1");
    int imageWidth = 400;
    int imageHeight = 300;
    QStringList statuses;
};

struct TViewFixture {
    // Bitmaps of the label area's size and rulers 30 pixels deep.
    explicit TViewFixture(int width = 400, int height = 300);
    ~TViewFixture();
    TViewFixture(const TViewFixture&) = delete;
    TViewFixture& operator=(const TViewFixture&) = delete;

    // Paints everything and forgets the dirty areas, as the window does after copying.
    void PaintAll();
    void ClearDirty();

    TTestServices services;
    TFakeWindow window;
    TBitmap top;
    TBitmap left;
    TBitmap main;
    TEtikette doc;
};

// The bitmap's pixels, for comparing pictures byte for byte.
QByteArray Pixels(const TBitmap& bitmap);

}  // namespace tvtest

// Pictures compared in tests print as their size and a hash, not byte by byte.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.size() << " bytes, md5 "
        << QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12).toStdString();
}
