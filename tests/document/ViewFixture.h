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

#include <functional>
#include <ostream>

class TGraphRechteck;
class TGraphText;

namespace tvtest {

class TFakeWindow : public TDocumentWindow {
public:
    QString GetCaption() const override { return caption; }
    void SetCaption(const QString& text) override { caption = text; }
    int GetImageWidth() const override { return imageWidth; }
    int GetImageHeight() const override { return imageHeight; }
    void SetStatus(int icon, const QString& text) override { statuses << QStringLiteral("%1 %2").arg(icon).arg(text); }
    bool HasFocus() const override { return focused; }
    void TakeFocus() override
    {
        focused = true;
        ++focusTaken;
    }
    int GetImageCursor() const override { return cursor; }
    void SetImageCursor(int id) override
    {
        cursor = id;
        ++cursorSet;
    }
    bool IsShiftDown() const override { return shift; }
    QString GetFileName() const override { return fileName; }
    TWindowPlacement GetPlacement() const override { return placement; }
    void SetPlacement(const TWindowPlacement& p) override
    {
        placement = p;
        ++placementsSet;
    }

    QString caption = QStringLiteral("Label1");
    int imageWidth = 400;
    int imageHeight = 300;
    QStringList statuses;
    bool focused = true;
    int focusTaken = 0;
    int cursor = 0;  // Qt::ArrowCursor
    int cursorSet = 0;
    bool shift = false;
    QString fileName;
    TWindowPlacement placement;
    int placementsSet = 0;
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

// User objects appended to a document (which owns them): a box at (x, y) mm of w x h mm,
// filled when asked; a text in a 5 mm screen font sized to its content.
TGraphRechteck* AddBox(TEtikette& doc, double x, double y, double w, double h, bool filled = false);
TGraphText* AddText(TEtikette& doc, double x, double y, const QString& content);

// The bitmap's pixels, for comparing pictures byte for byte.
QByteArray Pixels(const TBitmap& bitmap);

// Runs check with the process and Qt set to a German locale (when the system has one,
// which writes numbers with a decimal comma), then restores both.
void InGermanLocale(const std::function<void()>& check);

}  // namespace tvtest

// Pictures compared in tests print as their size and a hash, not byte by byte.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.size() << " bytes, md5 "
        << QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12).toStdString();
}
