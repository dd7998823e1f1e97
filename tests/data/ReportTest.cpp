// The three list reports: their rows, computed in process, and their pages, printed
// into PDF files and read back with the PDF tools.

#include "data/ReportDruckgeschichte.h"
#include "data/ReportDruckliste.h"
#include "data/ReportKurzuebersicht.h"
#include "data/ReportPdf.h"
#include "platform/DateTime.h"
#include "platform/Types.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using tvtest::PdfImageSizes;
using tvtest::PdfPageCount;
using tvtest::PdfPageSizes;
using tvtest::PdfText;
using tvtest::PrintReportToPdf;

// A print list of the given number of entries: an object row "Text" holding "t1",
// "t2", ..., a counter row "Nummer" and the number of labels.
TStartwert PrintList(int entries)
{
    // AddValue names the row by the text given to AddZeile and takes the entry's index counted
    // from 0. Entry 6 therefore has index 5 and holds "t6" and the number 1005, which the row
    // tests below expect as the first value of the second block.
    TStartwert table;
    table.SetDialogMode(true);
    table.AddZeile(QStringLiteral("Text"), 0, TStartwertZeile::kField, false, nullptr);
    table.AddZeile(QStringLiteral("Nummer"), 1, TStartwertZeile::kField, false, nullptr);
    table.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    for (int i = 0; i < entries; ++i) {
        table.AddValue(QStringLiteral("Text"), QStringLiteral("t%1").arg(i + 1), i);
        table.AddValue(QStringLiteral("Nummer"), QString::number(1000 + i), i);
        table.AddValue(QStringLiteral("Anzahl"), QStringLiteral("1"), i);
    }
    return table;
}

// A history entry of the given day in March 2024, at the fixed time 14:07:09. The day has to be a
// valid day of March. The values are added in the order given, and the row test expects them back
// in that order.
TDruckgeschichteZeile Pass(int day, const QString& user, int labels, bool cancelled,
                           std::vector<std::pair<QString, QString>> values = {})
{
    TDruckgeschichteZeile zeile;
    zeile.SetTimestamp(EncodeDate(2024, 3, day) + EncodeTime(14, 7, 9, 0));
    zeile.SetName(user);
    zeile.SetItemsPrinted(labels);
    zeile.SetCanceled(cancelled);
    for (const auto& [field, value] : values)
        zeile.AddVariableData(field, value);
    return zeile;
}

