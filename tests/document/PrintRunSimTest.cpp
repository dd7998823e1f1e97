// The print run against the printer simulator: a label printed silently to a network
// printer over TCP, a serial printer and a unidirectional parallel printer on a
// pseudo-terminal; the endings that need a printer that answers (or does not); a print
// list raised to whole rows; and a cancel while sending.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "SimPrinter.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphBild.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QFile>

#include <memory>

using namespace tvtest;
using printersim::TModes;
using printersim::TState;

namespace {

enum class TLink { Net, Com, UniLpt };

const char* LinkName(TLink link)
{
    switch (link) {
    case TLink::Net: return "Net";
    case TLink::Com: return "Com";
    case TLink::UniLpt: return "UniLpt";
    }
    return "?";
}

// The every-kind label and a printer "Sim" (203 dpi, the default) on the simulator.
struct TSimRun {
    // Leaves the simulator running and the printer's port pointing at it, so a test can print at
    // once. Modes and status are set by the test afterwards, before the run.
    explicit TSimRun(TLink link, int dpi = 203)
    {
        // The overrides are not part of this object, so one left by an earlier test would still
        // apply here.
        ClearPortDeviceOverrides();
        f.LoadEveryKind();
        printer = f.AddPrinter(QStringLiteral("Sim"), dpi, true);
        QString address, pty;
        switch (link) {
        case TLink::Net:
            EXPECT_TRUE(sim.StartTcpOnFreeLoopback(address));
            printer->SetPort(QStringLiteral("NET001"));
            printer->SetPortParameter(address + QStringLiteral(",,,TRUE"));
            // TCP needs no device override; the two other links go on to the pseudo-terminal
            // below.
            return;
        case TLink::Com:
            printer->SetPort(QStringLiteral("COM2"));
            printer->SetPortParameter(QStringLiteral("115200,N,8,1,N"));
            break;
        case TLink::UniLpt:
            printer->SetPort(QStringLiteral("LPT2"));
            printer->SetPortParameter(QStringLiteral("UNI"));
            break;
        }
        EXPECT_TRUE(sim.StartPty(pty));
        // The terminal's name is known only once the simulator has started; from then on COM2 or
        // LPT2 stands for that terminal.
        EXPECT_TRUE(SetPortDeviceOverride(printer->GetPort(), pty));
    }
    // Without the second call a later test could still find COM2 or LPT2 mapped to a terminal that
    // no longer has a simulator behind it.
    ~TSimRun()
    {
        sim.Stop();
        ClearPortDeviceOverrides();
    }
    TSimRun(const TSimRun&) = delete;
    TSimRun& operator=(const TSimRun&) = delete;

    // A silent run of a quiet program; the trace it wrote.
    QString PrintSilently(int labels, int copies, std::uint8_t& status, int& printed,
                          const QString& printerName = QString(), int blankLabels = 0)
    {
        // Has to come before Traced, which copies the quiet flag to the services the run will use.
        f.services.SetQuiet(true);
        // The trace is the return value, so the number of labels comes back through the reference.
        return f.Traced(
            [&] { printed = f.doc.Print(nullptr, true, printerName, labels, copies, blankLabels, &status); });
    }
    // Waits up to five seconds for labels still to come, then compares exactly. The wait ends at
    // "at least", so a printer that has already printed too many fails at the comparison and not
    // by running out of time.
    bool PrintedLabels(int labels) const
    {
        return sim.WaitFor([labels](const TState& s) { return s.labelsPrinted >= labels; }, 5000) &&
               sim.Snapshot().labelsPrinted == labels;
    }

    TPrintRunFixture f;
    printersim::TSimPrinter sim;
    TZwPrinter* printer = nullptr;
};

// The name a history entry is expected to carry; "---" stands in when the user has no password
// entry.
QString LoginName()
{
    const passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("---");
}

class PrintRunSim : public ::testing::TestWithParam<TLink> {};

}  // namespace

