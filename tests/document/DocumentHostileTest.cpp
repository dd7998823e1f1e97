// Label files are outside input: whatever they hold, loading them and then drawing,
// cloning and printing the label must fail cleanly or work, never crash or hang.
#include "DocumentWalk.h"
#include "EtiketteTestAccess.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/ValueText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "model/GeometryLimits.h"
#include "model/GraphLabel.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the text as little-endian UTF-16 bytes with a byte order mark, which is what the
// declaration written by LabelWith announces. For a declaration that names no encoding, as Label
// writes it, the mark tells the reader how to decode the bytes.
QByteArray Utf16(const QString& text)
{
    QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return enc(text);
}

// A label with one object of each kind whose attributes are replaced by the value; the
// lengths (positions, sizes, line widths, radii, font sizes, the page's lengths) by
// lengths when it is given.
QString LabelWith(const QString& number, const QString& text = QStringLiteral("x"), QString lengths = QString())
{
    // With number empty as well, the lengths stay empty and their attributes are written as empty
    // strings, which is one of the cases wanted.
    if (lengths.isEmpty())
        lengths = number;
    // The arguments are filled in by one call with three strings, so a percent sign in one value
    // is not taken for the next placeholder. For the sync marker base.arg(lengths, "S", "1") gives
    // the name S and the id A00001.
    const QString base = QStringLiteral(
        "<graphbase xposmm=\"%1\" yposmm=\"%1\" xsizemm=\"%1\" ysizemm=\"%1\" name=\"%2\" printable=\"TRUE\" "
        "blackcovering=\"FALSE\" locked=\"FALSE\" id=\"A0000%3\"/>");
    const QString page = QStringLiteral("width=\"%1\" height=\"%1\" left=\"%1\" space=\"%1\" labeltop=\"%1\" "
                                        "borderwidthmm=\"%1\" borderradiusmm=\"%1\"").arg(lengths);
    // Shared by both text objects and the barcode. The text is inserted as it is, without XML
    // escaping, so a caller must not pass quotes, ampersands or angle brackets, or the label would
    // fail in the XML reader before its values are tried.
    const QString datafield = QStringLiteral(
        "<datafield datafieldtyp=\"%1\" charactersettyp=\"%1\" data=\"%2\" mask=\"%2\" table=\"\" field=\"\" "
        "serialnumberstart=\"%1\" serialnumberinc=\"%1\" sequence=\"%1\" translate=\"FALSE\" linespacing=\"%1\" "
        "supressnull=\"FALSE\" checkminlen=\"TRUE\" minlen=\"%1\" checkmaxlen=\"TRUE\" maxlen=\"%1\" checkchar=\"FALSE\" "
        "validchars=\"\" checknumeric=\"TRUE\" nummin=\"%1\" nummax=\"%1\" fillleading=\"TRUE\" leadingfillchar=\"0\" "
        "leadingfilllen=\"%1\"/>").arg(number, text);
    // The declared encoding has to agree with the bytes, so the result is meant to go through
    // Utf16 before it is loaded.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><labeldata>");
    xml += QStringLiteral("<label %1 defaultdpi=\"%2\" multilabels=\"%2\" numcopies=\"%2\" orientation=\"%2\" "
                          "showborder=\"TRUE\"/>").arg(page, number);
    xml += QStringLiteral("<object type=\"syncmarker\">") + base.arg(lengths, "S", "1") + QStringLiteral("<graphsync/></object>");
    xml += QStringLiteral("<object type=\"box\">") + base.arg(lengths, "B", "2") +
           QStringLiteral("<graphbox solidfilled=\"FALSE\" linewidthmm=\"%1\" roundedcorner=\"TRUE\" cornerradiusmm=\"%1\"/></object>").arg(lengths);
    xml += QStringLiteral("<object type=\"circle\">") + base.arg(lengths, "C", "3") +
           QStringLiteral("<graphcircle solidfilled=\"FALSE\" linewidthmm=\"%1\" fixedrelation=\"FALSE\"/></object>").arg(lengths);
    xml += QStringLiteral("<object type=\"line\">") + base.arg(lengths, "L", "4") +
           QStringLiteral("<graphline linewidthmm=\"%1\"/></object>").arg(lengths);
    xml += QStringLiteral("<object type=\"text\">") + base.arg(lengths, "T", "5") +
           QStringLiteral("<graphtext font=\"Arial\" fontsize=\"%1\" fontsizex=\"%1\" fixedxy=\"FALSE\" align=\"%2\" "
                          "orientation=\"%2\" bold=\"FALSE\" italic=\"FALSE\">").arg(lengths, number) + datafield +
           QStringLiteral("</graphtext></object>");
    // The same text object again, but in a printer font and with fixedxy set, so that the values
    // also meet the printer font's handling and not just that of the screen font above.
    xml += QStringLiteral("<object type=\"text\">") + base.arg(lengths, "T0", "6") +
           QStringLiteral("<graphtext font=\"$ZebraFont0$\" fontsize=\"%1\" fontsizex=\"%1\" fixedxy=\"TRUE\" align=\"%2\" "
                          "orientation=\"%2\" bold=\"FALSE\" italic=\"FALSE\">").arg(lengths, number) + datafield +
           QStringLiteral("</graphtext></object>");
    // On Unix systems /dev/zero can be opened and gives bytes without end, so a loader that reads
    // a picture file until its end would hang here.
    xml += QStringLiteral("<object type=\"graphic\">") + base.arg(lengths, "G", "7") +
           QStringLiteral("<graphimage filename=\"/dev/zero\" fixedrelation=\"FALSE\" stutzen=\"TRUE\" drehen=\"%1\" "
                          "spiegelnhorizontal=\"TRUE\" spiegelnvertikal=\"FALSE\" invertieren=\"TRUE\" dither=\"TRUE\" "
                          "quantisieren=\"TRUE\"/></object>").arg(number);
    xml += QStringLiteral("<object type=\"barcode\">") + base.arg(lengths, "BC", "8") +
           QStringLiteral("<graphbarcode><graphbarcodebase type=\"Code 128\" printratio=\"%1\" modulewidth=\"%1\" "
                          "orientation=\"%1\" checkdigit=\"FALSE\" checkdigitchar=\"\" interpretationline=\"%1\" "
                          "startchar=\"\" stopchar=\"\" addinfo1=\"\" addinfo2=\"\"/>").arg(number) + datafield +
           QStringLiteral("</graphbarcode></object>");
    xml += QStringLiteral("<system version=\"1.4\"/></labeldata>");
    return xml;
}