// The date texts of the test in the "C" form, whatever the environment says.
class ScopedTimeLocale {
public:
    // Calling setlocale with a null name only asks for the current setting. The returned text may
    // be overwritten by the next call, so it is copied into a string before the constructor body
    // switches the locale.
    explicit ScopedTimeLocale(const char* name) : m_old(std::setlocale(LC_TIME, nullptr))
    {
        // A locale the system doesn't have gives a null pointer and leaves the setting as it was;
        // ok() then reports false. The "C" locale always exists.
        m_ok = std::setlocale(LC_TIME, name) != nullptr;
    }
    // The locale belongs to the whole process, so it is put back even when a failed ASSERT leaves
    // the test early.
    ~ScopedTimeLocale() { std::setlocale(LC_TIME, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// Every page A4 (595 x 842 points) and as many as the report counted.
void ExpectA4Pages(TrptHochBase& report, const QString& path, int pagesPainted)
{
    // Three counts have to agree: what the print run returned, what the report says afterwards and
    // what the PDF file really holds.
    EXPECT_EQ(pagesPainted, report.PageCount());
    EXPECT_EQ(PdfPageCount(path), pagesPainted);
    const QList<QSizeF> sizes = PdfPageSizes(path);
    // An ASSERT ends only this function, not the test that called it. It also needs a function
    // returning void, which is why these checks stand apart from PrintA4, which returns a number.
    ASSERT_EQ(sizes.size(), pagesPainted);
    for (const QSizeF& size : sizes) {
        // A4 is 210 x 297 mm, or 595.28 x 841.89 points at 72 points per inch, so half a point of
        // tolerance covers the rounded numbers used here.
        EXPECT_NEAR(size.width(), 595.0, 0.5);
        EXPECT_NEAR(size.height(), 842.0, 0.5);
    }
}

// googletest builds a new fixture object for each test, so each test prints into a temporary
// directory of its own, which is removed with its files when the fixture goes.
class ReportPdfTest : public ::testing::Test {
protected:
    // Prints the report into a file of the test and checks its pages; their number.
    int PrintA4(TrptHochBase& report, const char* name, QString& pdf) const
    {
        // The path is handed back through the reference because the callers read the same file
        // again with the PDF tools after the page checks.
        pdf = m_dir.filePath(QString::fromLatin1(name));
        const int pages = PrintReportToPdf(report, pdf);
        ExpectA4Pages(report, pdf, pages);
        return pages;
    }
    QTemporaryDir m_dir;
};

// The header and footer every page carries.
void ExpectHeaderAndFooter(const QString& pageText, const QString& title, int page)
{
    // All four checks are EXPECTs, so a page that lacks several parts reports each of them, with
    // its page number. The page number starts at 1 and is also the one looked for after "Seite: ".
    EXPECT_TRUE(pageText.contains(title)) << "page " << page;
    EXPECT_TRUE(pageText.contains(QStringLiteral("Datum: "))) << "page " << page;
    EXPECT_TRUE(pageText.contains(QStringLiteral("Zeit: "))) << "page " << page;
    EXPECT_TRUE(pageText.contains(QStringLiteral("Seite: %1").arg(page))) << "page " << page;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Rows

TEST(ReportRows, PrintListInBlocksOfFiveSeries)
{
    // Seven entries in blocks of five give two blocks: block 0 with entries 1 to 5, and block 1
    // with entries 6 and 7 and three empty places. The table is declared before the report that
    // gets its address, so it is destroyed after it.
    TStartwert table = PrintList(7);
    TrptDruckliste report(&table, QStringLiteral("etikette.tv"));
    const auto& blocks = report.GetHeaderRows();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].id, 0);
    EXPECT_EQ(blocks[1].id, 1);
    EXPECT_EQ(QStringList(blocks[0].names.begin(), blocks[0].names.end()),
              QStringList({"Serie 1", "Serie 2", "Serie 3", "Serie 4", "Serie 5"}));
    EXPECT_EQ(QStringList(blocks[1].names.begin(), blocks[1].names.end()),
              QStringList({"Serie 6", "Serie 7", "Serie 8", "Serie 9", "Serie 10"}))
        << "names go on past the last entry";

    // The argument is the id of a header row, and the result holds one row for each table row with
    // the five values of that block. The size is asserted first because the lines below index into
    // the vector.
    const auto first = report.GetItemRows(0);
    ASSERT_EQ(first.size(), 3u) << "one row per table row, in table order";
    EXPECT_EQ(first[0].fieldName, "Text");
    EXPECT_EQ(first[1].fieldName, "Nummer");
    EXPECT_EQ(first[2].fieldName, "Anzahl");
    EXPECT_EQ(QStringList(first[0].values.begin(), first[0].values.end()),
              QStringList({"t1", "t2", "t3", "t4", "t5"}));

    // Block 1 starts at entry index 5. The missing entries 8 to 10 come back as empty strings, so
    // the list of values keeps its length of five and matches the five names of the header.
    const auto second = report.GetItemRows(1);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(QStringList(second[0].values.begin(), second[0].values.end()), QStringList({"t6", "t7", "", "", ""}))
        << "values only under 6 and 7";
    EXPECT_EQ(QStringList(second[1].values.begin(), second[1].values.end()),
              QStringList({"1005", "1006", "", "", ""}));

    // A table without rows and entries gives neither header rows nor bands. The PDF test with an
    // empty list shows that printing it still produces a page.
    TStartwert empty;
    TrptDruckliste none(&empty, QStringLiteral("leer.tv"));
    EXPECT_TRUE(none.GetHeaderRows().empty()) << "an empty list has no block";
    EXPECT_TRUE(none.GetBands().empty());
}

TEST(ReportRows, HistoryOldestFirstWithResultAndValues)
{
    // The expected date text "03/05/2024" is month first and depends on LC_TIME, so the locale has
    // to be set before the report is built and must stay set until the rows have been compared.
    ScopedTimeLocale c("C");
    TDruckgeschichte history;
    history.Add(Pass(5, "anna", 10, false, {{"Artikel", "4711"}, {"Charge", "A-12"}}));
    history.Add(Pass(6, "bert", 3, true));
    TDruckgeschichteZeile unreadable = Pass(7, "cora", 1, false);
    // The time stamp 0.0 together with a stored text stands for a date that could not be read. The
    // report then shows the stored text, here "gestern", and formats no date.
    unreadable.SetTimestamp(0.0);
    unreadable.SetStoredTimestampText(QStringLiteral("gestern"));
    history.Add(unreadable);

    // The second argument is no part of the title: the report answers with its fixed title
    // "Druckrapport". The PDF test of the long history checks the same on the printed pages.
    TrptDruckgeschichte report(&history, QStringLiteral("not shown"));
    EXPECT_EQ(report.GetReportTitle(), "Druckrapport");
    const auto& passes = report.GetMasterRows();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].id, 0);
    EXPECT_EQ(passes[0].timestamp, "03/05/2024 14:07:09");
    EXPECT_EQ(passes[0].itemsPrinted, 10);
    EXPECT_EQ(passes[0].resultat, "ausgedruckt");
    EXPECT_EQ(passes[0].name, "anna");
    EXPECT_EQ(passes[1].resultat, "abgebrochen") << "the cancel flag picks the text";
    EXPECT_EQ(passes[1].name, "bert");
    EXPECT_EQ(passes[2].timestamp, "gestern") << "a time stamp the file held unreadable is shown as held";

