// Sending print jobs to the printer simulator as the print run does (open with
// polling, wait for a valid status, polling off, send): batches paced by the printer's
// replies, the label's counters, cancel and printers that stop answering.

#include "PortTestUtil.h"
#include "PrinterRig.h"

#include "core/TranslatedText.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>
#include <thread>
#include <tuple>
#include <vector>

using printersim::TStatus;
using printersim::TModes;
using printersim::TState;
using printtest::TCountingDocument;
using printtest::TJobShape;
using printtest::TPrinterRig;
using printtest::TTestProgress;
using printtest::TTransport;

namespace {

const auto kTransports = ::testing::Values(TTransport::Tcp, TTransport::Serial);

// Labels the simulator printed before each event.
std::vector<int> LabelsBeforeFormats(const TState& s)
{
    std::vector<int> labels;
    int printed = 0;
    for (const printersim::TEvent& e : s.events) {
        if (e.kind == QLatin1String("label"))
            ++printed;
        else if (e.kind == QLatin1String("format"))
            labels.push_back(printed);
    }
    return labels;
}

// The labels the simulator was given by the formats before the n-th.
int QuantityBefore(const TState& s, int n)
{
    int sum = 0;
    for (int i = 0; i < n && i < s.formats.size(); ++i)
        sum += s.formats[i].quantity;
    return sum;
}

// Checks that every batch after the first reached the printer only once it had printed
// everything before it (it was released on a reply with no labels remaining and no
// formats waiting).
void ExpectBatchesOnlyWhenIdle(const TState& s)
{
    const std::vector<int> labelsBefore = LabelsBeforeFormats(s);
    int index = 0;
    for (int group : printtest::FormatGroups(s)) {
        if (index > 0 && index < int(labelsBefore.size())) {
            EXPECT_EQ(labelsBefore[std::size_t(index)], QuantityBefore(s, index)) << "batch from format " << index;
        }
        index += group;
    }
}

struct TSendCase {
    const char* why;
    TJobShape shape;
    int msPerLabel;
    std::vector<int> batches;  // formats per batch as the printer gets them
    int labelsPrinted;         // what the job reports
    int counterPosition;       // where the label's counters end
    bool countersFollow;       // the counters never run ahead of the printout
};

const TSendCase kSendCases[] = {
    {"25 single formats", {25, 25, 1, 1, true}, 10, {10, 10, 5}, 25, 25, true},
    {"one format with quantity 30", {1, 30, 1, 1, false}, 0, {1}, 30, 30, false},
    {"12 formats of two labels side by side, 2 copies", {12, 24, 2, 2, true}, 10, {10, 2}, 24, 24, true},
    {"zero copies count as one", {3, 3, 0, 1, true}, 0, {3}, 3, 3, true},
    {"a blank-label job moves no counters", {1, 4, 1, 1, false, true}, 0, {1}, 4, 0, true},
};

class PrintSend : public ::testing::TestWithParam<std::tuple<TTransport, int>> {};

std::string SendCaseName(const ::testing::TestParamInfo<std::tuple<TTransport, int>>& info)
{
    return std::string(printtest::TransportName(std::get<0>(info.param))) + "_" +
           std::to_string(std::get<1>(info.param));
}

class PrintSendTo : public ::testing::TestWithParam<TTransport> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, PrintSend,
                         ::testing::Combine(kTransports, ::testing::Range(0, int(std::size(kSendCases)))),
                         SendCaseName);
INSTANTIATE_TEST_SUITE_P(Transports, PrintSendTo, kTransports, printtest::TransportTestName);