// One object element with its base; the object's own element follows.
QString Object(const QString& type, const QString& name, double x, double y, double w, double h,
               const QString& own, bool printable = true)
{
    // The first call fills type and name, the later ones each take the lowest placeholder left, so
    // x, y, w and h must follow in this order. The name serves as the id too and must therefore
    // differ between the objects of one label. The object's own element is added after the last
    // replacement, so percent signs in it, as in a picture path, stay untouched.
    return QStringLiteral("<object type=\"%1\"><graphbase xposmm=\"%3\" yposmm=\"%4\" xsizemm=\"%5\" "
                          "ysizemm=\"%6\" name=\"%2\" printable=\"%7\" blackcovering=\"FALSE\" locked=\"FALSE\" "
                          "id=\"%2\"/>")
               .arg(type, name)
               .arg(x)
               .arg(y)
               .arg(w)
               .arg(h)
               .arg(printable ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) +
           own + QStringLiteral("</object>");
}

QString TextElement(const QString& font, double size, const QString& data, int orientation = 1)
{
    // Size goes into fontsize and fontsizex alike. The calls replace one after the other, so data
    // holding a text such as %4 would be changed by the orientation that follows. As in LabelWith,
    // data is not escaped for XML.
    return QStringLiteral("<graphtext font=\"%1\" fontsize=\"%2\" fontsizex=\"%2\" fixedxy=\"TRUE\" align=\"0\" "
                          "orientation=\"%4\" bold=\"FALSE\" italic=\"FALSE\"><datafield datafieldtyp=\"0\" "
                          "charactersettyp=\"0\" data=\"%3\" mask=\"\" linespacing=\"100\"/></graphtext>")
        .arg(font)
        .arg(size)
        .arg(data)
        .arg(orientation);
}

