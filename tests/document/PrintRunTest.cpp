// The print run of a label without a print list: what reaches the output file and in
// which order, what the label keeps, the history entry, the run's endings in a quiet
// program, one run at a time, and printer-font texts in the printer's code page.

#include "document/PrintJobBuilder.h"
#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/PrintRunActive.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"
#include "printing/ports/OutputFileFailure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tvtest;

namespace {

// The index of the first line that holds the fragment, from the line given on; -1 when none.
int LineWith(const QList<QByteArray>& lines, const QByteArray& fragment, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(fragment))
            return i;
    return -1;
}

int CountLines(const QList<QByteArray>& lines, const QByteArray& fragment)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.contains(fragment); }));
}

QStringList UserObjectTexts(const TEtikette& doc)
{
    QStringList texts;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        texts << doc.GetObject(i)->GetName() + QLatin1Char('=') + doc.GetObjectText(doc.GetObject(i)->GetName());
    return texts;
}

// The output with the rendered pictures' names numbered by first appearance: the
// names come from counters that run on through the program.
QByteArray WithPictureNamesInOrder(const QByteArray& output)
{
    static const QRegularExpression name(QStringLiteral("(GRA|TXT)\\d{5}"));
    QString text = QString::fromLatin1(output);
    QHash<QString, int> numbers;
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto known = numbers.constFind(m.captured());
        if (known == numbers.constEnd())
            known = numbers.insert(m.captured(), int(numbers.size()));
        const int number = *known;
        result += text.mid(last, m.capturedStart() - last) + m.captured(1) + QString::number(number);
        last = m.capturedEnd();
    }
    result += text.mid(last);
    return result.toLatin1();
}

QString LoginName()
{
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("---");
}

}  // namespace

TEST(PrintRun, EveryObjectReachesTheOutputFileInPrintOrder)
{
    TPrintRunFixture f;
    f.EveryKindToFile("every-kind.zpl");
    f.doc.FindObjectByName(QStringLiteral("Box"))->SetBlackCovering(true);
    const QStringList before = UserObjectTexts(f.doc);
    const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
    f.dialogLabels = 2;
    f.dialogCopies = 3;

    std::uint8_t status = 9;
    EXPECT_EQ(2, f.PrintThroughDialog(nullptr, &status));
    EXPECT_EQ(0, status);
    ASSERT_EQ(1u, f.dialogCalls.size());
    EXPECT_FALSE(f.dialogCalls[0].listPresent);
    EXPECT_TRUE(f.infoMessages.empty()) << "no job information when printing to a file";

    const QList<QByteArray> lines = OutputLines(f.Output());
    ASSERT_FALSE(lines.isEmpty());
    // The formula makes every label a format of its own: two formats of 3 copies each.
    EXPECT_EQ(2, CountLines(lines, "^CI13"));
    EXPECT_EQ(2, CountLines(lines, "^PQ3,"));
    // Fixed elements first, the black-covering box after every other object.
    const int start = LineWith(lines, "^CI13");
    const int page = LineWith(lines, "^LH0,0", start);
    const int end = LineWith(lines, "^XZ", start);
    ASSERT_GT(page, start);
    const struct {
        const char* object;
        QByteArray fragment;
    } objects[] = {
        {"scalable printer-font text", "^FDScalable font^FS"},
        {"bitmap printer-font text", "^CFA"},
        {"counter", "^SNNo 0042,"},
        {"barcode", "^BCN"},
    };
    for (const auto& o : objects) {
        const int at = LineWith(lines, o.fragment, start);
        EXPECT_GT(at, page) << o.object;
        EXPECT_LT(at, end) << o.object;
    }
    // Screen-font texts (the formula and the input among them), the picture, the line,
    // the circle and the rounded box are recalled graphics.
    EXPECT_EQ(7, CountLines(lines.mid(page, end - page), "^XGR:"));
    int lastBox = -1;
    for (int i = start; i < end; ++i)
        if (lines[i].contains("^GB"))
            lastBox = i;
    EXPECT_EQ(end - 1, lastBox) << "the black-covering box is written last";
    // The second label's counter is one step on; once both labels are in the file the
    // label's own counter (and the formula reading it) moves past them.
    EXPECT_GE(LineWith(lines, "^SNNo 0045,", end), 0);

    QStringList after = before;
    after.replaceInStrings(QStringLiteral("No 0042"), QStringLiteral("No 0048"));
    EXPECT_EQ(after, UserObjectTexts(f.doc));
    ASSERT_EQ(historyBefore + 1, f.doc.GetDruckgeschichte().GetCount());
    TDruckgeschichteZeile entry;
    ASSERT_TRUE(f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry));
    EXPECT_EQ(LoginName(), entry.GetName());
    EXPECT_EQ(2, entry.GetItemsPrinted());
    EXPECT_FALSE(entry.GetCanceled());
    QStringList data;
    for (int i = 0; i < entry.GetVariableDataCount(); ++i) {
        QString name, value;
        entry.GetVariableData(i, name, value);
        data << name + QLatin1Char('=') + value;
    }
    EXPECT_EQ((QStringList{QStringLiteral("Counter=0042"), QStringLiteral("Input=Batch")}), data);
}