TEST_P(PrintSend, SendsInBatchesAndCountsTheLabelsPrinted)
{
    const TSendCase& c = kSendCases[std::get<1>(GetParam())];
    SCOPED_TRACE(c.why);
    TPrinterRig rig(std::get<0>(GetParam()));
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().SetModes([&](TModes& m) { m.msPerLabel = c.msPerLabel; });
    auto job = printtest::MakeJob(rig.Printer(), c.shape);
    TCountingDocument document;
    document.onStep = [&](int position) {
        // The simulator counts printed rows of labels side by side, each copy a row.
        const int rows = rig.Sim().Snapshot().labelsPrinted;
        if (c.countersFollow) {
            EXPECT_LE(position, rows / std::max(1, c.shape.copies) * c.shape.across) << "counters ahead of the printout";
        }
    };
    job->SetDocument(&document);

    EXPECT_TRUE(job->Send());
    EXPECT_EQ(job->GetLabelsPrinted(), c.labelsPrinted);
    EXPECT_EQ(document.position, c.counterPosition);
    ASSERT_TRUE(rig.Sim().WaitFor([&](const TState& s) { return s.formatsCompleted == c.shape.formats; }, 5000));
    const TState s = rig.Sim().Snapshot();
    EXPECT_EQ(printtest::FormatGroups(s), c.batches);
    EXPECT_LE(s.maxFormatsInBuffer, 10);
    ExpectBatchesOnlyWhenIdle(s);
    EXPECT_TRUE(rig.Printer().ClosePort());
}

// Without single print jobs the whole quantity is one format, counted as printed at the
// first idle reply: the job ends once the port has sent everything unless a reply shows
// labels remaining first (the pacing tests follow such a reply down). Here the reply to
// the request behind the batch is late, so the drained queue ends the job - it neither
// waits for that reply nor for the printer's stall time.
TEST_P(PrintSendTo, AQuantityFormatEndsWhenThePortHasSentIt)
{
    TPrinterRig rig(GetParam());
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().SetModes([](TModes& m) {
        m.msPerLabel = 20;
        m.latencyMs = 3000;
    });
    rig.SetStallSeconds(30);
    auto job = printtest::MakeJob(rig.Printer(), {1, 40, 1, 1, false});
    TCountingDocument document;
    job->SetDocument(&document);
    EXPECT_TRUE(job->Send()) << "a stalled job ends cancelled";
    EXPECT_EQ(job->GetLabelsPrinted(), 40);
    EXPECT_EQ(document.position, 40);
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.labelsPrinted == 40; }, 10000));
    const TState s = rig.Sim().Snapshot();
    ASSERT_EQ(s.formats.size(), 1u);
    EXPECT_EQ(s.formats[0].quantity, 40);
}

TEST_P(PrintSendTo, APrinterStillPrintingGetsNothingUntilItIsIdle)
{
    TPrinterRig rig(GetParam());
    rig.Sim().SetModes([](TModes& m) { m.msPerLabel = 100; });
    ASSERT_TRUE(rig.Printer().OpenPort(QString(), true));
    // Another job's 40 labels keep the printer busy through the status wait.
    ASSERT_TRUE(rig.Printer().Send("^XA^FO5,5^FDother job^FS^PQ40^XZ"));
    ASSERT_TRUE(porttest::WaitUntil([&] { return rig.Printer().m_status.IsValid(); }, 10000));
    EXPECT_GT(rig.Printer().m_status.GetRemainingLabels(), 0) << "the printer must still be busy here";
    rig.Printer().SetMonitoring(false);

    auto job = printtest::MakeJob(rig.Printer(), {3, 3, 1, 1, true});
    EXPECT_TRUE(job->Send());
    const TState s = rig.Sim().Snapshot();
    ASSERT_EQ(s.formatsCompleted, 4);
    EXPECT_EQ(LabelsBeforeFormats(s)[1], 40) << "the job's first format came after the other job's last label";
}

TEST_P(PrintSendTo, ALateReplyNeverPutsMoreThanTenFormatsIntoThePrinter)
{
    TPrinterRig rig(GetParam());
    ASSERT_TRUE(rig.OpenForPrinting());
    // A reply describes the printer 600 ms before it arrives; a batch takes a second.
    rig.Sim().SetModes([](TModes& m) {
        m.latencyMs = 600;
        m.msPerLabel = 100;
    });
    auto job = printtest::MakeJob(rig.Printer(), {30, 30, 1, 1, true});
    EXPECT_TRUE(job->Send());
    EXPECT_EQ(job->GetLabelsPrinted(), 30);
    const TState s = rig.Sim().Snapshot();
    EXPECT_LE(s.maxFormatsInBuffer, 10);
    EXPECT_EQ(printtest::FormatGroups(s), (std::vector<int>{10, 10, 10}));
    ExpectBatchesOnlyWhenIdle(s);
}

