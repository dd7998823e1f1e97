// Print-list runs: whole rows and one history entry per entry, what the label holds
// after every ending, and blank labels after a job.

#include "document/PrintRunFixture.h"

#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "model/DataField.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>

using namespace tvtest;

namespace {

// Runs print lists through the print dialog of the fixture and checks the printer code, the
// history, the label's own values and the progress reports. A test describes its rows as TEntry
// values, MakeList turns them into a TStartwert, and PrintThroughDialog prints them. HistoryFrom
// reads back the entries added since a position noted before the run, so that position has to be
// taken first. The blank-label tests print without a list and take the count from the dialog
// instead.
struct TEntry {
    int labels;
    int copies;
    QString input;
    QString counter;
};

// A print list of the every-kind label's input fields with count rows.
TStartwert MakeList(const std::vector<TEntry>& entries, const std::vector<int>& blankLabels = {})
{
    TStartwert list;
    list.SetDialogMode(true);
    list.AddZeile(QStringLiteral("Input"), 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Counter"), 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    list.AddZeile(QStringLiteral("Kopien"), 0, TStartwertZeile::kCopies, true, nullptr);
    // The column exists only when a test asks for it, since the dialog is told whether the list
    // has one. If given, blankLabels needs a value for each entry, because it is indexed by the
    // entry's number.
    if (!blankLabels.empty())
        list.AddZeile(QStringLiteral("Leer"), 0, TStartwertZeile::kBlankLabels, true, nullptr);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const int n = int(e);
        list.AddValue(QStringLiteral("Input"), entries[e].input, n);
        list.AddValue(QStringLiteral("Counter"), entries[e].counter, n);
        list.AddValue(QStringLiteral("Anzahl"), QString::number(entries[e].labels), n);
        list.AddValue(QStringLiteral("Kopien"), QString::number(entries[e].copies), n);
        if (!blankLabels.empty())
            list.AddValue(QStringLiteral("Leer"), QString::number(blankLabels[e]), n);
    }
    return list;
}

struct THistory {
    int items;
    bool cancelled;
    QStringList data;
    // The comparison covers the field data in order too, so expected entries must name Counter
    // before Input.
    bool operator==(const THistory&) const = default;
};

// Found by the test framework through its name and argument type; a failed comparison then prints
// the entry in readable form.
void PrintTo(const THistory& h, std::ostream* os)
{
    *os << h.items << (h.cancelled ? " cancelled " : " ") << h.data.join(QLatin1Char(',')).toStdString();
}

// Starts at the given index, so entries the label had before the run are left out. The loop ends
// when GetZeile finds no further entry.
std::vector<THistory> HistoryFrom(TEtikette& doc, int first)
{
    std::vector<THistory> out;
    TDruckgeschichteZeile z;
    for (int i = first; doc.GetDruckgeschichte().GetZeile(i, z); ++i) {
        THistory h{z.GetItemsPrinted(), z.GetCanceled(), {}};
        for (int k = 0; k < z.GetVariableDataCount(); ++k) {
            QString name, value;
            z.GetVariableData(k, name, value);
            h.data << name + QLatin1Char('=') + value;
        }
        out.push_back(h);
    }
    return out;
}

int Count(const QByteArray& output, const QByteArray& fragment) { return int(output.count(fragment)); }

}  // namespace

TEST(PrintListRun, WholeRowsAndAHistoryEntryPerEntry)
{
    TPrintRunFixture f;
    f.EveryKindToFile("list.zpl");
    f.doc.SetMultiLabels(2);
    const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
    TStartwert list = MakeList({{3, 1, QStringLiteral("Zq1"), QStringLiteral("0100")},
                                {5, 2, QStringLiteral("Zq2"), QStringLiteral("0200")},
                                {0, 1, QStringLiteral("Zq3"), QStringLiteral("0300")}});
    std::uint8_t status = 9;
    // The count returned is in labels raised to whole rows, without the copies: 3 labels become 4,
    // 5 become 6 and 0 stays 0, together 10.
    EXPECT_EQ(10, f.PrintThroughDialog(&list, &status));
    EXPECT_EQ(0, status);
    // The dialog is shown once for the whole list, not once per entry.
    ASSERT_EQ(1u, f.dialogCalls.size());
    EXPECT_TRUE(f.dialogCalls[0].listPresent);
    EXPECT_TRUE(f.dialogCalls[0].listWithoutDatabaseFields);
    EXPECT_FALSE(f.dialogCalls[0].listWithBlankLabels);

    // Formulas make one format per row of two: 2 rows, then 3 rows of 2 copies each;
    // the entry of no labels prints nothing.
    const QByteArray output = f.Output();
    EXPECT_EQ(5, Count(output, "^CI13"));
    EXPECT_EQ(2, Count(output, "^PQ1,"));
    EXPECT_EQ(3, Count(output, "^PQ2,"));
    // An entry of no labels must leave nothing in the code, and the expected history below has no
    // entry for it either.
    EXPECT_FALSE(output.contains("Zq3"));
    const std::vector<THistory> expected = {
        {4, false, {QStringLiteral("Counter=0100"), QStringLiteral("Input=Zq1")}},
        {6, false, {QStringLiteral("Counter=0200"), QStringLiteral("Input=Zq2")}},
    };
    EXPECT_EQ(expected, HistoryFrom(f.doc, historyBefore));
}