    // The argument is the id of a pass, which here equals its place in the history. Pass 0 carries
    // two values and so gives two rows.
    const auto values = report.GetItemRows(0);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].fieldName, "Artikel");
    EXPECT_EQ(values[0].fieldValue, "4711");
    EXPECT_EQ(values[1].fieldName, "Charge");
    EXPECT_EQ(values[1].fieldValue, "A-12");

    // The placeholder row means that a pass without values still has an item row to print below
    // it, so callers needn't handle an empty list for such a pass.
    const auto none = report.GetItemRows(1);
    ASSERT_EQ(none.size(), 1u) << "a pass without values gets one row";
    EXPECT_EQ(none[0].fieldName, "---");
    EXPECT_EQ(none[0].fieldValue, "keine variablen Daten / keine Seriennummer");
}

TEST(ReportRows, MissingTableOrHistoryIsAnInternalError)
{
    // ADD_FAILURE is reached only when the constructor returns normally. An exception of another
    // type isn't caught here, and googletest reports it as a failure of the test.
    try {
        TrptDruckliste report(nullptr, QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const EInternalError& e) {
        // The error carries the name of the missing member separately from its message, and the
        // message names the report concerned. Both are checked, so renaming either one shows up
        // here.
        EXPECT_EQ(e.Member(), "pStartwert");
        EXPECT_NE(std::string(e.what()).find("ReportDruckliste"), std::string::npos);
    }
    try {
        TrptDruckgeschichte report(nullptr, QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Member(), "pDruckgeschichte");
        EXPECT_NE(std::string(e.what()).find("ReportDruckgeschichte"), std::string::npos);
    }
}

TEST(ReportRows, OverviewPictureSizeAndScale)
{
    // Sizes go in as millimetres and come out as pixels with a whole divisor, the same for both
    // sides. 200 x 100 mm is 756 x 378 pixels; 756 is above 661, so the divisor becomes 2 and the
    // result 378 x 189. For 500 mm even half the width is too much, so the divisor is 3 and the
    // width 630. Division drops the remainder: a height of 75 halved gives 37.
    const struct {
        const char* why;
        double width, height;
        int w, h, d;
    } rows[] = {
        {"fits: screen pixels at 100 %", 100, 50, 378, 189, 1},
        {"756 pixels are wider than 661: halved", 200, 100, 378, 189, 2},
        {"exactly 661 pixels still fit", 174.83, 20, 661, 75, 1},
        {"662 pixels: halved, truncated", 175.1, 20, 331, 37, 2},
        {"three times as wide", 500, 10, 630, 12, 3},
        {"taller than a page holds under the caption: reduced alike", 100, 300, 189, 567, 2},
        {"no size: no picture", 0, 0, 0, 0, 1},
        {"negative size counts as none", -5, 10, 0, 37, 1},
    };
    // Each side is checked on its own, since a negative width gives width 0 while the height keeps
    // its 37 pixels.
    for (const auto& row : rows) {
        const TKurzuebersichtPicture size = KurzuebersichtPictureSize(row.width, row.height);
        EXPECT_EQ(size.width, row.w) << row.why;
        EXPECT_EQ(size.height, row.h) << row.why;
        EXPECT_EQ(size.divisor, row.d) << row.why;
    }

    TKurzuebersichtData data;
    data.width = 200;
    data.height = 100;
    // The image has 800 x 400 pixels, but the drawn size follows from the 200 x 100 mm of the
    // record. The expected 378 x 189 shows that the pixel count of the image plays no part in it.
    data.picture = QImage(800, 400, QImage::Format_RGB32);
    data.picture.fill(Qt::black);
    TrptKurzuebersicht report(data);
    EXPECT_EQ(report.GetLayoutCaption(), "Layout (1:2)");
    EXPECT_EQ(report.GetPicture().size(), QSize(378, 189)) << "the picture is stretched into its size";
    // At 100 x 50 mm the picture fits unreduced, so the divisor is 1 and the caption reads 1:1,
    // although the image itself is the same as before.
    data.width = 100;
    data.height = 50;
    EXPECT_EQ(TrptKurzuebersicht(data).GetLayoutCaption(), "Layout (1:1)");
}

TEST(ReportRows, OverviewRecord)
{
    // Numbers are padded to six characters with two decimals, so " 40.00" brings a second blank
    // after the "x", while "1234.50" is longer and gets none. 8.125 is exact in binary and lies
    // just halfway; the expected 8.13 means that halves go up, where rounding half to even would
    // give 8.12.
    const struct {
        double width, height;
        const char* format;
    } formats[] = {
        {60, 40, "60.00 mm x  40.00 mm"},  // the width's leading blank trimmed, two blanks before the height
        {100, 50, "100.00 mm x  50.00 mm"},
        {8.125, 1234.5, "8.13 mm x 1234.50 mm"},
    };
    for (const auto& row : formats)
        EXPECT_EQ(KurzuebersichtFormat(row.width, row.height), row.format);

    TKurzuebersichtData data;
    data.fileName = QStringLiteral("/home/anna/etikette.tv");
    data.folie = QStringLiteral("PE weiss");
    data.bemerkung = QStringLiteral("<b>nicht fett</b>");
    // The captions are matched by position: the first becomes the label of the Folie line and the
    // fifth that of the Bemerkung line. Changing the order here would swap labels without any
    // error.
    data.captions = {"Folie", "Laminat", "Farbband", "Stanze", "Bemerkung"};
    TrptKurzuebersicht report(data);
    EXPECT_EQ(report.GetReportTitle(), "Auftragsrapport");
    EXPECT_EQ(report.GetRecord().pfad, data.fileName) << "a short path stays one line";
    EXPECT_EQ(report.GetRecord().folie, "PE weiss");
    EXPECT_EQ(report.GetRecord().folieLabel, "Folie");
    EXPECT_EQ(report.GetRecord().bemerkungLabel, "Bemerkung");
    EXPECT_TRUE(report.GetPicture().isNull()) << "no picture given, none shown";
}

TEST(ReportRows, PathBrokenAfterSlashes)
{
    // Font and width are taken from the report itself, so the lines are measured against the same
    // limit as the value column and the test follows a change of either.
    const QFont font = TrptKurzuebersicht::ValueFont();
    const double width = TrptKurzuebersicht::kValueWidth;

    const QString plain = QStringLiteral("etikette.tv");
    EXPECT_EQ(BreakPathLines(plain, font, width), plain);
    const QString longName = QString(200, QLatin1Char('x')) + QStringLiteral(".tv");
    // Makes sure that the name really is too wide. If it fitted, the check below would pass
    // without showing anything about names that have no slash.
    ASSERT_GE(ReportTextWidth(longName, font), width);
    EXPECT_EQ(BreakPathLines(longName, font, width), longName) << "no \"/\" to break after: one line";

    QString path;
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/ordner-nummer-%1").arg(i);
    path += QStringLiteral("/etikette.tv");
    // Lines are separated by CR LF, and each slash stays at the end of the line it closes. Joining
    // the pieces without a separator must therefore give the path back character for character.
    const QStringList lines = BreakPathLines(path, font, width).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), path) << "nothing lost or added";
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_LT(ReportTextWidth(lines[i], font), width) << "line " << i;
        // The last line has no successor and needn't end with a slash, so only the lines before it
        // are checked for their break.
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char('/'))) << "line " << i;
            // The longest part that fits: one more folder would not.
            const QString next = lines[i] + lines[i + 1].section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
            // The next line begins with a folder name, because the slash before it stayed on the
            // line above; its section 0 is that name. A text exactly as wide as the column counts
            // as too wide, hence "less than" for the line and "greater or equal" for the longer
            // one.
            EXPECT_GE(ReportTextWidth(next, font), width) << "line " << i;
        }
    }

    // Breaking stops where no front part ending with "/" fits; the rest stays whole.
    const QString wide = QStringLiteral("/kurz/") + QString(150, QLatin1Char('y')) + QStringLiteral("/z.tv");
    // "/kurz/" fits and is split off. What follows up to the next slash is 150 letters wide and
    // doesn't fit, so the search ends there and the slash before "z.tv" is not used for a break.
    EXPECT_EQ(BreakPathLines(wide, font, width).split(QStringLiteral("\r\n")),
              QStringList({"/kurz/", QString(150, QLatin1Char('y')) + QStringLiteral("/z.tv")}));
}