// Names the instances Net, Com and UniLpt instead of 0, 1 and 2. Googletest accepts only letters,
// digits and underscores in these names, so LinkName must keep to them.
INSTANTIATE_TEST_SUITE_P(Links, PrintRunSim, ::testing::Values(TLink::Net, TLink::Com, TLink::UniLpt),
                         [](const ::testing::TestParamInfo<TLink>& info) { return std::string(LinkName(info.param)); });

TEST_P(PrintRunSim, ALabelPrintsSilentlyWithEveryObject)
{
    TSimRun r(GetParam());
    // Moves the box to the end of the format, which the check on the last "^FO" below relies on.
    r.f.doc.FindObjectByName(QStringLiteral("Box"))->SetBlackCovering(true);
    const QString counterBefore = r.f.doc.GetObjectText(QStringLiteral("Counter"));
    // The loaded label may already have a history, so the run's entry is found by its position
    // after the old ones.
    const int historyBefore = r.f.doc.GetDruckgeschichte().GetCount();
    // No case expects 9, nor -1 for the count, so a value the run never wrote shows up as a
    // failure.
    std::uint8_t status = 9;
    int printed = -1;
    const QString log = r.PrintSilently(2, 3, status, printed);
    EXPECT_EQ(0, status) << log.toStdString();
    EXPECT_EQ(2, printed);
    EXPECT_TRUE(r.PrintedLabels(6)) << "2 labels of 3 copies";

    const TState state = r.sim.Snapshot();
    ASSERT_EQ(2, state.formats.size()) << "a format per label (the label has a formula)";
    const QByteArray& first = state.formats[0].text;
    qsizetype at = first.indexOf("^LH0,0");
    EXPECT_GE(at, 0);
    for (const char* fragment : {"^FDScalable font", "^SNNo 0042,", "^BCN"}) {
        // Each search starts at the last hit, so the scalable text, the counter and the barcode
        // must follow one another in this order.
        const qsizetype next = first.indexOf(fragment, at);
        EXPECT_GT(next, at) << fragment;
        // A fragment that is not found gives -1; the maximum keeps the last good position, so the
        // remaining fragments are still checked from there.
        at = std::max(at, next);
    }
    EXPECT_TRUE(first.mid(first.lastIndexOf("^FO")).contains("^GB")) << "the black-covering box comes last";
    // The copies travel as the format's quantity: two formats of 3 make the 6 labels counted
    // above.
    EXPECT_EQ(3, state.formats[0].quantity);

    EXPECT_NE(counterBefore, r.f.doc.GetObjectText(QStringLiteral("Counter")));
    // Copies do not move the counter: it goes from 42 to 42 + 2 * 3 = 48, where a step for each of
    // the 6 printed pieces would give 60.
    EXPECT_EQ(QStringLiteral("No 0048"), r.f.doc.GetObjectText(QStringLiteral("Counter")))
        << "two steps of 3, one per label printed";
    ASSERT_EQ(historyBefore + 1, r.f.doc.GetDruckgeschichte().GetCount());
    TDruckgeschichteZeile entry;
    r.f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry);
    EXPECT_EQ(LoginName(), entry.GetName());
    // The history, like the run's result, counts 2 labels and not the 6 pieces with copies.
    EXPECT_EQ(2, entry.GetItemsPrinted());
    EXPECT_FALSE(entry.GetCanceled());
    EXPECT_EQ(2, entry.GetVariableDataCount());
    EXPECT_FALSE(r.printer->IsPortOpen()) << "no connection outlives the run";
}

