/*
 * Helpers for tests that print, save or compare label objects. Job sets up a print job and a
 * printer and returns the ZPL lines an object writes; PrintOut paints those lines into an image,
 * fetching stored graphics from the same job through DecodeGraphic. The counting functions then
 * measure the ink or compare bitmaps. PrintOut knows only the few field forms that its patterns
 * match, and reports a test failure for anything else instead of passing over it.
 */
#include "ShapesTestUtil.h"

#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "model/GraphLabel.h"
#include "model/ObjectDialogs.h"
#include "printing/ZebraGraphic.h"

#include <QRegularExpression>

#include <algorithm>

namespace shapes {

void PrepareLabel(tvtest::TTestLabelContext& doc)
{
    doc.SetLabelLeft(2.0);
    doc.SetLabelWidth(100.0);
    doc.SetLabelHeight(50.0);
    doc.GetGraphLabel()->SetXOffset(3.0);
}

Job::Job(tvtest::TTestLabelContext* doc, int dpi, std::uint8_t orientation, bool mirror, const QString& firmware)
{
    // Orientation and mirroring are set before the job is made, because the job is constructed
    // from this description.
    description.SetOrientation(orientation);
    description.SetHorizMirror(mirror);
    // Objects print without the job knowing their document.
    job = std::make_unique<TPrintJob>(nullptr, description);
    printer.SetDpi(dpi);
    // Port and port parameter are set only together with a firmware text; with an empty one the
    // printer keeps its defaults.
    if (!firmware.isEmpty()) {
        printer.SetPort(QStringLiteral("LPT1"));
        printer.SetPortParameter(QStringLiteral("UNI"));
        printer.SetFirmware(firmware);
    }
}

QStringList Job::Lines(const std::function<void()>& write)
{
    if (job->GetItemCount() == 0)
        job->BeginItem();
    // Remembers how many lines the last item already has, so that repeated calls return just the
    // new ones. The callback must therefore write to that same item; if it began another, this
    // count would not belong to it.
    const int before = job->GetItem(job->GetItemCount() - 1).GetLineCount();
    write();
    const TPrintJobItem& item = job->GetItem(job->GetItemCount() - 1);
    QStringList lines;
    for (int i = before; i < item.GetLineCount(); ++i)
        lines << QString::fromLatin1(item.GetLine(i));
    return lines;
}

QStringList Job::Write(TGraphAtom& atom, int column)
{
    return Lines([&] { atom.WriteZpl(job.get(), &printer, column); });
}

QImage DecodeGraphic(const TZebraGraphic& graphic)
{
    const int bytesPerRow = graphic.GetBytesPerRow();
    const int rows = graphic.GetRowCount();
    QImage image(bytesPerRow * 8, rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int r = 0; r < rows; ++r) {
        const QByteArray text = graphic.GetRow(r);
        QByteArray hex;
        // Repeat counts of the compressed row add up until a digit follows: G to Y stand for 1 to
        // 19, g to z for 20 to 400 in steps of 20. In "hK7", h gives 40 and K gives 5, so 45
        // sevens are appended. A digit without a count stands for itself once.
        int count = 0;
        for (const char c : text) {
            if (c >= 'G' && c <= 'Y') {
                count += c - 'G' + 1;
            } else if (c >= 'g' && c <= 'z') {
                count += (c - 'g' + 1) * 20;
            } else {
                hex.append(QByteArray(std::max(count, 1), c));
                count = 0;
            }
        }
        EXPECT_EQ(hex.size(), bytesPerRow * 2) << "row " << r;
        // The limits keep a row of the wrong length, already reported above, from painting outside
        // the image.
        for (int i = 0; i + 1 < hex.size() && i / 2 < bytesPerRow; i += 2) {
            const int byte = hex.mid(i, 2).toInt(nullptr, 16);
            // The highest bit is the leftmost dot: 0x81 in the second byte of a row blackens x = 8
            // and x = 15.
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit))
                    image.setPixel(i / 2 * 8 + bit, r, qRgb(0, 0, 0));
        }
    }
    return image;
}