QString Label(const QString& page, const QString& objects)
{
    // The page attributes are joined in as written, so a caller can leave out what it does not
    // test. The sync marker is put in for the caller; it is not among the objects that
    // GetObjectCount counts, so a label with one object here counts 1.
    return QStringLiteral("<?xml version=\"1.0\"?><labeldata><label ") + page + QStringLiteral("/>") +
           Object(QStringLiteral("syncmarker"), QStringLiteral("S"), 0, 0, 4, 4, QStringLiteral("<graphsync/>"), false) +
           objects + QStringLiteral("<system version=\"1.8\"/></labeldata>");
}

}  // namespace

TEST(DocumentHostile, SeedLabelsLoadAndPrint)
{
    const QDir corpus(tvtest::FixtureDir() + QStringLiteral("/labelfile/corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    // A missing or empty folder gives an empty list, and the loop would then pass without having
    // tried a single file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const TDocumentWalkResult r = WalkDocument(tvtest::ReadFileBytes(corpus.filePath(name)));
        // The hand-written file lacks a required size and must fail; the others load.
        EXPECT_EQ(r.loaded, !name.startsWith(QLatin1String("handwritten"))) << name.toStdString();
    }
}

TEST(DocumentHostile, AbsurdValuesNeverCrash)
{
    // Each of these stands in every number of every object of one label.
    const QStringList numbers = {
        "0", "-1", "-1000000", "1e30", "-1e30", "1e308", "99999999999", "2147483647", "-2147483648",
        "nan", "inf", "0.0001", "65535", "4294967296", "", "abc", "12,5", "-0.000001",
    };
    // A length beyond the dialogs' ranges loads at the nearest limit, and drawing and
    // printing a label of the largest lengths takes seconds (pictures of 62 million
    // dots): that label is walked once, and a number beyond the lengths' ranges stands
    // in everything else, the lengths being 10 mm.
    WalkDocument(Utf16(LabelWith(QStringLiteral("1e30"))));
    // Three labels per number: a short text, one of 5000 wide letters, and one with the ZPL
    // command prefixes ^ and ~ and backslash codes. The trace names the number, as the walk itself
    // reports nothing about what it was given.
    for (const QString& n : numbers) {
        SCOPED_TRACE(n.toStdString());
        const double value = TextToDoubleAsWritten(n);
        // A NaN fails each comparison, so without its own check it would be swapped for 10 and the
        // lengths would not be tried with it. A value such as -1 is within the limit and stands in
        // the lengths too; 1e30 is beyond it, so the lengths become 10 while the other numbers
        // keep 1e30.
        const QString lengths = std::isnan(value) || std::fabs(value) <= kMaxPositionMm ? n : QStringLiteral("10");
        WalkDocument(Utf16(LabelWith(n, QStringLiteral("x"), lengths)));
        WalkDocument(Utf16(LabelWith(n, QString(5000, QLatin1Char('W')), lengths)));
        WalkDocument(Utf16(LabelWith(n, QStringLiteral("^XA~JA\\0a\\0d\\09\\5c"), lengths)));
    }
}

TEST(DocumentHostile, CorpusLabelsLoadAndPrint)
{
    // Labels of every kind and the inputs the fuzz target found; each must load (or
    // fail to) and be drawn and printed without harm.
    const QDir corpus(tvtest::FixtureDir() + QStringLiteral("/document/corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const TDocumentWalkResult r = WalkDocument(tvtest::ReadFileBytes(corpus.filePath(name)));
        // An input that once caused a finding may be refused or loaded, so only the walk coming
        // back counts for it. The other files are proper labels and have to load.
        if (!name.startsWith(QLatin1String("finding-"))) {
            EXPECT_TRUE(r.loaded);
        }
    }
}

TEST(DocumentHostile, PrintGraphicsBeyondTheBitmapLimitsAreJobErrors)
{
    QTemporaryDir dir;
    // A real picture file of 4 by 4 dots, so that the picture case reaches the enlarging to 989 mm
    // instead of ending at a file that cannot be read. The directory object has to live until the
    // last case has printed, since it removes the file when it goes.
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(picture));

    struct Case {
        const char* name;
        QString object;
    };
    const QString rounded = QStringLiteral("<graphbox solidfilled=\"FALSE\" linewidthmm=\"1\" roundedcorner=\"TRUE\" "
                                           "cornerradiusmm=\"5\"/>");
    // The largest sizes a label file may hold (989 mm) at 600 dpi: 23,362 dots a side.
    const std::vector<Case> cases = {
        {"rounded box", Object("box", "Huge", 0, 0, 989, 989, rounded)},
        {"ellipse", Object("circle", "Huge", 0, 0, 989, 989,
                           "<graphcircle solidfilled=\"TRUE\" linewidthmm=\"1\" fixedrelation=\"FALSE\"/>")},
        {"diagonal line", Object("line", "Huge", 0, 0, 989, 989,
                                 "<graphline linewidthmm=\"1\" vectorbeginxposmm=\"0\" vectorbeginyposmm=\"0\" "
                                 "vectorendxposmm=\"989\" vectorendyposmm=\"989\"/>")},
        {"giant font", Object("text", "Huge", 0, 0, 10, 10, TextElement("Arial", 989, "WW"))},
        {"long line", Object("text", "Huge", 0, 0, 10, 10, TextElement("Arial", 40, QString(600, QLatin1Char('W'))))},
        {"picture", Object("graphic", "Huge", 0, 0, 989, 989,
                           "<graphimage filename=\"" + picture +
                               "\" fixedrelation=\"FALSE\" stutzen=\"FALSE\" drehen=\"0\" "
                               "spiegelnhorizontal=\"FALSE\" spiegelnvertikal=\"FALSE\" invertieren=\"FALSE\" "
                               "dither=\"FALSE\" quantisieren=\"FALSE\"/>")},
    };
    for (const Case& c : cases) {
        // Each case is printed upright and turned, because the refusal has to hold for both. The
        // document, job and printer are new each time, so messages and graphics of one run cannot
        // count for the next.
        for (std::uint8_t orientation : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (orientation == 2 ? ", turned" : ""));
            TEtikette doc;
            ASSERT_TRUE(doc.LoadFromXmlText(Label(QStringLiteral("width=\"100\" height=\"50\""), c.object)));
            // Makes sure that the oversized object was loaded and not dropped; otherwise
            // GetObject(0) below would not be the object under test.
            ASSERT_EQ(doc.GetObjectCount(), 1);
            TPrintJobDescription description;
            description.SetOrientation(orientation);
            TPrintJob job(&doc, description);
            TZwPrinter printer;
            // The two text cases have a frame of only 10 mm, so their size comes from the text: 40
            // mm letters are about 945 dots high at 600 dpi, and 600 of them stand in one line.
            printer.SetDpi(600);
            job.BeginItem();
            // The refusal has to arrive as a message in the job, not as an exception, so that a
            // print run can go on to report it.
            EXPECT_NO_THROW(doc.GetObject(0)->WriteZpl(&job, &printer, 1));
            ASSERT_TRUE(job.HasErrorMessages());
            TPrintJobMessage message;
            // The assertion before it makes sure there is a message, so the index of the last one
            // is not -1. Its text has to hold the object's name, by which a user finds the object
            // on the label.
            ASSERT_TRUE(job.GetMessage(job.GetMessageCount() - 1, message));
            EXPECT_TRUE(message.GetText().contains(QLatin1String("Huge"))) << message.GetText().toStdString();
            // A refused graphic must not stay in the job, where it would be sent along with the
            // rest.
            EXPECT_EQ(job.GetJobGraphicCount(), 0);
        }
    }
}