namespace {

// A silent run of a quiet program to a network printer on the simulator.
struct TSilentCase {
    const char* why;
    // The resolution the program believes the printer has; 203 agrees with the simulator, while
    // 300 provokes the refusal.
    int configuredDpi;
    // Adds a text in a printer font the program does not know, which puts an error message into
    // the job.
    bool unknownFont;
    QString printerName;
    // As passed to the run, before it corrects values out of range.
    int labels, copies, blankLabels;
    std::uint8_t status;
    int printed;      // labels the run reports
    int simLabels;    // labels the printer prints (copies included)
    // Left empty, the trace is not looked at.
    QString traced;   // a text the trace must hold
};

void RunSilentCase(const TSilentCase& c)
{
    SCOPED_TRACE(c.why);
    TSimRun r(TLink::Net, c.configuredDpi);
    if (c.unknownFont)
        AddTextField(r.f.doc, QStringLiteral("Odd"), dftFesterWert, QStringLiteral("x"), QStringLiteral("$ZebraFont?$"));
    std::uint8_t status = 9;
    int printed = -1;
    const QString log = r.PrintSilently(c.labels, c.copies, status, printed, c.printerName, c.blankLabels);
    EXPECT_EQ(c.status, status) << log.toStdString();
    EXPECT_EQ(c.printed, printed);
    if (!c.traced.isEmpty()) {
        EXPECT_TRUE(log.contains(c.traced)) << log.toStdString();
    }
    EXPECT_TRUE(r.f.infoMessages.empty()) << "no dialog in a quiet program";
    // The raw bytes may well hold status requests, so the check is for "^CI13", which the tests
    // take as the sign of a job's text, and not for an empty stream.
    if (c.simLabels == 0) {
        EXPECT_FALSE(r.sim.Snapshot().raw.contains("^CI13")) << "no job text reached the printer";
    } else {
        EXPECT_TRUE(r.PrintedLabels(c.simLabels));
        EXPECT_EQ(0, r.sim.Snapshot().blankFeeds);
    }
}

}  // namespace

// Both refusals end the same way, with status 6, no label and no job text, so the text in the
// trace is what tells one from the other.
TEST(PrintRunSimEndings, RefusedWithAPrinterThatAnswers)
{
    // Only the first 20 characters of the resolution message are compared, so what follows them in
    // the trace does not matter.
    const TSilentCase cases[] = {
        {"the printer reports another resolution", 300, false, QString(), 1, 1, 0, 6, 0, 0,
         GetTranslatedText("IDT_WRONGDPI").left(20)},
        {"the job holds an error message: traced, nothing sent", 203, true, QString(), 1, 1, 0, 6, 0, 0,
         QStringLiteral(" E Print      ") +
             FormatTranslatedText(QStringLiteral("IDT_UNKNOWNPRINTERFONT"),
                                  {QStringLiteral("Odd"), QStringLiteral("$ZebraFont?$")})},
    };
    for (const TSilentCase& c : cases)
        RunSilentCase(c);
}

TEST(PrintRunSimEndings, PrinterAndCountsOfACommandLineRun)
{
    // The six numbers are labels, copies and blank labels as asked for, then the status, the
    // labels reported and the labels the simulator prints. In the second case 2, 0, -3 becomes 2
    // labels of one copy with no blanks. In the third, printing nothing is still a success: the
    // status is 0, not 6.
    const TSilentCase cases[] = {
        {"a printer name that does not exist: the default prints", 203, false, QStringLiteral("Elsewhere"), 1, 1,
         0, 0, 1, 1, QString()},
        {"copies below 1 count as 1, blank labels below 0 as none", 203, false, QString(), 2, 0, -3, 0, 2, 2,
         QString()},
        {"labels below 0 count as none: nothing is printed", 203, false, QString(), -5, 1, 0, 0, 0, 0, QString()},
    };
    for (const TSilentCase& c : cases)
        RunSilentCase(c);
}