// A counter cell left empty goes on counting: the first entry from the label's own start
// value ("0042", step 3), a later one from the number after the entry before it. What
// the cell gives stays (with its width) and what the label holds afterwards is its own.
TEST(PrintListRun, AnEmptyCounterCellGoesOnCounting)
{
    TPrintRunFixture f;
    f.EveryKindToFile("counting.zpl");
    const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
    // With step 3 the first entry prints 0042 and 0045. The second starts at its own 0100 and
    // prints 0103 and 0106 after it, so the third, whose cell holds only a space, goes on at 0109.
    TStartwert list = MakeList({{2, 1, QStringLiteral("Zq1"), QString()},
                                {3, 1, QStringLiteral("Zq2"), QStringLiteral("0100")},
                                {1, 1, QStringLiteral("Zq3"), QStringLiteral(" ")}});
    std::uint8_t status = 9;
    EXPECT_EQ(6, f.PrintThroughDialog(&list, &status));
    EXPECT_EQ(0, status);
    const std::vector<THistory> expected = {
        {2, false, {QStringLiteral("Counter=0042"), QStringLiteral("Input=Zq1")}},
        {3, false, {QStringLiteral("Counter=0100"), QStringLiteral("Input=Zq2")}},
        {1, false, {QStringLiteral("Counter=0109"), QStringLiteral("Input=Zq3")}},
    };
    EXPECT_EQ(expected, HistoryFrom(f.doc, historyBefore));
    const QByteArray output = f.Output();
    // Catches a counter that takes an empty cell for a start value of zero.
    EXPECT_FALSE(output.contains("No 0000")) << output.constData();
    const TDataField* counter = DataFieldOf(f.doc.FindObjectByName(QStringLiteral("Counter")));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("0042"));
}

