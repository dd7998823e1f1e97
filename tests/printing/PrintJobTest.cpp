/*
 * Checks a print job from its description to the bytes the printer is given. A description's
 * values become the header lines that BeginItem puts at the start of each format, AddLine and the
 * graphic calls fill the format, and Send writes fonts, graphics and formats through the port the
 * printer has open. The tests that send open this port on a temporary file, so it must be open
 * before sending and closed before the file is read. The progress factory outlives a single job,
 * so the test that installs one takes it away again.
 */
#include "model/GraphLabel.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "printing/Fontinfo.h"
#include "printing/PrintJob.h"
#include "printing/PrintJobDocument.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <climits>

namespace {

QByteArrayList Lines(const TPrintJobItem& item)
{
    QByteArrayList lines;
    for (int i = 0; i < item.GetLineCount(); ++i)
        lines << item.GetLine(i);
    return lines;
}

// Needs no printer: the description alone decides the header, and BeginItem writes it at once,
// before any line of a label is added.
QByteArrayList Header(const TPrintJobDescription& d)
{
    TPrintJob job(nullptr, d);
    job.BeginItem();
    return Lines(job.GetItem(0));
}

// A progress display that remembers what it was told.
struct TFakeProgress : TPrintProgress {
    bool silent = false;
    int totalKb = -1, sendMax = -1, printedMax = -1, prepareMax = -1;
    bool cancelled = false;
    void SetPrinterInfoMax(int) override {}
    void SetPrinterInfoPosition(int) override {}
    void SetPrepareMax(int max) override { prepareMax = max; }
    void SetPreparePosition(int) override {}
    void SetSendMax(int max) override { sendMax = max; }
    void SetSendPosition(int) override {}
    void SetTotalSize(int kb) override { totalKb = kb; }
    void SetSentSize(int) override {}
    void SetPrintedMax(int max) override { printedMax = max; }
    void SetPrintedPosition(int) override {}
    bool IsCancelled() const override { return cancelled; }
};

// The pairs are x and y of the black pixels. A pixel not listed ends up as a 0 bit, so an 8 x 1
// graphic with only {0, 0} has the byte 80 and one with only {7, 0} the byte 01.
TZebraGraphic MakeGraphic(const QString& name, int w, int h, const std::vector<std::pair<int, int>>& black)
{
    TBitmap bmp(w, h, pf24bit);
    for (const auto& p : black)
        bmp.SetPixel(p.first, p.second, clBlack);
    return TZebraGraphic(name, &bmp);
}

}  // namespace

TEST(PrintJobDescription, DefaultsPageValuesAndCounts)
{
    const TPrintJobDescription d;
    EXPECT_EQ(d.GetNumLabels(), 0);
    EXPECT_EQ(d.GetNumCopies(), 0);
    EXPECT_EQ(d.GetOrientation(), 1);
    EXPECT_EQ(d.GetMultiLabels(), 1);
    EXPECT_EQ(d.GetPrintType(), 0);
    EXPECT_EQ(d.GetLabelMaterial(), 1);
    EXPECT_EQ(d.GetDarkness(), 20);
    EXPECT_EQ(d.GetSlewSpeed(), 4);
    EXPECT_EQ(d.GetPrinter(), nullptr);
    EXPECT_FALSE(d.IsPrintToFile());

    TGraphLabel page(nullptr);
    page.SetPrintType(1);
    page.SetNumCopies(4);
    page.SetEmptyLabels(2);
    page.SetMultiLabels(3);
    page.SetOrientation(4);
    TPrintJobDescription e;
    page.FillPrintJobDescription(e);
    // The label names a count field for the copies only.
    e.ApplyPrintCounts(-1, 7, -1);
    EXPECT_EQ(e.GetPrintType(), 1);
    EXPECT_EQ(e.GetNumCopies(), 7);
    EXPECT_EQ(e.GetNumLabels(), 0);
    EXPECT_EQ(e.GetEmptyLabels(), 2);
    EXPECT_EQ(e.GetMultiLabels(), 3);
    EXPECT_EQ(e.GetOrientation(), 4);
    // 0 is a real count, unlike -1: it replaces the 2 empty labels.
    e.ApplyPrintCounts(12, -1, 0);
    EXPECT_EQ(e.GetNumLabels(), 12);
    EXPECT_EQ(e.GetEmptyLabels(), 0);

    TZwPrinter printer;
    e.SetPrinter(&printer);
    e.SetFileName(QStringLiteral("x"));
    // The description holds only a pointer to the printer, so a copy shares it and the printer
    // must outlive both.
    const TPrintJobDescription copy(e);
    EXPECT_EQ(copy.GetPrinter(), &printer);
    EXPECT_TRUE(copy.IsPrintToFile());
}