// ---------------------------------------------------------------------------------
// Pages

TEST_F(ReportPdfTest, PrintListOfSevenEntriesOnOnePage)
{
    TStartwert table = PrintList(7);
    TrptDruckliste report(&table, QStringLiteral("lager-etikette"));
    QString pdf;
    const int pages = PrintA4(report, "list.pdf", pdf);
    ASSERT_EQ(pages, 1);

    const QString text = PdfText(pdf);
    ExpectHeaderAndFooter(text, QStringLiteral("Druckliste"), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("lager-etikette"))) << "the title in the page header";
    // Each search starts where the last one matched, so a heading found out of order counts as
    // missing. The word boundary keeps "Serie 1" from matching "Serie 10", and the maximum keeps
    // the position from falling to -1 after a miss.
    qsizetype at = 0;
    for (int n = 1; n <= 10; ++n) {
        const qsizetype found = text.indexOf(QRegularExpression(QStringLiteral("Serie %1\\b").arg(n)), at);
        EXPECT_GE(found, at) << "Serie " << n << " in order";
        at = std::max(at, found);
    }
    // The samples come from both blocks: t1 and t5 from the first, t7 and 1006 from the second,
    // along with two of the row names.
    for (const char* value : {"t1", "t5", "t7", "1006", "Nummer", "Anzahl"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value;
}

TEST_F(ReportPdfTest, EmptyPrintListStillPrintsOnePage)
{
    TStartwert empty;
    TrptDruckliste report(&empty, QStringLiteral("leer"));
    QString pdf;
    // The row test shows that an empty table yields no bands, so this page consists of what the
    // report prints on every page.
    const int pages = PrintA4(report, "empty.pdf", pdf);
    ASSERT_EQ(pages, 1);
    ExpectHeaderAndFooter(PdfText(pdf), QStringLiteral("Druckliste"), 1);
}

TEST_F(ReportPdfTest, LongHistoryHasHeaderAndFooterOnEveryPage)
{
    TDruckgeschichte history;
    // The day runs from 1 to 28 and so stays valid for March however many passes there are. Every
    // seventh pass, starting with the first, is marked as cancelled.
    for (int i = 0; i < 300; ++i)
        history.Add(Pass(1 + i % 28, QStringLiteral("user%1").arg(i), i, i % 7 == 0,
                         {{QStringLiteral("Feld"), QStringLiteral("wert-%1").arg(i)}}));
    TrptDruckgeschichte report(&history, QStringLiteral("etikette"));
    QString pdf;
    const int pages = PrintA4(report, "history.pdf", pdf);
    ASSERT_GT(pages, 1);
    const QString text = PdfText(pdf);
    // pdftotext ends each page with a form feed, so splitting can leave an empty piece after the
    // last page. That is why the number of pieces may be larger than the number of pages.
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), pages);
    for (int page = 1; page <= pages; ++page)
        ExpectHeaderAndFooter(pageTexts[page - 1], QStringLiteral("Druckrapport"), page);

    // None of the users, field names or values contains this word, so finding it could only mean
    // that the title was printed.
    EXPECT_FALSE(text.contains(QStringLiteral("etikette"))) << "the title passed in is not shown";
    // The line break belongs to the search text: without it "user1" would also be found in
    // "user10" or "user100".
    EXPECT_LT(text.indexOf(QStringLiteral("user0\n")), text.indexOf(QStringLiteral("user1\n"))) << "oldest first";
    EXPECT_TRUE(text.contains(QStringLiteral("wert-299"))) << "the last pass is printed";
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Wert bzw. Startwert")));
}

