#pragma once
// Shared helpers of the shape, sync mark and label page tests: a print job with its
// printer, the lines an object writes, decoding of downloaded graphics, a small
// printout of field origins, boxes and recalled graphics, and pixel counting.

#include "labelfile/LabelFile.h"
#include "model/GraphAtom.h"
#include "platform/Bitmap.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <ostream>

namespace tvtest {
class TTestLabelContext;
}

// Readable test messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shapes {

// The label the printer-code tables are computed for: 100 x 50 mm, left margin 2 mm,
// 3 mm between labels side by side.
void PrepareLabel(tvtest::TTestLabelContext& doc);

// A print job of one orientation and mirror flag, and its printer (dpi 203 or 300;
// a firmware text makes the printer one that cannot answer, so the text is used).
struct Job {
    TPrintJobDescription description;
    std::unique_ptr<TPrintJob> job;
    TZwPrinter printer;
    Job(tvtest::TTestLabelContext* doc, int dpi, std::uint8_t orientation, bool mirror, const QString& firmware = QString());
    // Starts the next label format.
    void NextLabel() { job->BeginItem(); }
    // The lines the call appends to the last format.
    QStringList Lines(const std::function<void()>& write);
    // The object's lines for one column.
    QStringList Write(TGraphAtom& atom, int column);
};

// A downloaded graphic as a picture: black pixels are ink.
QImage DecodeGraphic(const TZebraGraphic& graphic);

// Paints the lines (field origins, "^GB" boxes, "^XGR" recalls of the job's
// graphics) into a white picture of the given size in printer dots; "^FR" and "^FW"
// are ignored (everything is drawn black). Unknown commands fail the test.
QImage PrintOut(const QStringList& lines, const TPrintJob& job, int width, int height);

// Ink (non-white) pixels and their bounding rectangle (right/bottom exclusive;
// all zero when there is none).
int CountInk(const QImage& image);
TRect InkBounds(const QImage& image);
int CountColor(const TBitmap& bitmap, TColor color);
// The pixels that differ.
int CountDifferences(const TBitmap& a, const TBitmap& b);

// Saves the object like the document does and gives the saved document.
IXMLDocument SaveObject(TGraphAtom& atom);
IXMLNode FirstObject(const IXMLDocument& xml);
QStringList AttributeNames(const pugi::xml_node& node);

// Installs a page dialog that answers answer and records the pages it was opened on
// (and checks that it got the document expected); the empty dialog table afterwards.
class TPageDialogStandIn {
public:
    TPageDialogStandIn(int answer, const tvtest::TTestLabelContext* document);
    ~TPageDialogStandIn();
    TPageDialogStandIn(const TPageDialogStandIn&) = delete;
    TPageDialogStandIn& operator=(const TPageDialogStandIn&) = delete;

    std::vector<int> pages;
};

}  // namespace shapes