// The header has no fixed length: a value without a command leaves its line out (8 lines in the
// third case), and continuous material gives two lines, "^MNW" and "^MNN" (12 instead of 11). Code
// that finds header lines by index must allow for this.
TEST(PrintJob, HeaderVariants)
{
    struct Case {
        const char* what;
        std::function<void(TPrintJobDescription&)> set;
        QByteArrayList expected;
    };
    // The first number of "^PQ" is the rows of labels times the copies. Labels 6 in rows of 2 with
    // 3 copies give 6 / 2 * 3 = 9, and 7 in rows of 3 with 1 copy give 2 * 1 = 2. Single print
    // jobs leave the labels out, so 7 labels with 3 copies give 3. "^MD" carries the darkness
    // relative to 20, "~SD" the darkness itself: 10 becomes "^MD-10" and "~SD10".
    const Case cases[] = {
        {"defaults", [](TPrintJobDescription&) {},
         {"^XA", "^CI13", "^MTT", "^MNY", "^MMT", "^MD0", "~SD20", "^PR2,6,2", "^PQ0,0,0,Y", "^PMN", "^PON"}},
        {"direct, continuous, peel off, rows of 2, cutter pause, mirrored, right edge first",
         [](TPrintJobDescription& d) {
             d.SetPrintType(1);
             d.SetLabelMaterial(0);
             d.SetPrintMode(1);
             d.SetDarkness(10);
             d.SetPrintSpeed(9);
             d.SetSlewSpeed(5);
             d.SetBackfeedSpeed(1);
             d.SetNumLabels(6);
             d.SetMultiLabels(2);
             d.SetNumCopies(3);
             d.SetCutterCount(4);
             d.SetCutterPause(true);
             d.SetHorizMirror(true);
             d.SetOrientation(2);
         },
         {"^XA", "^CI13", "^MTD", "^MNW", "^MNN", "^MMP", "^MD-10", "~SD10", "^PR12,8,3", "^PQ9,4,3,N", "^PMY",
          "^POI"}},
        {"values without a command, speeds beyond the table, single print jobs, head first",
         [](TPrintJobDescription& d) {
             d.SetPrintType(2);
             d.SetLabelMaterial(4);
             d.SetPrintMode(5);
             d.SetDarkness(30);
             d.SetPrintSpeed(10);
             d.SetSlewSpeed(255);
             d.SetBackfeedSpeed(0);
             d.SetSinglePrintJobs(true);
             d.SetNumLabels(7);
             d.SetNumCopies(3);
             d.SetOrientation(3);
         },
         {"^XA", "^CI13", "^MD10", "~SD30", "^PR12,12,2", "^PQ3,0,3,Y", "^PMN", "^POI"}},
        {"transmissive sensor, rewind, left edge first, darkness below the range",
         [](TPrintJobDescription& d) {
             d.SetLabelMaterial(2);
             d.SetPrintMode(2);
             d.SetOrientation(4);
             d.SetDarkness(5);
             d.SetPrintSpeed(3);
         },
         {"^XA", "^CI13", "^MTT", "^MNW", "^MMR", "^MD-10", "~SD10", "^PR5,6,2", "^PQ0,0,0,Y", "^PMN", "^PON"}},
        {"reflective sensor, cutter", [](TPrintJobDescription& d) {
             d.SetLabelMaterial(3);
             d.SetPrintMode(3);
         },
         {"^XA", "^CI13", "^MTT", "^MNM", "^MMC", "^MD0", "~SD20", "^PR2,6,2", "^PQ0,0,0,Y", "^PMN", "^PON"}},
        {"applicator; 0 labels side by side count as 1", [](TPrintJobDescription& d) {
             d.SetPrintMode(4);
             d.SetMultiLabels(0);
             d.SetNumLabels(5);
             d.SetNumCopies(2);
         },
         {"^XA", "^CI13", "^MTT", "^MNY", "^MMA", "^MD0", "~SD20", "^PR2,6,2", "^PQ10,0,2,Y", "^PMN", "^PON"}},
        {"rows of 3 round the labels down", [](TPrintJobDescription& d) {
             d.SetMultiLabels(3);
             d.SetNumLabels(7);
             d.SetNumCopies(1);
         },
         {"^XA", "^CI13", "^MTT", "^MNY", "^MMT", "^MD0", "~SD20", "^PR2,6,2", "^PQ2,0,1,Y", "^PMN", "^PON"}},
    };
    for (const Case& c : cases) {
        TPrintJobDescription d;
        c.set(d);
        EXPECT_EQ(Header(d), c.expected) << c.what;
    }
    // The speeds in a description are indexes into this table, not speeds: there is no code "7",
    // so index 5 is already "8". The default slew speed 4 therefore shows up as "6" in "^PR2,6,2".
    const char* codes[] = {"2", "3", "4", "5", "6", "8", "9", "10", "11", "12"};
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(PrintSpeedCode(i), codes[i]);
    // Called directly, an index outside the table falls back to the slowest code. The job limits
    // the index to 0..9 first, so there a speed of 10 gives "12" and not "2".
    EXPECT_STREQ(PrintSpeedCode(-1), "2");
    EXPECT_STREQ(PrintSpeedCode(10), "2");
}