namespace {

void FillRect(QImage& image, int x, int y, int w, int h)
{
    // The rectangle is clipped to the image, so fields that start at negative positions or run
    // over the edge paint just their visible part.
    for (int yy = std::max(0, y); yy < std::min(image.height(), y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(image.width(), x + w); ++xx)
            image.setPixel(xx, yy, qRgb(0, 0, 0));
}

}  // namespace

QImage PrintOut(const QStringList& lines, const TPrintJob& job, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Captures x, y, an optional ^FR and the field after ^FWN. The ^FR is accepted but has no
    // effect on the painting, which puts down black either way.
    static const QRegularExpression origin(QStringLiteral("^\\^FO(-?\\d+),(-?\\d+)(\\^FR)?\\^FWN(.*)$"));
    static const QRegularExpression box(QStringLiteral("^\\^GB(\\d+),(\\d+),(\\d+)(,B,\\d+)?\\^FS$"));
    static const QRegularExpression recall(QStringLiteral("^\\^XGR:(GRA\\d{5})\\.GRF,1,1\\^FS$"));
    for (const QString& line : lines) {
        const auto m = origin.match(line);
        if (!m.hasMatch()) {
            ADD_FAILURE() << "not printable here: " << line.toStdString();
            continue;
        }
        const int x = m.captured(1).toInt();
        const int y = m.captured(2).toInt();
        const QString field = m.captured(4);
        if (const auto b = box.match(field); b.hasMatch()) {
            const int t = b.captured(3).toInt();
            // A box is at least as wide and as high as its border: 100 x 1 with thickness 4 is
            // painted as a line of 100 x 4.
            const int w = std::max(b.captured(1).toInt(), t);
            const int h = std::max(b.captured(2).toInt(), t);
            // The border t dots thick inside the w x h box.
            FillRect(image, x, y, w, t);
            // For a box 10 high with t = 3 the bottom bar starts at y + 7. Once t reaches half of
            // a side, the bars meet and the box is solid.
            FillRect(image, x, y + h - t, w, t);
            FillRect(image, x, y, t, h);
            FillRect(image, x + w - t, y, t, h);
        } else if (const auto g = recall.match(field); g.hasMatch()) {
            bool found = false;
            for (int i = 0; i < job.GetJobGraphicCount(); ++i) {
                if (job.GetJobGraphic(i).GetName() != g.captured(1))
                    continue;
                found = true;
                const QImage picture = DecodeGraphic(job.GetJobGraphic(i));
                // Only black dots are copied, so the white parts of a graphic leave ink from
                // earlier lines in place.
                for (int py = 0; py < picture.height(); ++py)
                    for (int px = 0; px < picture.width(); ++px)
                        if (qRed(picture.pixel(px, py)) == 0)
                            FillRect(image, x + px, y + py, 1, 1);
            }
            EXPECT_TRUE(found) << line.toStdString();
        } else {
            ADD_FAILURE() << "unknown field: " << line.toStdString();
        }
    }
    return image;
}

int CountInk(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}

// Right and bottom lie one past the last ink, so a single dot at (3, 5) gives 3, 5, 4, 6 and the
// differences are the width and height in dots. Without ink the result is a default TRect.
TRect InkBounds(const QImage& image)
{
    TRect r;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            if (!any) {
                r = TRect(x, y, x + 1, y + 1);
                any = true;
            }
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    return r;
}

int CountColor(const TBitmap& bitmap, TColor color)
{
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetPixel(x, y) == color)
                ++n;
    return n;
}

// Different sizes give -1, so 0 is left to mean equal in size and in every pixel.
int CountDifferences(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                ++n;
    return n;
}

IXMLDocument SaveObject(TGraphAtom& atom)
{
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    xml->SetEncoding(QStringLiteral("UTF-16"));
    atom.SaveToXml(xml);
    return xml;
}

IXMLNode FirstObject(const IXMLDocument& xml) { return xml->NodeFor(xml->DocumentElement()->Node().child("object")); }

QStringList AttributeNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    return names;
}

TPageDialogStandIn::TPageDialogStandIn(int answer, const tvtest::TTestLabelContext* document)
{
    TObjectDialogTable table;
    table.ShowSeiteneigenschaftenDialog = [this, answer, document](TLabelContext* shown, int page) {
        EXPECT_EQ(shown, document);
        pages.push_back(page);
        return answer;
    };
    SetObjectDialogTable(table);
}

TPageDialogStandIn::~TPageDialogStandIn() { SetObjectDialogTable({}); }

}  // namespace shapes