TEST_P(PrintSendTo, CancelAfterTheFirstBatchStopsThePrinterAndTheCounters)
{
    TPrinterRig rig(GetParam());
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().SetModes([](TModes& m) { m.msPerLabel = 50; });
    auto job = printtest::MakeJob(rig.Printer(), {25, 25, 1, 1, true});
    auto progress = std::make_unique<TTestProgress>();
    TTestProgress* shown = progress.get();
    TCountingDocument document;
    // Cancelled as soon as the first batch was counted (the second may be on its way).
    progress->cancelWhen = [&] { return document.position > 0; };
    job->SetProgress(std::move(progress));
    job->SetDocument(&document);

    EXPECT_FALSE(job->Send());
    EXPECT_TRUE(job->IsCancelled());
    const int counters = document.position;
    EXPECT_FALSE(shown->printedPositions.empty());
    // "~DN", "~HS" and "~JA" are written before Send returns: closing cannot lose them.
    EXPECT_TRUE(rig.Printer().ClosePort());

    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.cancels == 1; }, 3000));
    const TState s = rig.Sim().Snapshot();
    EXPECT_TRUE(s.raw.endsWith("~DN~HS~JA")) << "all whole, nothing after them";
    const qsizetype ja = s.requests.indexOf(QStringLiteral("~JA"));
    ASSERT_GT(ja, 1);
    EXPECT_EQ(s.requests.mid(ja - 2, 3), (QStringList{"~DN", "~HS", "~JA"}));
    for (qsizetype i = ja; i < s.requests.size(); ++i)
        EXPECT_FALSE(s.requests.at(i).startsWith(QLatin1String("FORMAT"))) << "a format completed after the cancel";
    // What the printer took of the second batch before "~JA" it may print (a loaded
    // machine can hold the cancel back a while); nothing after it. Its answer to the
    // "~HS" right before "~JA" says how far it came: the count and the counters are
    // the printer's own.
    EXPECT_GE(s.formatsCompleted, 10);
    EXPECT_EQ(job->GetLabelsPrinted(), s.labelsPrinted);
    EXPECT_EQ(document.position, s.labelsPrinted);

    // The next row of the run on the same job ends after its first pass, moving nothing.
    ASSERT_TRUE(rig.OpenForPrinting());
    job->Clear();
    job->BeginItem();
    job->AddLine("^FO1,1^FDnext row^FS");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(job->Send());
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(document.position, counters);
}

namespace {

// A job of formats with a long field each (a picture's download is as long a text).
std::unique_ptr<TPrintJob> LongFormats(TZwPrinter& printer, int formats, int labels, qsizetype fieldBytes)
{
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    d.SetNumLabels(labels);
    d.SetNumCopies(1);
    d.SetSinglePrintJobs(formats > 1);
    auto job = std::make_unique<TPrintJob>(nullptr, d);
    for (int i = 0; i < formats; ++i) {
        job->BeginItem();
        job->AddLine("^FO20,20^A0N,40,40^FD" + QByteArray(fieldBytes, char('A' + i % 26)) + "^FS");
    }
    return job;
}

}  // namespace

// A printer that reads slowly: the loop sleeps on the port's drain and the replies
// (how little CPU time that takes is the benchmark's business); the job completes and
// counts its labels exactly.
TEST(PrintSendSlowReader, TheJobCompletesWithExactCounts)
{
    TPrinterRig rig(TTransport::Tcp);
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().SetModes([](TModes& m) {
        m.readBytesPerSecond = 4 << 20;
        m.keepRaw = false;
        m.msPerLabel = 10;
    });
    auto job = LongFormats(rig.Printer(), 3, 3, 1 << 20);
    TCountingDocument document;
    job->SetDocument(&document);
    EXPECT_TRUE(job->Send());
    EXPECT_EQ(job->GetLabelsPrinted(), 3);
    EXPECT_EQ(document.position, 3);
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.labelsPrinted == 3; }, 30000));
    EXPECT_EQ(rig.Sim().Snapshot().formatsCompleted, 3);
}