// Values outside their range are moved to the nearest end, and each change is traced with the old
// and the new value. The limits themselves are in range: a cutter count of 99999999 passes without
// a trace.
TEST(PrintJob, AbsurdHeaderValuesAreClampedToTheDialogRanges)
{
    struct Case {
        const char* what;
        std::function<void(TPrintJobDescription&)> set;
        QByteArray darkness, speeds, quantity;
        QStringList traces;
    };
    const Case cases[] = {
        {"in range: unchanged",
         [](TPrintJobDescription& d) {
             d.SetDarkness(10);
             d.SetCutterCount(99999999);
             d.SetPrintSpeed(9);
         },
         "^MD-10~SD10", "^PR12,6,2", "^PQ0,99999999,0,Y", {}},
        {"the smallest int",
         [](TPrintJobDescription& d) { d.SetDarkness(INT_MIN); },
         "^MD-10~SD10", "^PR2,6,2", "^PQ0,0,0,Y", {"Schwärzung -2147483648 außerhalb von 10..30; 10 verwendet"}},
        {"the largest int and a negative count",
         [](TPrintJobDescription& d) {
             d.SetDarkness(INT_MAX);
             d.SetCutterCount(-1);
         },
         "^MD10~SD30", "^PR2,6,2", "^PQ0,0,0,Y",
         {"Schwärzung 2147483647 außerhalb von 10..30; 30 verwendet",
          "Schnittzahl -1 außerhalb von 0..99999999; 0 verwendet"}},
        {"a cutter count of a billion and speeds beyond the table",
         [](TPrintJobDescription& d) {
             d.SetCutterCount(1000000000);
             d.SetPrintSpeed(10);
             d.SetSlewSpeed(200);
             d.SetBackfeedSpeed(255);
         },
         "^MD0~SD20", "^PR12,12,12", "^PQ0,99999999,0,Y",
         {"Schnittzahl 1000000000 außerhalb von 0..99999999; 99999999 verwendet",
          "Druckgeschwindigkeit 10 außerhalb von 0..9; 9 verwendet",
          "Vorschubgeschwindigkeit 200 außerhalb von 0..9; 9 verwendet",
          "Rückzuggeschwindigkeit 255 außerhalb von 0..9; 9 verwendet"}},
        {"a billion copies (the printer reads eight digits of \"^PQ\"'s copies)",
         [](TPrintJobDescription& d) { d.SetNumCopies(1000000000); },
         "^MD0~SD20", "^PR2,6,2", "^PQ0,0,99999999,Y",
         {"Kopien 1000000000 außerhalb von 0..99999999; 99999999 verwendet"}},
    };
    for (const Case& c : cases) {
        TPrintJobDescription d;
        c.set(d);
        QByteArrayList header;
        // The job is made inside the capture, so a warning is caught whether the constructor or
        // the first BeginItem writes it.
        const QString trace = tvtest::CaptureTrace(1, [&] {
            TPrintJob job(nullptr, d);
            job.BeginItem();
            job.BeginItem();  // a second format: the values were set right once
            header = Lines(job.GetItem(1));
        });
        // Indexes 5 to 8 are "^MD", "~SD", "^PR" and "^PQ" only because these cases leave print
        // type, material and print mode at their defaults, which give one line each. A case that
        // changes one of those could shift them.
        ASSERT_GE(header.size(), 9) << c.what;
        EXPECT_EQ(header[5] + header[6], c.darkness) << c.what;
        EXPECT_EQ(header[7], c.speeds) << c.what;
        EXPECT_EQ(header[8], c.quantity) << c.what;
        for (const QString& line : c.traces)
            EXPECT_EQ(trace.count(line), 1) << c.what << ": " << line.toStdString() << "\n" << trace.toStdString();
        // Counts every warning of the job, so an unexpected one fails too, and the case within the
        // ranges must write none.
        EXPECT_EQ(trace.count(QStringLiteral(" W PrintJob ")), c.traces.size()) << c.what;
    }
}