TEST_F(ReportPdfTest, OverviewWithPictureAndCaption)
{
    TKurzuebersichtData data;
    data.fileName = QStringLiteral("/home/anna/etiketten/versand.tv");
    data.width = 100;
    data.height = 50;
    data.folie = QStringLiteral("PE weiss");
    data.captions = {"Folie", "Laminat", "Farbband", "Stanze", "Bemerkung"};
    data.picture = QImage(500, 250, QImage::Format_RGB32);
    data.picture.fill(Qt::darkBlue);
    TrptKurzuebersicht report(data);
    QString pdf;
    const int pages = PrintA4(report, "overview.pdf", pdf);
    ASSERT_EQ(pages, 1);

    // The image in the file has the reduced size, not the 500 x 250 pixels handed in, so the
    // picture is scaled before it is drawn.
    EXPECT_TRUE(PdfImageSizes(pdf).contains(QSize(378, 189)));
    const QString text = PdfText(pdf);
    ExpectHeaderAndFooter(text, QStringLiteral("Auftragsrapport"), 1);
    // The size is expected with a single blank before the height, although the record itself holds
    // two there. The strings are read as UTF-8 because of the umlaut in "Breite / Höhe".
    for (const char* shown : {"Layout (1:1)", "Datei", "/home/anna/etiketten/versand.tv", "Breite / Höhe",
                              "100.00 mm x 50.00 mm", "Folie", "PE weiss"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(ReportPdfTest, RemarkLongerThanAPageBreaksOverPages)
{
    TKurzuebersichtData data;
    data.width = 50;
    data.height = 30;
    data.captions = {"Folie", "Laminat", "Farbband", "Stanze", "Bemerkung"};
    QString remark;
    // Words are numbered from 0 and added until the text has at least 20000 characters, far more
    // than one page holds. The word after the loop carries no number and marks the end.
    for (int i = 0; remark.size() < 20000; ++i)
        remark += QStringLiteral("wort%1 ").arg(i);
    remark += QStringLiteral("schlusswort");
    data.bemerkung = remark;
    TrptKurzuebersicht report(data);
    QString pdf;
    const int pages = PrintA4(report, "remark.pdf", pdf);
    ASSERT_GT(pages, 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("schlusswort")));
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), pages);
    for (int page = 1; page <= pages; ++page)
        ExpectHeaderAndFooter(pageTexts[page - 1], QStringLiteral("Auftragsrapport"), page);
    // Nothing dropped or doubled at the page breaks.
    int expected = 0;
    // The word boundary and the digits keep "schlusswort" out of the matches, so only the numbered
    // words are counted.
    static const QRegularExpression numbered(QStringLiteral("\\bwort(\\d+)\\b"));
    // The number in each word must equal the count of words seen so far. A word lost at a page
    // break makes the next number too high, and a repeated one makes it too low; the assertion
    // stops at the first such place.
    for (auto it = numbered.globalMatch(text); it.hasNext(); ++expected)
        ASSERT_EQ(it.next().captured(1).toInt(), expected);
    // Counting "wort" in the remark also finds it inside "schlusswort", which is why one is taken
    // off.
    EXPECT_EQ(expected, remark.count(QStringLiteral("wort")) - 1) << "every word once, in order (and the last one)";
}