TEST(DocumentHostile, HugeLabelWithAFineGridDrawsWhatIsVisible)
{
    // Has to be alive while the pages are drawn, as the grid's visibility, colour, style and
    // spacing are set through it.
    tvtest::TTestServices form;
    TZwEinstellungen* settings = form.GetEinstellungen();
    settings->SetRasterSichtbar(true);
    settings->SetRasterFarbe(clRed);
    // Draws a page of the given size into a view of 400 by 300 pixels. The document ends with the
    // call and only the picture is handed back, so two sizes can be compared without sharing
    // anything but the settings.
    auto drawPage = [](const QString& size) {
        TEtikette doc;
        EXPECT_TRUE(doc.LoadFromXmlText(Label(size + QStringLiteral(" left=\"10\""), QString())));
        auto bitmap = std::make_unique<TBitmap>(400, 300);
        TRect dirty;
        doc.GetGraphLabel()->Draw(bitmap.get(), dirty, 0, 0, 1.0, 2);
        return bitmap;
    };
    // The loops take their bounds from the first picture alone, which is enough because both come
    // from drawPage and have the same size.
    auto same = [](const TBitmap& a, const TBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y))
                    return false;
        return true;
    };
    // The comparison is made for each of the three grid styles, since they may not share their way
    // of drawing.
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        settings->SetRasterDarstellung(std::uint8_t(style));
        // Whole millimetres sum up exactly, so a label of more grid lines than are
        // summed shows the same grid where the view shows it.
        settings->SetRasterX(2.0);
        settings->SetRasterY(5.0);
        const auto normal = drawPage(QStringLiteral("width=\"100\" height=\"100\""));
        // The size goes far beyond the view, so work that grows with the page instead of with the
        // visible part would show up here as a hang.
        const auto huge = drawPage(QStringLiteral("width=\"1e30\" height=\"1e300\""));
        EXPECT_TRUE(same(*normal, *huge));
        // Two pages without a grid would be equal as well, so one pixel is checked for the grid's
        // colour.
        EXPECT_EQ(huge->GetPixel(120, 60), clRed);
        // A grid far finer than a pixel covers the page.
        settings->SetRasterX(0.0001);
        settings->SetRasterY(0.0001);
        // At 0.0001 mm there are 10,000 grid lines to a millimetre, so drawing them singly would
        // take far too long. A pixel in the middle of the view stands for the covered page.
        const auto fine = drawPage(QStringLiteral("width=\"1e30\" height=\"1e30\""));
        EXPECT_EQ(fine->GetPixel(200, 150), clRed);
    }
}