TEST(PrintJob, ItemsLinesAndByteTotal)
{
    TPrintJob job(nullptr, TPrintJobDescription());
    // An empty job has no first item: IsFirstItem holds only while there is exactly one.
    EXPECT_FALSE(job.IsFirstItem());
    // Adding a line to an empty job starts the first format by itself, header included, so no
    // BeginItem is needed before it.
    job.AddLine("^FO10,10^FDx^FS");
    ASSERT_EQ(job.GetItemCount(), 1);
    EXPECT_TRUE(job.IsFirstItem());
    const QByteArrayList lines = Lines(job.GetItem(0));
    ASSERT_EQ(lines.size(), 12);  // header, then the line
    EXPECT_EQ(lines.front(), QByteArray("^XA"));
    EXPECT_EQ(lines.back(), QByteArray("^FO10,10^FDx^FS"));
    long long total = 0;
    for (const QByteArray& l : lines)
        total += l.size();
    // The total is the bytes of the lines alone. The line feed that follows each line in the
    // output is not part of it.
    EXPECT_EQ(job.GetByteTotal(), total);

    // Field data bytes go into the line as they are.
    job.AddLine(QStringLiteral("^FO0,0") + FormatZplFieldData(QStringLiteral("Größe"), 1) + QStringLiteral("^FS"));
    // The text arrives as code page 850 bytes, ö as 94 and ß as E1. The literal is split after
    // \xE1 because the compiler would otherwise read the following "e" as one more hex digit.
    EXPECT_EQ(job.GetItem(0).GetLine(12), QByteArray("^FO0,0^FDGr\x94\xE1" "e^FS"));
    job.AddLine(QByteArray("^FD\x84\xFF^FS"));  // bytes go in untouched
    EXPECT_EQ(job.GetItem(0).GetLine(13), QByteArray("^FD\x84\xFF^FS"));

    // The font cache line is not counted.
    const long long before = job.GetByteTotal();
    job.RequestFontCache(900, 100);
    EXPECT_EQ(job.GetByteTotal(), before);

    job.BeginItem();
    job.BeginItem();
    EXPECT_EQ(job.GetItemCount(), 3);
    EXPECT_FALSE(job.IsFirstItem());
    EXPECT_EQ(job.GetItem(1).GetLineCount(), 11);  // only its header

    job.AddUserInputInfo(TUserInputInfo(QStringLiteral("field"), QStringLiteral("typed")));
    job.AddSerialNrInfo(TSerialNrInfo(QStringLiteral("sn"), QStringLiteral("0001"), 2));
    job.AddMessage(TPrintJobMessage(2, QStringLiteral("w")));
    // Clear empties the formats, the byte total, the messages and the serial number records, but
    // keeps what the user typed, so a job that is filled again still has it.
    job.Clear();
    EXPECT_EQ(job.GetItemCount(), 0);
    EXPECT_EQ(job.GetByteTotal(), 0);
    EXPECT_EQ(job.GetMessageCount(), 0);
    EXPECT_EQ(job.GetSerialNrInfoCount(), 0);
    EXPECT_EQ(job.GetUserInputInfoCount(), 1);  // stays until the job ends
    job.AddLine("^FS");
    EXPECT_TRUE(job.IsFirstItem());
}

TEST(PrintJob, FontCacheLevels)
{
    TPrintJob job(nullptr, TPrintJobDescription());
    job.RequestFontCache(900, 10);
    job.RequestFontCache(10, 900);
    // The larger of the two sizes counts, not their sum: 650 and 650 ask for less than the level
    // already reached, while 1300 would have raised it. A smaller request never lowers the level,
    // and an equal one adds no second line.
    job.RequestFontCache(650, 650);
    const QByteArrayList after = Lines(job.GetItem(0));
    EXPECT_EQ(after.count("^COY,200,0"), 1);
    // The 11 header lines and one cache line.
    EXPECT_EQ(after.size(), 12);
    job.RequestFontCache(1200, 0);
    EXPECT_EQ(Lines(job.GetItem(0)).back(), QByteArray("^COY,300,0"));
    EXPECT_EQ(job.GetItem(0).GetFontCacheLevel(), 4);

    struct Case {
        int dots;
        const char* line;
    };
    // The upper ends 600, 850 and 1150 still belong to the smaller cache, and one dot more moves
    // to the next. The four sizes 50, 100, 200 and 300 are the levels 1 to 4.
    for (const Case& c : {Case{1, "^COY,50,0"}, Case{600, "^COY,50,0"}, Case{601, "^COY,100,0"},
                          Case{850, "^COY,100,0"}, Case{851, "^COY,200,0"}, Case{1150, "^COY,200,0"},
                          Case{1151, "^COY,300,0"}}) {
        // An item made without a job has no header, so the cache line is its only line.
        TPrintJobItem item;
        item.RequestFontCache(c.dots, 0);
        ASSERT_EQ(item.GetLineCount(), 1);
        EXPECT_EQ(item.GetLine(0), QByteArray(c.line)) << c.dots;
    }
}