// List values are put into the label for printing and have to be taken out again on each way out
// of the run, not only after a complete one.
TEST(PrintListRun, TheLabelHoldsItsOwnValuesAfterEveryEnding)
{
    struct TCase {
        const char* why;
        bool cancelAtSecondEntry;
        bool portFails;
        // A cancelled run reports the labels of the entries already sent, here the 2 of the first
        // entry; a port that does not open gives 0.
        int printed;
        std::uint8_t status;
    };
    const TCase cases[] = {
        {"completed", false, false, 5, 0},
        {"cancelled while the second entry is built", true, false, 2, 6},
        {"the printer's port does not open", false, true, 0, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.dialogPrinter = f.AddPrinter(QStringLiteral("Office"), 300, true, QStringLiteral("NOPORT"));
        // With an output file set the printer's port is not needed. Without one the run has to
        // open "NOPORT", which fails.
        if (!c.portFails)
            f.outputFile = TestFile("content.zpl");
        f.LoadEveryKind();
        const QString counterBefore = f.doc.GetObjectText(QStringLiteral("Counter"));
        // The first entry's history entry is there once it was sent.
        const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
        TEtikette& doc = f.doc;
        // The condition turns true once the first entry is in the history, which places the cancel
        // in the second entry. It refers to the fixture's label, so it is declared after the
        // fixture and destroyed before it.
        const TCancelWhen cancel(
            [&] { return c.cancelAtSecondEntry && doc.GetDruckgeschichte().GetCount() > historyBefore; });
        TMessageCapture messages;
        TStartwert list = MakeList({{2, 1, QStringLiteral("Zq1"), QStringLiteral("0700")},
                                    {3, 1, QStringLiteral("Zq2"), QStringLiteral("0800")}});
        std::uint8_t status = 9;
        EXPECT_EQ(c.printed, f.PrintThroughDialog(&list, &status));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(QStringLiteral("Batch"), f.doc.GetObjectText(QStringLiteral("Input")));
        EXPECT_EQ(counterBefore, f.doc.GetObjectText(QStringLiteral("Counter")));
        const QString saved = TestFile("content-after.tv");
        ASSERT_TRUE(f.doc.SaveToFile(saved));
        // Searching the saved bytes goes further than the two fields checked above: a list value
        // left in any other part that is written to the file is found as well.
        const QByteArray file = ReadFileBytes(saved);
        for (const char* value : {"Zq1", "Zq2", "0700", "0800"})
            EXPECT_FALSE(file.contains(value)) << value;
    }
}

// With a printed sync mark a blank label still has something on it, so it needs a real format;
// without one the printer only has to feed.
TEST(PrintListRun, BlankLabelsFollowTheJob)
{
    struct TCase {
        const char* why;
        bool syncMark;
        int blankFormats;
        int feedLines;
    };
    const TCase cases[] = {
        {"the sync mark is printed: one format of the fixed elements for 2 labels", true, 1, 0},
        {"no sync mark: two formats that only feed", false, 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.EveryKindToFile("blank.zpl");
        f.doc.SetSyncMarkPrintable(c.syncMark);
        f.dialogBlankLabels = 2;
        EXPECT_EQ(1, f.PrintThroughDialog());
        const QList<QByteArray> lines = OutputLines(f.Output());
        // The formats after the label's own: each from its "^XA" line to "^XZ".
        std::vector<QList<QByteArray>> formats;
        // Tells whether the previous line was inside a format. It is updated after the line has
        // been sorted, so "^XA" starts a new list and neither it nor "^XZ" is stored. Lines
        // between two formats are dropped.
        bool open = false;
        for (const QByteArray& line : lines) {
            if (line == "^XA")
                formats.emplace_back();
            else if (open && line != "^XZ")
                formats.back() << line;
            open = line == "^XA" || (open && line != "^XZ");
        }
        // An assertion that ends the test, because the loop below relies on this number of
        // formats.
        ASSERT_EQ(std::size_t(1 + c.blankFormats), formats.size());
        // Index 0 is the label's own format; the blank ones follow it.
        for (std::size_t i = 1; i < formats.size(); ++i) {
            const QList<QByteArray>& format = formats[i];
            EXPECT_TRUE(std::any_of(format.begin(), format.end(), [](const QByteArray& l) { return l.startsWith("^PQ2,"); }));
            // The position of the "^PO" line, the last one of the header. If there is none, it
            // equals the number of lines, so the body is empty and the checks below fail without
            // reading past the end.
            const int header = int(std::find_if(format.begin(), format.end(),
                                                [](const QByteArray& l) { return l.startsWith("^PO"); }) -
                                   format.begin());
            const QList<QByteArray> body = format.mid(header + 1);
            if (c.syncMark) {
                // The size is tested first, so body[0] is read only when it exists.
                EXPECT_TRUE(body.size() >= 2 && body[0].startsWith("^LH0,0")) << "the page first";
            } else {
                EXPECT_EQ(QList<QByteArray>{"^PH"}, body);
            }
        }
        // Counted over the whole output, so a feed command in the label's own format would show
        // too: 0 with the sync mark, 2 without.
        EXPECT_EQ(c.feedLines, int(std::count(lines.begin(), lines.end(), QByteArray("^PH"))));
    }
}

// Blank labels from any caller are bounded like labels; the feed one job per label
// (no sync mark) stops at a cancel instead of running through its count.
TEST(PrintListRun, BlankLabelsAreBoundedAndTheirFeedCanBeCancelled)
{
    {
        SCOPED_TRACE("sync mark: one format, its quantity clamped");
        TPrintRunFixture f;
        f.EveryKindToFile("blank-max.zpl");
        f.doc.SetSyncMarkPrintable(true);
        // The largest int is far above what the quantity field may hold; the run has to cut it to
        // 99999999.
        f.dialogBlankLabels = INT_MAX;
        EXPECT_EQ(1, f.PrintThroughDialog());
        const QList<QByteArray> lines = OutputLines(f.Output());
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("^PQ99999999,"); }));
    }
    SCOPED_TRACE("no sync mark: the feed sees the cancel");
    TPrintRunFixture f;
    f.EveryKindToFile("blank-cancel.zpl");
    f.doc.SetSyncMarkPrintable(false);
    f.dialogBlankLabels = INT_MAX;
    // The condition looks at the output written so far and turns true at the third feed, so the
    // cancel falls into the feeding and not into the label before it.
    const TCancelWhen cancel([&f] { return f.Output().count("^PH") >= 3; });
    // The label itself was printed before the cancel, so the run still reports 1.
    EXPECT_EQ(1, f.PrintThroughDialog());
    // The file is written behind the run: a few more feeds than the cancel saw.
    const qsizetype feeds = f.Output().count("^PH");
    EXPECT_GE(feeds, 3);
    // A generous limit for feeds still under way when the cancel is seen. It is tiny beside
    // INT_MAX, so a feed that ignores the cancel cannot pass.
    EXPECT_LE(feeds, 1000);
}