TEST(DocumentHostile, TextsOfManyLinesCostTheirLength)
{
    // 20000 distinct lines in a printer font and 100000 equal ones in a screen font.
    QString numbers;
    // The line break is written as the three characters of a backslash code, not as a real line
    // feed. All lines differ, so a result kept for one line is of no use for the next. Together
    // they make 148,890 characters: 88,890 digits and 60,000 for the breaks.
    for (int i = 0; i < 20000; ++i)
        numbers += QString::number(i) + QStringLiteral("\\0a");
    QString same;
    // Eight characters a line, so 800,000 in all. Work that goes back to the beginning for each
    // line would grow with the square of this and not come to an end in a usable time.
    for (int i = 0; i < 100000; ++i)
        same += QStringLiteral("xy\\0d\\0a");
    const QString objects =
        Object("text", "Numbers", 5, 5, 10, 10, TextElement("$ZebraFont0$", 2, numbers)) +
        Object("text", "Same", 5, 5, 10, 10, TextElement("Arial", 2, same, 2), false);
    // There is no time limit in the code; a cost beyond the text's length shows as a test that
    // runs on and on.
    const TDocumentWalkResult r = WalkDocument(Utf16(Label(QStringLiteral("width=\"100\" height=\"50\""), objects)));
    EXPECT_TRUE(r.loaded);
    // Shows that both texts were really in the document that was walked; the sync marker is not
    // part of the count.
    EXPECT_EQ(r.objects, 2);
}