TEST(PrintJob, MessagesAndRecords)
{
    TPrintJob job(nullptr, TPrintJobDescription());
    for (const char* t : {"A", "B", "A", "C", "B"})
        job.AddMessage(TPrintJobMessage(t[0] == 'C' ? 3 : 1, QString::fromLatin1(t)));
    job.AddMessage(TPrintJobMessage(7, QStringLiteral("a")));  // differs in case: kept
    // The first of equal texts stays in its place, so A B A C B a becomes A B C a.
    job.RemoveDuplicateMessages();
    ASSERT_EQ(job.GetMessageCount(), 4);
    QStringList texts;
    for (int i = 0; i < job.GetMessageCount(); ++i) {
        TPrintJobMessage m;
        ASSERT_TRUE(job.GetMessage(i, m));
        texts << m.GetText();
    }
    EXPECT_EQ(texts, QStringList({"A", "B", "C", "a"}));
    EXPECT_TRUE(job.HasErrorMessages());
    EXPECT_TRUE(job.HasInfoMessages());
    EXPECT_FALSE(job.HasWarningMessages());
    // A failed read must leave the caller's message as it was. Index 4 is one past the last of the
    // four.
    TPrintJobMessage m(5, QStringLiteral("keep"));
    EXPECT_FALSE(job.GetMessage(4, m));
    EXPECT_EQ(m.GetText(), QStringLiteral("keep"));

    job.AddSerialNrInfo(TSerialNrInfo(QStringLiteral("SN"), QStringLiteral("A0"), -1));
    TSerialNrInfo s;
    ASSERT_TRUE(job.GetSerialNrInfo(0, s));
    EXPECT_EQ(s.GetName(), QStringLiteral("SN"));
    EXPECT_EQ(s.GetSerialNumberStart(), QStringLiteral("A0"));
    EXPECT_EQ(s.GetSerialNumberInc(), -1);
    EXPECT_EQ(TSerialNrInfo().GetSerialNumberInc(), 0);
    EXPECT_EQ(TPrintJobMessage().GetKind(), 0);
}

TEST(PrintJob, ProgressHook)
{
    // The job owns the progress display, so this pointer is good only while the job lives. That is
    // why the checks stay inside the inner block.
    TFakeProgress* seen = nullptr;
    SetPrintProgressFactory([&seen](bool silent) {
        auto p = std::make_unique<TFakeProgress>();
        p->silent = silent;
        seen = p.get();
        return p;
    });
    TPrintJobDescription d;
    d.SetSilent(true);
    {
        TPrintJob job(nullptr, d);
        ASSERT_NE(seen, nullptr);
        EXPECT_TRUE(seen->silent);
        // The default header has 55 bytes, so the total is 2555. The display gets that as its
        // maximum and 2555 / 1000 + 1 = 3 as the size in kilobytes, so even a tiny job shows at
        // least 1.
        job.AddLine(QString(2500, QLatin1Char('x')));
        EXPECT_EQ(seen->sendMax, int(job.GetByteTotal()));
        EXPECT_EQ(seen->totalKb, int(job.GetByteTotal() / 1000 + 1));
        // A graphic adds to the byte total as well, and the maximum must follow, or the display
        // would reach its end before the job does.
        job.AddJobGraphic(MakeGraphic(QStringLiteral("G"), 8, 1, {}));
        EXPECT_EQ(seen->sendMax, int(job.GetByteTotal()));
        job.SetPrintedProgressMax(30);
        EXPECT_EQ(seen->printedMax, 30);
        EXPECT_FALSE(job.IsCancelled());
        seen->cancelled = true;
        EXPECT_TRUE(job.IsCancelled());
    }
    // The factory refers to the local variable "seen", so it has to go before the test returns.
    // Jobs made from here on have no progress display, and their progress calls must cope with
    // that.
    SetPrintProgressFactory(nullptr);
    TPrintJob quiet(nullptr, d);
    EXPECT_EQ(quiet.GetProgress(), nullptr);
    EXPECT_FALSE(quiet.IsCancelled());
    quiet.SetPrepareProgressMax(3);  // nothing to update, nothing happens
}