TEST_F(ReportPdfTest, TextsStayInsideThePageAndAreNeverMarkup)
{
    // A value without blanks far wider than its column is broken where it must, and
    // no word of any page reaches past the right margin (10 mm = 28.35 points).
    TStartwert table;
    // Five values fill one block exactly, so no second block follows and the list stays on a
    // single page.
    table.AddZeile(QStringLiteral("Lang"), 0, TStartwertZeile::kField, false, nullptr);
    const QString word = QString(60, QLatin1Char('W')) + QStringLiteral("ende");
    for (int i = 0; i < 5; ++i)
        table.AddValue(QStringLiteral("Lang"), word, i);
    table.AddZeile(QStringLiteral("Markup"), 0, TStartwertZeile::kField, false, nullptr);
    table.AddValue(QStringLiteral("Markup"), QStringLiteral("<b>fett</b>"), 0);
    TrptDruckliste report(&table, QStringLiteral("x"));
    QString pdf;
    // The single page matters for the positions below: heights are measured from the top of each
    // page and could not be compared across two pages.
    ASSERT_EQ(PrintA4(report, "wide.pdf", pdf), 1);

    const QString boxes = tvtest::RunPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Captures 1 to 4 are the left, top, right and bottom edges of a word in points, and capture 5
    // is its text.
    static const QRegularExpression wordBox(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int words = 0;
    double wideBottom = 0.0;
    double markupTop = 0.0;
    for (auto it = wordBox.globalMatch(boxes); it.hasNext(); ++words) {
        const QRegularExpressionMatch m = it.next();
        // The page is 595.28 points wide, and less the margin of 28.35 that leaves 566.93. The
        // half point added allows for rounding in the measured boxes.
        EXPECT_LE(m.captured(3).toDouble(), 595.28 - 28.35 + 0.5) << m.captured(0).toStdString();
        // Heights grow downwards, so the largest bottom edge belongs to the value that reaches
        // lowest. It is compared with the top edge of the word in the next row.
        if (m.captured(5).endsWith(QLatin1String("ende")))
            wideBottom = std::max(wideBottom, m.captured(4).toDouble());
        if (m.captured(5).contains(QLatin1String("fett")))
            markupTop = m.captured(2).toDouble();
    }
    // Without this check an output that the expression doesn't match would run the loop zero
    // times, and the margin check would pass without having looked at a word.
    EXPECT_GT(words, 10);
    EXPECT_GT(markupTop, wideBottom) << "the wrapped values stretch their row, the next row starts below them";

    const QString text = PdfText(pdf);
    // The breaks inside the long words come out as white space in the text, so all white space is
    // removed before the endings are counted, one for each of the five values.
    EXPECT_EQ(QString(text).remove(QRegularExpression(QStringLiteral("\\s"))).count(QStringLiteral("ende")), 5)
        << "every broken value is printed whole";
    EXPECT_TRUE(text.contains(QStringLiteral("<b>fett</b>"))) << "drawn as it stands";
}