// Cancelled while a long format is still going out to a slow printer: the rest of it
// and its "^XZ" are dropped, the printer aborts what it has ("~DN", "~JA") and
// answers the cancel's "~HS" as idle - which counts nothing, since the format never
// reached it whole.
TEST(PrintSendSlowReader, ACancelWhileAFormatGoesOutCountsNothing)
{
    TPrinterRig rig(TTransport::Tcp, 2);
    ASSERT_TRUE(rig.OpenForPrinting());
    const qint64 before = rig.Sim().Snapshot().bytesReceived;
    rig.Sim().SetModes([](TModes& m) {
        m.readBytesPerSecond = 2 << 20;
        m.keepRaw = false;
        m.msPerLabel = 100;
    });
    auto job = LongFormats(rig.Printer(), 1, 5, 16 << 20);
    auto progress = std::make_unique<TTestProgress>();
    progress->cancelWhen = [&] { return rig.Sim().Snapshot().bytesReceived >= before + (1 << 20); };
    job->SetProgress(std::move(progress));
    TCountingDocument document;
    job->SetDocument(&document);

    EXPECT_FALSE(job->Send());
    EXPECT_EQ(job->GetLabelsPrinted(), 0);
    EXPECT_EQ(document.position, 0);
    EXPECT_TRUE(rig.Printer().ClosePort());
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.cancels == 1; }, 30000));
    const TState s = rig.Sim().Snapshot();
    EXPECT_EQ(s.formatsCompleted, 0);
    EXPECT_EQ(s.labelsPrinted, 0);
    EXPECT_LT(s.bytesReceived, before + (16 << 20)) << "the rest of the format was dropped";
    const QString log = rig.FinishTrace();
    EXPECT_TRUE(log.contains(QStringLiteral("gedruckt laut Drucker beim Abbruch: 0 Etikett(en)"))) << log.toStdString();
}

// The loop reads each "~HS" reply as one: replies parsed line by line on another
// thread while the loop reads them never show it one reply's labels remaining with
// another one's formats waiting. Reply k reports k of both; the loop traces every
// reply it takes.
TEST(PrintSendSnapshot, EveryPassSeesOneReply)
{
    constexpr int kReplies = 20000;
    TPrinterRig rig(TTransport::Tcp, 6);
    ASSERT_TRUE(rig.OpenForPrinting());
    // Only the thread below answers; the printer takes the format and stays silent.
    rig.Sim().SetModes([](TModes& m) { m.silent = true; });
    rig.SetStallSeconds(60);
    auto job = printtest::MakeJob(rig.Printer(), {1, 5, 1, 1, false});
    TZwPrinterStatus& status = rig.Printer().m_status;
    std::thread monitor([&] {
        const auto reply = [&status](int remaining, int formats) {
            status.SetFromReply(QChar(2) + QStringLiteral("030,0,0,1245,%1,0,0,0,000,0,0,0").arg(formats) + QChar(3));
            status.SetFromReply(QChar(2) + QStringLiteral("001,0,0,0,1,2,6,0,%1,0,005").arg(remaining) + QChar(3));
            status.SetFromReply(QChar(2) + QStringLiteral("1234,0") + QChar(3));
        };
        // Once the loop waits for the printer: busy replies, then an idle one.
        if (!rig.Sim().WaitFor([](const TState& s) { return s.formatsCompleted == 1; }, 30000))
            return;
        for (int k = 1; k <= kReplies; ++k)
            reply(k, k);
        reply(0, 0);
    });
    EXPECT_TRUE(job->Send());
    monitor.join();
    const QString log = rig.FinishTrace();
    static const QRegularExpression taken(QStringLiteral("RemainingLabels=(-?\\d+), FormatsInRecieveBuffer=(-?\\d+)"));
    int passes = 0, mixed = 0;
    for (auto it = taken.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++passes;
        if (m.captured(1) != m.captured(2))
            ++mixed;
    }
    EXPECT_GE(passes, 2) << "a busy reply and the idle one at least";
    EXPECT_EQ(mixed, 0) << "of " << passes << " replies taken";
}