TEST(PrintRunSimEndings, TheJobInformationDialogDecides)
{
    struct TCase {
        const char* why;
        int answer;
        std::uint8_t status;
        int printed;
    };
    const TCase cases[] = {
        {"confirmed", 1, 0, 1},
        {"cancelled: nothing is sent", 2, 6, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TSimRun r(TLink::Net);
        r.f.dialogPrinter = r.printer;
        r.f.infoAnswer = c.answer;
        std::uint8_t status = 9;
        EXPECT_EQ(c.printed, r.f.PrintThroughDialog(nullptr, &status));
        EXPECT_EQ(c.status, status);
        ASSERT_EQ(1u, r.f.infoMessages.size()) << "level 1 shows the information";
        EXPECT_TRUE(r.f.infoMessages[0].contains(
            QStringLiteral("I: ") + FormatTranslatedText(QStringLiteral("IDT_PRINTANZAHLEX"), {QStringLiteral("1")})));
        if (c.printed) {
            EXPECT_TRUE(r.PrintedLabels(1));
        } else {
            // The question comes before the sending, so a refusal leaves no job text at the
            // printer.
            EXPECT_FALSE(r.sim.Snapshot().raw.contains("^CI13"));
        }
    }
}

// A picture whose file cannot be read, or is no picture, is a warning of every job
// that prints the label, naming the file: the job information lists it as its level
// says, and the user's answer decides whether the label goes out without the picture.
TEST(PrintRunSimEndings, TheJobInformationTellsAMissingPicture)
{
    struct TCase {
        const char* why;
        QByteArray bytes;  // the picture file's content; empty: no file
        const char* key;
        // The least serious kind that brings up the job information: 1 for information, 2 for
        // warnings, 3 for errors.
        int level;
        // In the last case the answer would cancel the job if anyone asked; that the label still
        // prints proves the dialog stayed away.
        int answer;
        bool shown;
        std::uint8_t status;
        int printed;
    };
    const TCase cases[] = {
        {"missing file, level 2: shown, printed", QByteArray(), "IDT_BILDDATEIFEHLT", 2, 1, true, 0, 1},
        {"no picture, level 2: shown, cancelled", "GIF89a but no PNG", "IDT_BILDDATEIKEINBILD", 2, 2, true, 6, 0},
        {"missing file, level 1: shown with the information", QByteArray(), "IDT_BILDDATEIFEHLT", 1, 1, true, 0, 1},
        {"missing file, level 3: only errors are shown", QByteArray(), "IDT_BILDDATEIFEHLT", 3, 2, false, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TSimRun r(TLink::Net);
        r.f.dialogPrinter = r.printer;
        r.f.services.GetEinstellungen()->SetDruckInfoLevel(c.level);
        r.f.infoAnswer = c.answer;
        const QString path = TestFile("unreadable-picture.png");
        // All cases use the same path, so a file written by an earlier one has to go before a case
        // that wants it missing.
        QFile::remove(path);
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        }
        auto* picture = dynamic_cast<TGraphBild*>(r.f.doc.FindObjectByName(QStringLiteral("Picture")));
        ASSERT_NE(picture, nullptr);
        // Takes the place of the readable picture that LoadEveryKind set.
        picture->SetFileName(path, true);
        std::uint8_t status = 9;
        EXPECT_EQ(c.printed, r.f.PrintThroughDialog(nullptr, &status));
        EXPECT_EQ(c.status, status);
        const QString warning = QStringLiteral("W: ") + FormatTranslatedText(QString::fromLatin1(c.key), {path});
        if (c.shown) {
            ASSERT_EQ(1u, r.f.infoMessages.size());
            // The warning must be there exactly once; at level 1 other messages may stand beside
            // it, so the length of the list is not checked.
            EXPECT_EQ(r.f.infoMessages[0].count(warning), 1) << r.f.infoMessages[0].join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(r.f.infoMessages.empty());
        }
        if (c.printed) {
            EXPECT_TRUE(r.PrintedLabels(1));
            // The missing-picture image goes out in the picture's place.
            EXPECT_TRUE(r.sim.Snapshot().raw.contains("~DGR:"));
        } else {
            EXPECT_FALSE(r.sim.Snapshot().raw.contains("^CI13"));
        }
    }
}

TEST(PrintRunSimEndings, ASilentPrinterTimesOut)
{
    TSimRun r(TLink::Net);
    // The simulator still takes the connection's bytes but gives no answer to a status request.
    r.sim.SetModes([](TModes& m) { m.silent = true; });
    std::uint8_t status = 9;
    int printed = -1;
    const QString log = r.PrintSilently(1, 1, status, printed);
    EXPECT_EQ(6, status);
    EXPECT_EQ(0, printed);
    EXPECT_TRUE(log.contains(GetTranslatedText("IDT_TIMEOUTPRNSTATUS").left(30))) << log.toStdString();
    // The printer has to answer before any of the job is sent, so a timeout leaves nothing half
    // printed.
    EXPECT_FALSE(r.sim.Snapshot().raw.contains("^CI13"));
}

TEST(PrintRunSimList, WholeRowsAreWarnedAndPrinted)
{
    TSimRun r(TLink::Net);
    // At this level a warning is enough to bring up the job information, which the last check
    // reads.
    r.f.services.GetEinstellungen()->SetDruckInfoLevel(2);
    r.f.dialogPrinter = r.printer;
    // Two labels side by side make a row, so every entry's count is raised to an even number.
    r.f.doc.SetMultiLabels(2);
    TStartwert list;
    list.AddZeile(QStringLiteral("Input"), 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    // The entries ask for 3 and 5 labels, which become 4 and 6.
    for (int e : {0, 1}) {
        list.AddValue(QStringLiteral("Input"), QStringLiteral("E%1").arg(e), e);
        list.AddValue(QStringLiteral("Anzahl"), e == 0 ? QStringLiteral("3") : QStringLiteral("5"), e);
    }
    std::uint8_t status = 9;
    // The run counts single labels, 4 + 6 = 10, while the simulator counts rows, 2 + 3 = 5; the
    // two numbers differ on purpose.
    EXPECT_EQ(10, r.f.PrintThroughDialog(&list, &status));
    EXPECT_EQ(0, status);
    EXPECT_TRUE(r.PrintedLabels(5)) << "rows of two labels: 2 and 3";
    ASSERT_FALSE(r.f.infoMessages.empty());
    // The warning names the total after the rounding, 10, and not the 8 asked for.
    const QString warning =
        QStringLiteral("W: ") + FormatTranslatedText(QStringLiteral("IDT_NUMTOPRINTMODIFIED"), {QStringLiteral("10")});
    EXPECT_TRUE(r.f.infoMessages[0].contains(warning)) << r.f.infoMessages[0].join(QLatin1Char('\n')).toStdString();
}

TEST(PrintRunSimList, ACancelWhileSendingFeedsNoBlankLabels)
{
    TSimRun r(TLink::Net);
    r.f.dialogPrinter = r.printer;
    r.f.services.GetEinstellungen()->SetDruckInfoLevel(0);
    // At 40 ms a label the first entry's 20 labels take about 800 ms, which leaves time to cancel
    // in the middle of it.
    r.sim.SetModes([](TModes& m) { m.msPerLabel = 40; });
    TStartwert list;
    list.AddZeile(QStringLiteral("Input"), 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    list.AddZeile(QStringLiteral("Leer"), 0, TStartwertZeile::kBlankLabels, true, nullptr);
    for (int e : {0, 1}) {
        list.AddValue(QStringLiteral("Input"), QStringLiteral("E%1").arg(e), e);
        list.AddValue(QStringLiteral("Anzahl"), QStringLiteral("20"), e);
        // Each entry asks for two blank labels, so there is something the cancelled run must leave
        // out.
        list.AddValue(QStringLiteral("Leer"), QStringLiteral("2"), e);
    }
    // Cancelled while sending, once the printer's first report has moved the label's
    // counter (while the job is built the counter steps too, but nothing is printed).
    const TEtikette& doc = r.f.doc;
    const printersim::TSimPrinter& sim = r.sim;
    // Declared after the objects its predicate refers to, so it is destroyed, and the factory
    // reset, while they still exist.
    const TCancelWhen cancel([&doc, &sim] {
        return doc.GetObjectText(QStringLiteral("Counter")) != QLatin1String("No 0042") &&
               sim.Snapshot().labelsPrinted > 0;
    });
    const int historyBefore = r.f.doc.GetDruckgeschichte().GetCount();
    std::uint8_t status = 9;
    const int printed = r.f.PrintThroughDialog(&list, &status);
    EXPECT_EQ(6, status) << "the next entry sees the cancel";
    const TState state = r.sim.Snapshot();
    EXPECT_EQ(0, state.blankFeeds);
    // Looks for the feed command itself, which would be in the bytes received even if the
    // simulator had not yet carried it out.
    EXPECT_FALSE(state.raw.contains("^PH"));
    // The predicate waits for a moved counter, so at least one label was reported before the
    // cancel; fewer than 20 means that the first entry was cut short.
    EXPECT_GT(printed, 0);
    EXPECT_LT(printed, 20);
    // The printer may have finished labels it had not yet confirmed, so its own count can be
    // higher than the run's but not lower.
    EXPECT_LE(printed, state.labelsPrinted);
    // One entry for two list entries: the second was never begun and leaves no trace in the
    // history.
    ASSERT_EQ(historyBefore + 1, r.f.doc.GetDruckgeschichte().GetCount());
    TDruckgeschichteZeile entry;
    r.f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry);
    EXPECT_TRUE(entry.GetCanceled());
    EXPECT_EQ(printed, entry.GetItemsPrinted()) << "the labels printed, not the 20 asked for";
}

// A cancelled run records in the print history the labels its printer printed (its
// own count at the cancel, or the least it confirmed), not the quantity asked for, in
// the window (through the print dialog) as in a silent run (command line, automation);
// the label's counter moves on by as many labels. A paused printer that printed
// nothing ends the run after the stall time with nothing recorded printed.
TEST(PrintRunSimEndings, ACancelledRunRecordsWhatThePrinterPrinted)
{
    struct Case {
        const char* why;
        bool throughDialog;
        // The printer is paused from before the run starts, so not a single label comes out.
        bool paused;
    };
    const Case cases[] = {
        {"cancelled in the print window while printing", true, false},
        {"a silent run cancelled while printing", false, false},
        {"a silent run on a paused printer, ended by the stall time", false, true},
    };
    // 40 labels of 40 ms take about 1.6 seconds, long enough for the cancel to come well before
    // the end.
    constexpr int kLabels = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TSimRun r(TLink::Net);
        r.f.dialogPrinter = r.printer;
        // Used only by the case that goes through the dialog; the silent cases pass the same count
        // to PrintSilently and print on the default printer.
        r.f.dialogLabels = kLabels;
        r.f.services.GetEinstellungen()->SetDruckInfoLevel(0);
        r.f.services.GetEinstellungen()->SetDruckerTimeout(1);
        r.sim.SetModes([](TModes& m) { m.msPerLabel = 40; });
        if (c.paused)
            r.sim.SetStatus([](printersim::TStatus& s) { s.pause = true; });
        const TEtikette& doc = r.f.doc;
        const printersim::TSimPrinter& sim = r.sim;
        // In the paused case the predicate stays false, so nothing but the run itself can end it.
        // In the others it needs both a moved counter, which shows that a report has arrived, and
        // three labels out of the printer.
        const TCancelWhen cancel([&doc, &sim, &c] {
            return !c.paused && doc.GetObjectText(QStringLiteral("Counter")) != QLatin1String("No 0042") &&
                   sim.Snapshot().labelsPrinted > 2;
        });
        const int historyBefore = r.f.doc.GetDruckgeschichte().GetCount();
        std::uint8_t status = 9;
        int printed = -1;
        if (c.throughDialog)
            printed = r.f.PrintThroughDialog(nullptr, &status);
        else
            r.PrintSilently(kLabels, 1, status, printed);
        const TState state = r.sim.Snapshot();
        // Holds for all three cases: none of them may reach the 40 labels asked for.
        EXPECT_LT(printed, kLabels);
        EXPECT_LE(printed, state.labelsPrinted);
        if (c.paused)
            EXPECT_EQ(printed, 0);
        // Even a run that printed nothing makes its entry, marked cancelled and with a count of 0.
        ASSERT_EQ(historyBefore + 1, r.f.doc.GetDruckgeschichte().GetCount());
        TDruckgeschichteZeile entry;
        r.f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry);
        EXPECT_TRUE(entry.GetCanceled());
        // History, result and counter have to agree on one number: with 5 labels printed the
        // counter reads 42 + 3 * 5 = 57, shown as "No 0057", and with none it is still "No 0042".
        EXPECT_EQ(entry.GetItemsPrinted(), printed);
        // Three steps a label: the next run starts behind the last label printed.
        EXPECT_EQ(r.f.doc.GetObjectText(QStringLiteral("Counter")),
                  QStringLiteral("No %1").arg(42 + 3 * printed, 4, 10, QLatin1Char('0')));
    }
}