// The progress window's printout bar counts the whole run, not the job of one series:
// its maximum is every series' labels with their copies (raised to whole rows), and each
// job's labels follow those of the jobs before it. Blank labels are no printout.
TEST(PrintListRun, ThePrintoutBarCountsTheWholeRun)
{
    using TRange = std::pair<int, int>;  // before, count
    struct TCase {
        const char* why;
        std::vector<TEntry> entries;  // empty: the label without a list
        int across;
        // Counts only for the label without a list; with a list the labels come from its entries,
        // as the totals of the other rows show.
        int dialogLabels;
        std::vector<int> blankLabels;
        int total;
        // Each job that prints adds two pairs: its labels after those already printed, then the
        // new sum with a count of 0. Series of 1 and 2 labels give 0/1 and 1/0, then 1/2 and 3/0.
        std::vector<TRange> ranges;
    };
    // Rows are raised before copies and sums are taken. Two across, 3 labels become 4 and 1
    // becomes 2, so the total is 6. With copies, 2 labels twice are 4, and 2 more make 6. A series
    // of 0 labels adds no pair.
    const TCase cases[] = {
        {"the label alone: the print dialog's 3 labels", {}, 1, 3, {}, 3, {{0, 3}, {3, 0}}},
        {"series of 1 and 2 labels: 3, not the last series' 2",
         {{1, 1, QStringLiteral("Zq1"), {}}, {2, 1, QStringLiteral("Zq2"), {}}},
         1,
         1,
         {},
         3,
         {{0, 1}, {1, 0}, {1, 2}, {3, 0}}},
        {"copies count: 2 labels twice, then 2 labels",
         {{2, 2, QStringLiteral("Zq1"), {}}, {2, 1, QStringLiteral("Zq2"), {}}},
         1,
         1,
         {},
         6,
         {{0, 4}, {4, 0}, {4, 2}, {6, 0}}},
        {"two across: 3 labels print as 4, 1 as 2",
         {{3, 1, QStringLiteral("Zq1"), {}}, {1, 1, QStringLiteral("Zq2"), {}}},
         2,
         1,
         {},
         6,
         {{0, 4}, {4, 0}, {4, 2}, {6, 0}}},
        {"a series of no labels adds nothing",
         {{2, 1, QStringLiteral("Zq1"), {}}, {0, 1, QStringLiteral("Zq2"), {}}, {1, 1, QStringLiteral("Zq3"), {}}},
         1,
         1,
         {},
         3,
         {{0, 2}, {2, 0}, {2, 1}, {3, 0}}},
        {"blank labels after a series leave the bar where it stands",
         {{1, 1, QStringLiteral("Zq1"), {}}, {1, 1, QStringLiteral("Zq2"), {}}},
         1,
         1,
         {2, 0},
         2,
         {{0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.EveryKindToFile("printout.zpl");
        f.doc.SetMultiLabels(c.across);
        f.dialogLabels = c.dialogLabels;
        TStartwert list = MakeList(c.entries, c.blankLabels);
        // Has to exist before the run starts, because it records the reports while they are made.
        TPrintoutRecorder printout;
        std::uint8_t status = 9;
        // A row without entries passes no list at all, so the label prints by itself with the
        // dialog's count.
        f.PrintThroughDialog(c.entries.empty() ? nullptr : &list, &status);
        EXPECT_EQ(0, status);
        ASSERT_FALSE(printout.maxima.empty());
        // One element means the maximum is set once for the run; a value per series would give a
        // longer list.
        EXPECT_EQ(std::vector<int>{c.total}, printout.maxima);
        std::vector<TRange> ranges;
        // The recorder has a range type of its own, so its values are copied into pairs that can
        // be compared with the row's.
        for (const TPrintoutRecorder::TRange& r : printout.ranges)
            ranges.emplace_back(r.before, r.count);
        EXPECT_EQ(c.ranges, ranges);
    }
}