TEST(PrintJob, FontAssignment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fontinfo.txt"));
    // Each row is a font, then its files. A caret in a file name would end the "^CW" command early
    // and start others, which is why such a name is left out. A font without a row gets its own
    // name with ".fnt".
    ASSERT_TRUE(tvtest::WriteFileBytes(path, "TRIB|EVIL^XZ^XA^JUF.FNT|TRIB.FNT\n"
                                             "UNII|\n"
                                             "UNIJ|UNIJ.FNT||LATE.FNT\n"
                                             "CYRI_UB|X.FNT|Y.FNT\n"));
    const TFontinfo fontinfo(path);
    TZwPrinter printer;
    printer.SetPort(QStringLiteral("USB001"));
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    TPrintJob job(nullptr, d);
    job.SetFontinfo(&fontinfo);
    std::vector<QByteArray> batches = job.BuildFontAssignment();
    // Three batches by font key: 1 to 4, 5 to 8, then 9 and 0. Each file name is assigned twice,
    // for drive B: and for drive E:.
    ASSERT_EQ(batches.size(), 3u);
    // The unsafe name is skipped, the names after it still count; an empty name ends the list.
    EXPECT_EQ(batches[0], QByteArray("^XA^CW1,B:TRIN.fnt^CW1,E:TRIN.fnt^CW2,B:TRII.fnt^CW2,E:TRII.fnt"
                                     "^CW3,B:TRIB.FNT^CW3,E:TRIB.FNT^CW4,B:TRIJ.fnt^CW4,E:TRIJ.fnt^XZ"));
    // Key 6 is missing because the row of UNII names no file, and LATE.FNT because it stands
    // behind an empty name.
    EXPECT_EQ(batches[1], QByteArray("^XA^CW5,B:UNIN.fnt^CW5,E:UNIN.fnt^CW7,B:UNIB.fnt^CW7,E:UNIB.fnt"
                                     "^CW8,B:UNIJ.FNT^CW8,E:UNIJ.FNT^XZ"));
    EXPECT_EQ(batches[2], QByteArray("^XA^CW9,B:CYRI_CGT.fnt^CW9,E:CYRI_CGT.fnt"
                                     "^CW0,B:X.FNT^CW0,E:X.FNT^CW0,B:Y.FNT^CW0,E:Y.FNT^XZ"));

    // The printer's own reported files come first; a reported name that is not plain is
    // skipped like one from the file.
    printer.m_status.SetFontFileName(fpTRIN, QStringLiteral("PRTRIN.FNT"));
    printer.m_status.SetFontFileName(fpCYRI_CGT, QStringLiteral("A.FNT^XZ"));
    printer.m_status.SetValid(true);
    batches = job.BuildFontAssignment();
    EXPECT_TRUE(batches[0].startsWith("^XA^CW1,B:PRTRIN.FNT^CW1,E:PRTRIN.FNT^CW2,B:TRII.fnt"));
    // The reported name for key 9 is skipped and nothing takes its place: the default CYRI_CGT.fnt
    // is not used once the printer has reported a name.
    EXPECT_EQ(batches[2], QByteArray("^XA^CW0,B:X.FNT^CW0,E:X.FNT^CW0,B:Y.FNT^CW0,E:Y.FNT^XZ"));

    // A batch whose names are all empty is still sent as its frame.
    QTemporaryDir dir2;
    const QString empty = dir2.filePath(QStringLiteral("fontinfo.txt"));
    ASSERT_TRUE(tvtest::WriteFileBytes(empty, "CYRI_CGT|\nCYRI_UB|\n"));
    const TFontinfo none(empty);
    TPrintJob job2(nullptr, TPrintJobDescription());
    job2.SetFontinfo(&none);
    EXPECT_EQ(job2.BuildFontAssignment()[2], QByteArray("^XA^XZ"));
}

// A run assigns the fonts for every job (a merge: every row) from what it made once;
// a font file the printer reports anew, or another font table, is assigned from then on.
TEST(PrintJob, FontAssignmentFollowsChangedFontFiles)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("fonts.zpl"));
    const QString firstPath = dir.filePath(QStringLiteral("first.txt"));
    const QString secondPath = dir.filePath(QStringLiteral("second.txt"));
    ASSERT_TRUE(tvtest::WriteFileBytes(firstPath, "CYRI_UB|ONE.FNT\n"));
    ASSERT_TRUE(tvtest::WriteFileBytes(secondPath, "CYRI_UB|TWO.FNT\n"));
    const TFontinfo first(firstPath), second(secondPath);
    TZwPrinter printer;
    printer.SetPort(QStringLiteral("USB001"));
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    TPrintJob job(nullptr, d);
    job.SetFontinfo(&first);
    ASSERT_TRUE(printer.OpenPort(out, false));
    ASSERT_TRUE(job.AssignFonts());
    ASSERT_TRUE(job.AssignFonts());
    // The change comes after two equal assignments, so batches kept from them would show here as
    // the old TRIN.fnt.
    printer.m_status.SetFontFileName(fpTRIN, QStringLiteral("PRTRIN.FNT"));
    printer.m_status.SetValid(true);
    ASSERT_TRUE(job.AssignFonts());
    job.SetFontinfo(&second);
    ASSERT_TRUE(job.AssignFonts());
    ASSERT_TRUE(printer.ClosePort());

    const QList<QByteArray> lines = tvtest::ReadFileBytes(out).split('\n');
    ASSERT_GE(lines.size(), 16);
    // Four assignments of four lines each: the frame, then three batches.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[4 * i], QByteArray("^XA^CMB,E,R^XZ")) << i;
    EXPECT_EQ(lines[1], lines[5]);
    EXPECT_EQ(lines[3], lines[7]);
    EXPECT_TRUE(lines[3].contains(",B:ONE.FNT"));
    EXPECT_TRUE(lines[1].startsWith("^XA^CW1,B:TRIN.fnt")) << lines[1].constData();
    EXPECT_TRUE(lines[9].startsWith("^XA^CW1,B:PRTRIN.FNT")) << lines[9].constData();
    EXPECT_TRUE(lines[11].contains(",B:ONE.FNT"));
    EXPECT_TRUE(lines[15].contains(",B:TWO.FNT")) << lines[15].constData();
    EXPECT_FALSE(lines[15].contains("ONE.FNT"));
}