namespace {

enum class TFailure { Silent, Stuck, Dropped };

class PrintSendStall : public ::testing::TestWithParam<std::tuple<TTransport, TFailure>> {};

std::string StallName(const ::testing::TestParamInfo<std::tuple<TTransport, TFailure>>& info)
{
    static const char* const names[] = {"Silent", "Stuck", "Dropped"};
    return std::string(printtest::TransportName(std::get<0>(info.param))) + "_" +
           names[int(std::get<1>(info.param))];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Failures, PrintSendStall,
                         ::testing::Values(std::make_tuple(TTransport::Tcp, TFailure::Silent),
                                           std::make_tuple(TTransport::Tcp, TFailure::Stuck),
                                           std::make_tuple(TTransport::Tcp, TFailure::Dropped),
                                           std::make_tuple(TTransport::Serial, TFailure::Silent),
                                           std::make_tuple(TTransport::Serial, TFailure::Stuck)),
                         StallName);

TEST_P(PrintSendStall, APrinterThatStopsEndsTheRunAsCancelled)
{
    constexpr int kStallSeconds = 2;
    TPrinterRig rig(std::get<0>(GetParam()));
    rig.SetStallSeconds(kStallSeconds);
    ASSERT_TRUE(rig.OpenForPrinting());
    const TFailure failure = std::get<1>(GetParam());
    const qint64 received = rig.Sim().Snapshot().bytesReceived;
    rig.Sim().SetModes([&](TModes& m) {
        m.silent = failure == TFailure::Silent;
        m.stuck = failure == TFailure::Stuck;
        if (failure == TFailure::Dropped)
            m.dropAfterBytes = received + 300;
    });
    auto job = printtest::MakeJob(rig.Printer(), {25, 25, 1, 1, true});
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(job->Send());
    EXPECT_LT(timer.elapsed(), (kStallSeconds + 5) * 1000 + 600);
    EXPECT_TRUE(job->IsCancelled());
    rig.Printer().ClosePort();
    EXPECT_TRUE(porttest::WaitForNoThreads({"PRSTATMON", "NET-TX", "SER-TX", "SER-RX"}));
    const QString log = rig.FinishTrace();
    // A dropped connection is told as such; a printer still connected that does nothing
    // is told by its silence.
    const QString reason = failure == TFailure::Dropped
                               ? QStringLiteral(" E Print      Der Druckeranschluss ist geschlossen")
                               : QStringLiteral(" E Print      Der Drucker hat seit 2 s weder Daten angenommen "
                                                "noch Fortschritt gemeldet");
    EXPECT_TRUE(log.contains(reason)) << log.toStdString();
    if (failure == TFailure::Dropped) {
        // What the printer did after its last reply is unknown: the count is the
        // labels that reply confirmed, and the reason says it is a lower bound.
        EXPECT_TRUE(log.contains(QStringLiteral("(gedruckt: mindestens %1 Etikett(en)").arg(job->GetLabelsPrinted())))
            << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("mindestens")), 1) << "said once\n" << log.toStdString();
        EXPECT_LE(job->GetLabelsPrinted(), rig.Sim().Snapshot().labelsPrinted);
    }
}

// A printer that reports why it does not print (paper out, ribbon out, head open,
// pause) has the run end with that reason, in the words of its status page, after the
// same wait; the log notes the condition as soon as it is seen.
TEST(PrintSendFault, TheReportedConditionIsTheReason)
{
    struct Case {
        const char* why;
        std::function<void(TStatus&)> fault;
        const char* text;
    };
    const Case cases[] = {
        {"paper out", [](TStatus& s) { s.paperOut = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAPEROUT"},
        {"head open", [](TStatus& s) { s.headUp = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKHEADUP"},
        {"pause", [](TStatus& s) { s.pause = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAUSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TPrinterRig rig(TTransport::Tcp);
        rig.SetStallSeconds(1);
        ASSERT_TRUE(rig.OpenForPrinting());
        rig.Sim().SetModes([](TModes& m) { m.stuck = true; });
        rig.Sim().SetStatus(c.fault);
        auto job = printtest::MakeJob(rig.Printer(), {25, 25, 1, 1, true});
        EXPECT_FALSE(job->Send());
        EXPECT_TRUE(job->IsCancelled());
        rig.Printer().ClosePort();
        const QString log = rig.FinishTrace();
        const QString text = GetTranslatedText(c.text);
        EXPECT_TRUE(log.contains(QStringLiteral(" E Print      ") +
                                 FormatTranslatedText(QStringLiteral("IDT_PRINTERSTOPPED"), {text})))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("weder Daten angenommen"))) << log.toStdString();
    }
}