// A run of more single formats than one part is built a part at a time while it is
// written: the file is byte for byte that of the run built whole, and the counters end
// where they would. A cancel while it is written keeps the formats written whole.
TEST(PrintRun, ManySingleFormatsAreBuiltInPartsWithTheSameBytes)
{
    // The part size set below goes back to the program's own at the end, also when an
    // assertion ends the test early.
    const struct TRestorePartItems {
        int saved = TLabelItemSource::PartItems();
        ~TRestorePartItems() { TLabelItemSource::SetPartItems(saved); }
    } restorePartItems;
    struct TResult {
        QByteArray output;
        QStringList texts;
        int printed = 0;
    };
    const auto run = [](int labels, int partItems) {
        TLabelItemSource::SetPartItems(partItems);
        TPrintRunFixture f;
        f.EveryKindToFile("parts.zpl");
        f.dialogLabels = labels;
        TResult r;
        r.printed = f.PrintThroughDialog();
        r.output = WithPictureNamesInOrder(f.Output());
        r.texts = UserObjectTexts(f.doc);
        return r;
    };
    for (const int labels : {3, 25}) {
        SCOPED_TRACE(labels);
        const TResult whole = run(labels, INT_MAX);
        const TResult parts = run(labels, 7);
        EXPECT_EQ(labels, CountLines(OutputLines(whole.output), "^CI13")) << "one format per label";
        EXPECT_EQ(whole.printed, labels);
        EXPECT_EQ(parts.printed, labels);
        EXPECT_TRUE(parts.output == whole.output);
        EXPECT_EQ(parts.texts, whole.texts);
    }

    TLabelItemSource::SetPartItems(7);
    TPrintRunFixture f;
    f.EveryKindToFile("parts-cancelled.zpl");
    f.dialogLabels = 25;
    const QStringList before = UserObjectTexts(f.doc);
    int asked = 0;
    const TCancelWhen cancel([&asked] { return ++asked > 150; });
    const int printed = f.PrintThroughDialog();
    const int formats = CountLines(OutputLines(f.Output()), "^CI13");
    EXPECT_GT(printed, 0) << asked;
    EXPECT_LT(printed, 25) << asked;
    EXPECT_EQ(printed, formats) << "the labels written whole count";
    EXPECT_NE(UserObjectTexts(f.doc), before) << "the counter moved past the labels written";
}