TEST(PrintJob, WholeJobToAFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("job.zpl"));
    const QString fontPath = dir.filePath(QStringLiteral("fontinfo.txt"));
    ASSERT_TRUE(tvtest::WriteFileBytes(fontPath, "CYRI_UB|CYRUB.FNT\n"));
    const TFontinfo fontinfo(fontPath);

    // The width in millimetres becomes dots for "^PW": 104 * 203 / 25.4 = 831.2, written as 831.
    TZwPrinter printer;
    printer.SetPort(QStringLiteral("USB001"));
    printer.SetDpi(203);
    printer.SetWidth(104);
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    d.SetFileName(out);
    d.SetNumLabels(2);
    d.SetNumCopies(1);
    TPrintJob job(nullptr, d);
    job.SetFontinfo(&fontinfo);

    // First label: a text field, a downloaded job graphic recalled by name, and a
    // graphic of the format itself.
    job.AddLine(QStringLiteral("^FO10,10^A0N,30,30") + FormatZplFieldData(QStringLiteral("A^B"), 0) +
                QStringLiteral("^FS"));
    job.AddJobGraphic(MakeGraphic(QStringLiteral("GRA00001"), 16, 2,
                                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0},
                                   {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {0, 1}}));
    job.AddLine("^FO0,0^XGR:GRA00001.GRF,1,1^FS");
    // A graphic of the format is sent just before that format and deleted right after it. GRA00001
    // belongs to the job instead: it is sent once ahead of the formats, and both can recall it.
    job.AddItemGraphic(MakeGraphic(QStringLiteral("TXT00001"), 8, 1, {{7, 0}}));
    job.AddLine("^FO5,5^XGR:TXT00001.GRF,1,1^FS");
    job.LabelDone();
    job.BeginItem();
    job.AddLine("^FO0,0^XGR:GRA00001.GRF,1,1^FS");
    job.LabelDone();

    ASSERT_TRUE(printer.OpenPort(out, false));
    ASSERT_TRUE(job.Send());
    ASSERT_TRUE(printer.ClosePort());

    const QByteArray header = "^XA\n^CI13\n^MTT\n^MNY\n^MMT\n^MD0\n~SD20\n^PR2,6,2\n^PQ2,0,1,Y\n^PMN\n^PON\n";
    const QByteArray expected =
        "^XA^IDR:*.GRF^XZ\n"
        "^XA^CMB,E,R^XZ\n"
        "^XA^CW1,B:TRIN.fnt^CW1,E:TRIN.fnt^CW2,B:TRII.fnt^CW2,E:TRII.fnt^CW3,B:TRIB.fnt^CW3,E:TRIB.fnt"
        "^CW4,B:TRIJ.fnt^CW4,E:TRIJ.fnt^XZ\n"
        "^XA^CW5,B:UNIN.fnt^CW5,E:UNIN.fnt^CW6,B:UNII.fnt^CW6,E:UNII.fnt^CW7,B:UNIB.fnt^CW7,E:UNIB.fnt"
        "^CW8,B:UNIJ.fnt^CW8,E:UNIJ.fnt^XZ\n"
        "^XA^CW9,B:CYRI_CGT.fnt^CW9,E:CYRI_CGT.fnt^CW0,B:CYRUB.FNT^CW0,E:CYRUB.FNT^XZ\n"
        "~DGR:GRA00001.GRF,4,2,JF\r\n8I0\r\n\n" +
        // first format: its graphic, its lines, its end and the graphic's deletion
        QByteArray("~DGR:TXT00001.GRF,1,1,01\r\n\n") + header +
        "^FO10,10^A0N,30,30^CC  FDA^B CC^^FS\n"
        "^FO0,0^XGR:GRA00001.GRF,1,1^FS\n"
        "^FO5,5^XGR:TXT00001.GRF,1,1^FS\n"
        "^XZ\n"
        "^XA^IDR:TXT00001.GRF^XZ\n" +
        // the last format: lines, end, then the print width (104 mm at 203 dpi)
        header + "^FO0,0^XGR:GRA00001.GRF,1,1^FS\n"
                 "^XZ\n"
                 "^XA^PW831^XZ\n";
    EXPECT_EQ(tvtest::ReadFileBytes(out), expected);
}

// Labels written whole into an output file count as printed: the label's counters
// move past them, so the next run does not repeat their serial numbers.
TEST(PrintJob, FileOutputMovesTheCountersOfPrintedLabelsOnly)
{
    // Keeps one entry per call, so {3} means a single step by three. Three steps by one would
    // fail.
    struct TSteps : TPrintJobDocument {
        std::vector<int> steps;
        void IncrementSerialNumbers(int n, bool) override { steps.push_back(n); }
    };
    const struct {
        const char* why;
        bool blankLabels;
        std::vector<int> steps;
    } cases[] = {
        {"three labels of two copies step the counters by three", false, {3}},
        {"a blank-label job never moves them", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("job.zpl"));
        TZwPrinter printer;
        printer.SetPort(QStringLiteral("USB001"));
        printer.SetDpi(203);
        printer.SetWidth(104);
        TPrintJobDescription d;
        d.SetPrinter(&printer);
        d.SetFileName(out);
        d.SetNumLabels(3);
        d.SetNumCopies(2);
        d.SetEmptyLabelsJob(c.blankLabels);
        TPrintJob job(nullptr, d);
        TSteps document;
        job.SetDocument(&document);
        job.AddLine("^FO0,0^GB10,10,1^FS");
        job.LabelDone();
        ASSERT_TRUE(printer.OpenPort(out, false));
        ASSERT_TRUE(job.Send());
        ASSERT_TRUE(printer.ClosePort());
        // The step is the 3 labels and not the 3 * 2 = 6 printed pieces, since copies share their
        // serial number. The blank job makes no call, yet reports 3 labels printed all the same.
        EXPECT_EQ(document.steps, c.steps);
        EXPECT_EQ(job.GetLabelsPrinted(), 3);
    }
}

TEST(PrintJob, PortOutputAsksForMemoryStatus)
{
    // Without an output file name the graphic steps ask for the memory status ("~HM").
    // The printer writes to a file here only to show what it was given.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("port.txt"));
    TZwPrinter printer;
    // The job decides by the file name in its description, not by where the printer writes. With
    // the name left empty here, it acts as if a real port were open.
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    TPrintJob job(nullptr, d);
    job.AddJobGraphic(MakeGraphic(QStringLiteral("G1"), 8, 1, {{0, 0}}));
    job.AddJobGraphic(MakeGraphic(QStringLiteral("G2"), 8, 1, {}));
    job.AddItemGraphic(MakeGraphic(QStringLiteral("I1"), 8, 1, {}));
    // AddItemGraphic has already started item 0 for I1, so this makes item 1, the one without a
    // graphic.
    job.BeginItem();
    ASSERT_TRUE(printer.OpenPort(out, false));
    ASSERT_TRUE(job.DownloadJobGraphics());
    ASSERT_TRUE(job.GetItem(0).SendGraphics(&printer, false));
    ASSERT_TRUE(job.GetItem(0).DeleteGraphics(&printer, false));
    ASSERT_TRUE(job.GetItem(1).SendGraphics(&printer, false));  // no graphic: nothing
    ASSERT_TRUE(job.GetItem(1).DeleteGraphics(&printer, false));  // no graphic: only "~HM"
    ASSERT_TRUE(job.SendHostStatusRequest());
    ASSERT_TRUE(printer.ClosePort());
    EXPECT_EQ(tvtest::ReadFileBytes(out), QByteArray("~DGR:G1.GRF,1,1,80\r\n\n~HM\n"
                                                     "~DGR:G2.GRF,1,1,H0\r\n\n~HM\n"
                                                     "~DGR:I1.GRF,1,1,H0\r\n\n~HM\n"
                                                     "^XA^IDR:I1.GRF^XZ\n~HM\n"
                                                     "~HM\n"
                                                     "~HS\n"));
    // Sending needs an open connection; without a printer it is an internal error.
    EXPECT_FALSE(job.Send());
    TPrintJob orphan(nullptr, TPrintJobDescription());
    EXPECT_THROW(orphan.Send(), EInternalError);
}