TEST(PrintRun, EndingsBeforeTheJob)
{
    // Each case: its set-up, then a silent run of 1 label in a quiet program.
    struct TCase {
        const char* why;
        std::function<void(TPrintRunFixture&)> setUp;
        QString printerName;
        std::uint8_t status;
        const char* traced;  // key of a text the trace must hold, or null
    };
    const TCase cases[] = {
        {"no printer is configured", [](TPrintRunFixture&) {}, QString(), 5, nullptr},
        {"automation names a printer that does not exist",
         [](TPrintRunFixture& f) {
             f.AddPrinter(QStringLiteral("Office"), 300, true);
             f.services.SetAutomation(true);
         },
         QStringLiteral("office"), 5, nullptr},
        {"the command line with the same name takes the default printer, whose port does not open",
         [](TPrintRunFixture& f) { f.AddPrinter(QStringLiteral("Office"), 300, true, QStringLiteral("COM999")); },
         QStringLiteral("office"), 6, "IDT_ERRCOMOPENPRINTER"},
        {"an input rule is broken",
         [](TPrintRunFixture& f) {
             f.AddPrinter(QStringLiteral("Office"), 300, true);
             auto* input = dynamic_cast<TDataField*>(f.doc.FindObjectByName(QStringLiteral("Input")));
             input->SetCheckMaxLen(true);
             input->SetMaxLen(2);
         },
         QString(), 0, "IDT_REGELVERLETZUNG"},
        {"the port does not open",
         [](TPrintRunFixture& f) { f.AddPrinter(QStringLiteral("Office"), 300, true, QStringLiteral("NOPORT")); },
         QString(), 6, "IDT_ERRCOMOPENPRINTER"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.LoadEveryKind();
        f.services.SetQuiet(true);
        c.setUp(f);
        const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
        std::uint8_t status = 99;
        int printed = -1;
        const QString log = f.Traced([&] { printed = f.doc.Print(nullptr, true, c.printerName, 1, 1, 0, &status); });
        EXPECT_EQ(0, printed);
        EXPECT_EQ(c.status, status);
        if (c.traced) {
            EXPECT_TRUE(log.contains(GetTranslatedText(c.traced))) << log.toStdString();
        }
        EXPECT_EQ(historyBefore, f.doc.GetDruckgeschichte().GetCount()) << "nothing entered in the history";
        EXPECT_FALSE(IsPrintRunActive());
    }
}

TEST(PrintRun, OneRunAtATime)
{
    TPrintRunFixture f;
    f.EveryKindToFile("outer.zpl");
    std::uint8_t nestedStatus = 0;
    int nestedPrinted = -1;
    bool activeInside = false;
    QString scriptingError;
    bool scriptingApplied = true;
    f.duringDialog = [&] {
        activeInside = IsPrintRunActive();
        nestedPrinted = f.doc.Print(nullptr, true, QString(), 1, 1, 0, &nestedStatus);
        TLabelModification change;
        change.SetName(QStringLiteral("Input"));
        change.SetData(QStringLiteral("changed"));
        scriptingApplied = f.doc.ApplyModification(change, scriptingError);
    };
    std::uint8_t status = 9;
    const QString log = f.Traced([&] { EXPECT_EQ(1, f.PrintThroughDialog(nullptr, &status)); });
    EXPECT_EQ(0, status);
    EXPECT_TRUE(activeInside);
    EXPECT_EQ(0, nestedPrinted);
    EXPECT_EQ(6, nestedStatus);
    EXPECT_TRUE(log.contains(QStringLiteral("Druckvorgang"))) << log.toStdString();
    EXPECT_FALSE(scriptingApplied);
    EXPECT_EQ(GetTranslatedText("IDT_PRINTRUNACTIVE"), scriptingError);
    EXPECT_EQ(QStringLiteral("Batch"), f.doc.GetObjectText(QStringLiteral("Input")));
    EXPECT_FALSE(IsPrintRunActive());
    TLabelModification after;
    after.SetName(QStringLiteral("Input"));
    EXPECT_TRUE(f.doc.ApplyModification(after, scriptingError)) << "free again after the run";
}

TEST(PrintRun, DeclinedDialogsPrintNothing)
{
    struct TCase {
        const char* why;
        bool vorDruck;
        int dialogAnswer;
        int startValuesAnswer;
        int dialogShown;
    };
    const TCase cases[] = {
        {"start values asked first and cancelled", true, 1, 2, 0},
        {"print dialog cancelled", false, 2, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.EveryKindToFile("declined.zpl");
        f.services.GetEinstellungen()->SetDialogVorDruck(c.vorDruck);
        f.dialogAnswer = c.dialogAnswer;
        TObjectDialogTable dialogs;
        int startValuesShown = 0;
        dialogs.ShowStartwerteDrucklisteDialog = [&](TLabelContext*, TStartwert*) {
            ++startValuesShown;
            return c.startValuesAnswer;
        };
        SetObjectDialogTable(dialogs);
        std::uint8_t status = 9;
        EXPECT_EQ(0, f.PrintThroughDialog(nullptr, &status));
        SetObjectDialogTable({});
        EXPECT_EQ(0, status);
        EXPECT_EQ(c.vorDruck ? 1 : 0, startValuesShown);
        EXPECT_EQ(std::size_t(c.dialogShown), f.dialogCalls.size());
        EXPECT_FALSE(QFile::exists(f.outputFile));
    }
}

// An output file that cannot be opened is told by its name and why; one that fails
// while the job is sent ends the job with the save error.
TEST(PrintRun, OutputFileThatFails)
{
    const QString fifo = TestFile("output-fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = TestFile("output-folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto openError = [](const QString& path, TOutputFileFailure::EKind kind, int error = 0) {
        return OutputFileFailureText({kind, error, path});
    };
    struct TCase {
        const char* why;
        QString file;
        int labels;
        QString message;  // empty: the save error, naming the file
        int history;
        bool cancelled;
    };
    const TCase cases[] = {
        {"a folder that does not exist", QStringLiteral("/nonexistent-folder/out.zpl"), 1,
         openError(QStringLiteral("/nonexistent-folder/out.zpl"), TOutputFileFailure::ofNoFolder), 0, false},
        {"a FIFO that nobody reads: refused at once, not waited for", fifo, 1,
         openError(fifo, TOutputFileFailure::ofFifoWithoutReader), 0, false},
        {"a folder", folder, 1, openError(folder, TOutputFileFailure::ofSystem, EISDIR), 0, false},
        {"a device that takes nothing: the job fails while sending", QStringLiteral("/dev/full"), 60, QString(), 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.dialogPrinter = f.AddPrinter(QStringLiteral("Office"), 300, true);
        f.outputFile = c.file;
        f.dialogLabels = c.labels;
        f.LoadEveryKind();
        const int historyBefore = f.doc.GetDruckgeschichte().GetCount();
        TMessageCapture messages;
        std::uint8_t status = 9;
        EXPECT_EQ(0, f.PrintThroughDialog(nullptr, &status));
        EXPECT_EQ(6, status);
        ASSERT_EQ(1, messages.texts.size());
        if (!c.message.isEmpty())
            EXPECT_EQ(messages.texts[0], c.message);
        else
            EXPECT_TRUE(messages.texts[0].startsWith(GetTranslatedText("IDT_SAVEERRORFN").left(20)))
                << messages.texts[0].toStdString();
        ASSERT_EQ(historyBefore + c.history, f.doc.GetDruckgeschichte().GetCount());
        if (c.history) {
            EXPECT_TRUE(messages.texts[0].contains(f.outputFile));
            TDruckgeschichteZeile entry;
            f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry);
            EXPECT_EQ(c.cancelled, entry.GetCanceled());
        }
    }
}

// A printer whose port writes into a file ("file:" in the port map) that cannot be
// opened names the file and why; a device that cannot be opened keeps the printer's
// own message (cable, power, definitions).
TEST(PrintRun, FilePortThatDoesNotOpenSaysWhy)
{
    const QString target = TestFile("port-target.zpl");
    ASSERT_TRUE(WriteFileBytes(target, "the last print"));
    const QString link = TestFile("port-link.zpl");
    QFile::remove(link);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    const QString fifo = TestFile("port-fifo.zpl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = QStringLiteral("/nonexistent-folder/port.zpl");
    struct TCase {
        const char* why;
        QString device;
        QString message;
    };
    const TCase cases[] = {
        {"a symbolic link", QStringLiteral("file:") + link,
         OutputFileFailureText({TOutputFileFailure::ofSymbolicLink, ELOOP, link})},
        {"a FIFO without a reader", QStringLiteral("file:") + fifo,
         OutputFileFailureText({TOutputFileFailure::ofFifoWithoutReader, ENXIO, fifo})},
        {"a missing folder", QStringLiteral("file:") + missing,
         OutputFileFailureText({TOutputFileFailure::ofNoFolder, ENOENT, missing})},
        {"a device that does not exist", QStringLiteral("/dev/nonexistent-printer"),
         GetTranslatedText("IDT_ERRCOMOPENPRINTER")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture f;
        f.dialogPrinter = f.AddPrinter(QStringLiteral("Office"), 300, true, QStringLiteral("LPT2"));
        ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT2"), c.device));
        f.LoadEveryKind();
        TMessageCapture messages;
        std::uint8_t status = 9;
        EXPECT_EQ(0, f.PrintThroughDialog(nullptr, &status));
        ClearPortDeviceOverrides();
        EXPECT_EQ(6, status);
        EXPECT_EQ(messages.texts, QStringList{c.message});
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("the last print"));
}

TEST(PrintRun, PrinterFontTextsGoOutInCodePage850)
{
    TPrintRunFixture f;
    f.ToFile("cp850.zpl");
    const QString text = QStringLiteral("Größe Ä é");
    AddTextField(f.doc, QStringLiteral("Scalable"), dftFesterWert, text, QStringLiteral("$ZebraFont0$"));
    AddTextField(f.doc, QStringLiteral("Bitmap"), dftFesterWert, text, QStringLiteral("$ZebraFontD$"));
    AddTextField(f.doc, QStringLiteral("Plain"), dftFesterWert, QStringLiteral("Size 12"), QStringLiteral("$ZebraFont0$"));
    EXPECT_EQ(1, f.PrintThroughDialog());
    const QByteArray output = f.Output();
    const QByteArray cp850 = "^FDGr\x94\xE1" "e \x8E \x82^FS";
    EXPECT_EQ(2, output.count(cp850)) << output.toStdString();
    EXPECT_FALSE(output.contains("Gr\xF6\xDF" "e")) << "no cp1252 bytes";
    EXPECT_TRUE(output.contains("^FDSize 12^FS")) << "ASCII stays as it is";
}
