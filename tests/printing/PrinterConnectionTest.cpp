// A printer's connection against the printer simulator: opening and closing the port
// with the status monitor, the monitor's polling cycle and its failure modes, printers
// that cannot answer, and the ports' guarantees seen through the printer.

#include "PortTestUtil.h"
#include "PrinterRig.h"

#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "printing/PortNames.h"
#include "printing/PrintSendLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using printersim::TModes;
using printersim::TState;
using printersim::TStatus;
using printtest::TPrinterRig;
using printtest::TTransport;

namespace {

const QStringList kConnectionThreads = {"PRSTATMON", "NET-TX", "SER-TX", "SER-RX", "PAR-TX",
                                        "PAR-RX",    "USB-TX", "USB-RX"};
const QStringList kCycle = {"~HI", "~HM", "HW E:", "HW B:", "~HS"};

// The replies each request of the cycle gets.
int RepliesOf(const QString& request) { return request == QLatin1String("~HS") ? 3 : 1; }

// Checks that each request of the simulator's event list came only after every reply
// to the request before it.
void ExpectEachRequestAfterTheLastReply(const TState& s)
{
    QString previous;
    int replies = 0;
    for (const printersim::TEvent& e : s.events) {
        if (e.kind == QLatin1String("reply"))
            ++replies;
        if (e.kind != QLatin1String("request"))
            continue;
        if (!previous.isEmpty()) {
            EXPECT_GE(replies, RepliesOf(previous)) << e.detail.toStdString() << " came before the replies to "
                                                    << previous.toStdString();
        }
        previous = e.detail;
        replies = 0;
    }
}

QList<qint64> RequestTimes(const TState& s, const QString& request)
{
    QList<qint64> times;
    for (const printersim::TEvent& e : s.events)
        if (e.kind == QLatin1String("request") && e.detail == request)
            times << e.ms;
    return times;
}

// Puts the terminal into the cooked mode of a fresh one (line editing, echo, signals,
// CR and LF translated).
bool MakeCooked(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios t{};
    bool ok = ::tcgetattr(fd, &t) == 0;
    t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_oflag |= OPOST | ONLCR;
    t.c_iflag |= ICRNL | IXON;
    ok = ok && ::tcsetattr(fd, TCSANOW, &t) == 0;
    ::close(fd);
    return ok;
}

class PrinterConnection : public ::testing::TestWithParam<TTransport> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Transports, PrinterConnection, ::testing::Values(TTransport::Tcp, TTransport::Serial),
                         printtest::TransportTestName);

TEST_P(PrinterConnection, MonitorPollsOneRequestAtATimeUntilTheStatusIsValid)
{
    TPrinterRig rig(GetParam());
    rig.Sim().SetStatus([](TStatus& s) {
        s.fonts = {{QLatin1Char('E'), QStringLiteral("TRIN.FNT"), 50000}, {QLatin1Char('B'), QStringLiteral("UNIB.FNT"), 60000}};
    });
    TZwPrinter& printer = rig.Printer();
    printer.m_status.SetValid(true);  // from an earlier connection: it does not count
    ASSERT_TRUE(printer.OpenPort(QString(), true));
    EXPECT_FALSE(printer.m_status.IsValid());
    ASSERT_TRUE(porttest::WaitUntil([&] { return printer.m_status.IsValid(); }, 10000));

    const TState s = rig.Sim().Snapshot();
    EXPECT_EQ(s.requests, kCycle) << "the first \"~HI\" after Open is not lost and nothing is asked twice";
    ExpectEachRequestAfterTheLastReply(s);
    EXPECT_EQ(printer.m_status.GetModel(), QStringLiteral("SIM-203"));
    EXPECT_EQ(printer.m_status.GetFirmware(), QStringLiteral("V60.13.0"));
    EXPECT_EQ(printer.m_status.GetDpiCode(), 1);
    EXPECT_EQ(printer.m_status.GetFontFileName(fpTRIN), QStringLiteral("TRIN.FNT"));
    EXPECT_EQ(printer.m_status.GetFontFileName(fpUNIB), QStringLiteral("UNIB.FNT"));
    EXPECT_TRUE(printer.m_status.GetTriumvirateInstalled());
    EXPECT_FALSE(printer.m_status.GetCyrillicInstalled());
    QString firmware;
    EXPECT_TRUE(printer.GetFirmware(firmware));
    EXPECT_EQ(firmware, QStringLiteral("V60.13.0"));

    // "~HS" again 2 to 3 s after the last one.
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& st) { return st.requests.count(QStringLiteral("~HS")) == 2; }, 6000));
    const QList<qint64> hs = RequestTimes(rig.Sim().Snapshot(), QStringLiteral("~HS"));
    ASSERT_EQ(hs.size(), 2);
    EXPECT_GE(hs[1] - hs[0], 1950);
    EXPECT_LE(hs[1] - hs[0], 3500);

    // Closed right after a reply (the monitor is in a fresh 1000 ms wait): at once.
    const unsigned replies = printer.m_status.GetHsReplyCount();
    ASSERT_TRUE(porttest::WaitUntil([&] { return printer.m_status.GetHsReplyCount() != replies; }, 5000));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(printer.ClosePort());
    EXPECT_LT(timer.elapsed(), 700);
    EXPECT_FALSE(printer.IsPortOpen());
    EXPECT_TRUE(porttest::WaitForNoThreads(kConnectionThreads));
    EXPECT_FALSE(printer.ClosePort()) << "nothing open any more";
    EXPECT_TRUE(printer.m_status.IsValid()) << "the status outlives the connection";
}

// The monitor asks at once (a fresh port has nothing stale to wait for), and switching
// polling off waits only for replies still owed to its requests: none once the status
// is valid; for an unanswered "~HI", the second the reply may take.
TEST_P(PrinterConnection, FirstRequestAtOnceAndSwitchingOffWaitsOnlyForRepliesOwed)
{
    TPrinterRig rig(GetParam());
    TZwPrinter& printer = rig.Printer();
    ASSERT_TRUE(printer.OpenPort(QString(), true));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return !s.requests.isEmpty(); }, 5000));
    EXPECT_LT(timer.elapsed(), 700) << "no second of silence before the first request";
    ASSERT_TRUE(porttest::WaitUntil([&] { return printer.m_status.IsValid(); }, 10000));
    timer.restart();
    printer.SetMonitoring(false);
    EXPECT_LT(timer.elapsed(), 700) << "nothing was owed";
    EXPECT_TRUE(printer.ClosePort());

    // A printer that never answers: the first "~HI" is owed, and its wait still holds.
    TPrinterRig silent(GetParam());
    silent.Sim().SetModes([](TModes& m) { m.silent = true; });
    ASSERT_TRUE(silent.Printer().OpenPort(QString(), true));
    ASSERT_TRUE(silent.Sim().WaitFor([](const TState& s) { return !s.requests.isEmpty(); }, 5000));
    timer.restart();
    silent.Printer().SetMonitoring(false);
    EXPECT_GE(timer.elapsed(), 950);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(silent.Printer().m_status.IsValid());
}

TEST_P(PrinterConnection, SecondOpenIsRefusedAndLeavesThePortAsItIs)
{
    TPrinterRig rig(GetParam());
    ASSERT_TRUE(rig.OpenForPrinting());
    EXPECT_FALSE(rig.Printer().OpenPort(QString(), true));
    EXPECT_EQ(porttest::CountThreads({QStringLiteral("PRSTATMON")}), 1);
    EXPECT_TRUE(rig.Printer().Send("^XA^FO1,1^FDstill open^FS^XZ"));
    EXPECT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.formatsCompleted == 1; }, 5000));
}

TEST_P(PrinterConnection, MonitorGetsThroughSplitRepliesAndGarbage)
{
    // Single bytes, and chunks of up to 8 bytes with LF and NUL put in; "hello" before
    // every reply.
    for (const printersim::TSplit split : {printersim::TSplit::Bytes, printersim::TSplit::Random}) {
        SCOPED_TRACE(split == printersim::TSplit::Bytes ? "bytes" : "chunks");
        TPrinterRig rig(GetParam(), 2);
        rig.Sim().SetModes([&](TModes& m) {
            m.split = split;
            m.garbage = true;
        });
        ASSERT_TRUE(rig.Printer().OpenPort(QString(), true));
        EXPECT_TRUE(porttest::WaitUntil([&] { return rig.Printer().m_status.IsValid(); }, 10000));
        EXPECT_EQ(rig.Printer().m_status.GetModel(), QStringLiteral("SIM-203"));
        rig.Printer().ClosePort();
        EXPECT_TRUE(rig.FinishTrace().contains(QStringLiteral("Nicht erkannte Antwort vom Drucker erhalten: hello")));
    }
}

TEST_P(PrinterConnection, UnansweredHiIsRepeatedAndTheStatusStaysInvalid)
{
    TPrinterRig rig(GetParam());
    rig.Sim().SetModes([](TModes& m) { m.noHiReply = true; });
    ASSERT_TRUE(rig.Printer().OpenPort(QString(), true));
    ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.requests.size() >= 2; }, 6000));
    const TState s = rig.Sim().Snapshot();
    EXPECT_EQ(s.requests.mid(0, 2), (QStringList{"~HI", "~HI"}));
    const QList<qint64> hi = RequestTimes(s, QStringLiteral("~HI"));
    EXPECT_GE(hi[1] - hi[0], 1950);
    EXPECT_LE(hi[1] - hi[0], 3500);
    EXPECT_FALSE(rig.Printer().m_status.IsValid());
}

TEST_P(PrinterConnection, AFloodWithoutEndIsDroppedAndTheCycleCompletes)
{
    TPrinterRig rig(GetParam(), 2);
    rig.Sim().SetModes([](TModes& m) { m.floods = 2; });  // STX and 1 MiB before the first two replies
    ASSERT_TRUE(rig.Printer().OpenPort(QString(), true));
    EXPECT_TRUE(porttest::WaitUntil([&] { return rig.Printer().m_status.IsValid(); }, 10000));
    bool open = false;
    int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    rig.Printer().GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
    EXPECT_LT(received, 64 * 1024) << "nothing of the floods reached the receive queue";
    rig.Printer().ClosePort();
    EXPECT_TRUE(rig.FinishTrace().contains(QStringLiteral("ohne Ende verworfen")));
}

TEST_P(PrinterConnection, ThePrintersPasswordReachesNoTraceLine)
{
    TPrinterRig rig(GetParam(), 9);
    rig.Sim().SetStatus([](TStatus& s) {
        s.password = 1234;
        s.bytesFree = 99999;
    });
    rig.Sim().SetModes([](TModes& m) { m.split = printersim::TSplit::Random; });
    ASSERT_TRUE(rig.OpenForPrinting());
    auto job = printtest::MakeJob(rig.Printer(), {3, 3, 1, 1, true});
    EXPECT_TRUE(job->Send());
    rig.Printer().ClosePort();
    const QString log = rig.FinishTrace();
    EXPECT_TRUE(log.contains(QStringLiteral("****,0"))) << "the line was traced, hidden";
    EXPECT_FALSE(log.contains(QStringLiteral("1234,"))) << log.toStdString();
}

TEST(PrinterConnectionWithoutReadBack, StatusComesFromTheConfigurationRightAfterOpen)
{
    struct Case {
        const char* why;
        TTransport transport;
        const char* parameter;
    };
    const Case cases[] = {
        {"parallel UNI", TTransport::Parallel, "UNI"},
        {"parallel uni, in lower case", TTransport::Parallel, "uni"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TPrinterRig rig(c.transport, 1, QString::fromLatin1(c.parameter));
        TZwPrinter& printer = rig.Printer();
        printer.SetTriumvirateKit(1);
        ASSERT_TRUE(printer.OpenPort(QString(), true));
        EXPECT_TRUE(printer.m_status.IsValid());
        EXPECT_EQ(printer.m_status.GetModel(), QStringLiteral("Configured model"));
        EXPECT_EQ(printer.m_status.GetFirmware(), QStringLiteral("V1.0-configured"));
        EXPECT_EQ(printer.m_status.GetDpiCode(), 1);
        EXPECT_TRUE(printer.m_status.GetTriumvirateInstalled());
        EXPECT_FALSE(printer.IsBidirectional());
        EXPECT_TRUE(porttest::WaitUntil([] { return porttest::CountThreads({QStringLiteral("PRSTATMON")}) == 1; }, 3000))
            << "the monitor runs all the same";

        // Formats go out a batch per pass; the job is done when all are out.
        printer.SetMonitoring(false);
        auto job = printtest::MakeJob(printer, {25, 25, 1, 1, true});
        EXPECT_TRUE(job->Send());
        EXPECT_EQ(job->GetLabelsPrinted(), 25);
        EXPECT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.formatsCompleted == 25; }, 5000));
        EXPECT_TRUE(printer.ClosePort());
    }
}

TEST(PrinterConnectionWithoutReadBack, AFilePortGetsTheJobAndASynthesisedStatus)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printer.zpl"));
    TPrinterRig rig(TTransport::Serial);
    ASSERT_TRUE(SetPortDeviceOverride(rig.Printer().GetPort(), QStringLiteral("file:") + path));
    TZwPrinter& printer = rig.Printer();
    ASSERT_TRUE(printer.OpenPort(QString(), false));
    EXPECT_TRUE(printer.m_status.IsValid());
    EXPECT_FALSE(printer.IsBidirectional());
    QString firmware;
    EXPECT_FALSE(printer.GetFirmware(firmware));
    EXPECT_EQ(firmware, QStringLiteral("V1.0-configured"));
    auto job = printtest::MakeJob(printer, {12, 12, 1, 1, true});
    EXPECT_TRUE(job->Send());
    EXPECT_TRUE(printer.ClosePort());
    EXPECT_FALSE(printer.IsBidirectional()) << "a port with a file override never answers, open or not";
    const QByteArray written = tvtest::ReadFileBytes(path);
    EXPECT_EQ(written.count("^FDLabel "), 12);
    EXPECT_TRUE(written.contains("^FDLabel 12^FS^XZ")) << "the last format is whole";
}

// A parallel or USB port whose device is a terminal (a USB serial adapter; here the
// pseudo-terminal) is put into raw mode: its printer's replies arrive whole, the status
// turns valid and a job prints.
TEST(PrinterConnectionPorts, ATerminalBehindAParallelOrUsbPortIsRawAndAnswers)
{
    for (TTransport transport : {TTransport::Parallel, TTransport::Usb}) {
        SCOPED_TRACE(printtest::TransportName(transport));
        TPrinterRig rig(transport);
        // As a terminal is when nothing set it up (the simulator leaves its own raw).
        ASSERT_TRUE(MakeCooked(rig.Sim().PtyPath()));
        EXPECT_FALSE(rig.Sim().ReadLineSettings().raw);
        ASSERT_TRUE(rig.OpenForPrinting());
        EXPECT_TRUE(rig.Sim().ReadLineSettings().raw);
        EXPECT_EQ(rig.Printer().m_status.GetModel(), QStringLiteral("SIM-203"));
        auto job = printtest::MakeJob(rig.Printer(), {1, 2, 1, 1, false});
        EXPECT_TRUE(job->Send());
        EXPECT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.labelsPrinted == 2; }, 5000));
        EXPECT_TRUE(rig.Printer().ClosePort());
    }
}

// A job ends as soon as its bytes are written: on a file port (a printer that is always
// idle), also with single print jobs, and on a unidirectional parallel port once the
// last pass found everything printed - not a pass of 100 ms later. Twenty jobs take
// well under the twenty passes they used to wait.
TEST(PrinterConnectionWithoutReadBack, AJobEndsWhenItsBytesAreWritten)
{
    QTemporaryDir dir;
    struct Case {
        const char* why;
        TTransport transport;
        const char* parameter;
        bool fileOverride;
        bool single;
    };
    const Case cases[] = {
        {"file port, quantity format", TTransport::Serial, "", true, false},
        {"file port, single print jobs", TTransport::Serial, "", true, true},
        {"parallel UNI on a pseudo-terminal", TTransport::Parallel, "UNI", false, false},
    };
    constexpr int kJobs = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TPrinterRig rig(c.transport, 1, QString::fromLatin1(c.parameter));
        const QString path = dir.filePath(QStringLiteral("jobs.zpl"));
        if (c.fileOverride) {
            ASSERT_TRUE(SetPortDeviceOverride(rig.Printer().GetPort(), QStringLiteral("file:") + path));
        }
        TZwPrinter& printer = rig.Printer();
        ASSERT_TRUE(printer.OpenPort(QString(), true));
        printer.SetMonitoring(false);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kJobs; ++i) {
            auto job = printtest::MakeJob(printer, {c.single ? 3 : 1, 3, 1, 1, c.single});
            EXPECT_TRUE(job->Send());
            EXPECT_EQ(job->GetLabelsPrinted(), 3);
        }
        EXPECT_LT(timer.elapsed(), kJobs * TPrintSendLoop::kPassMs / 2);
        EXPECT_TRUE(printer.ClosePort());
        if (c.fileOverride) {
            EXPECT_EQ(tvtest::ReadFileBytes(path).count("^PQ"), kJobs * (c.single ? 3 : 1)) << "every format";
        } else {
            EXPECT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.labelsPrinted == 3 * kJobs; }, 5000));
        }
    }
}

// A silent job into a file port (a command-line run) writes the same bytes as a job
// with a progress display: every format whole and in order over several batches, each
// label counted once.
TEST(PrinterConnectionWithoutReadBack, ASilentFileJobWritesWhatAShownOneWrites)
{
    QTemporaryDir dir;
    QByteArray written[2];
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        TPrinterRig rig(TTransport::Serial);
        const QString path = dir.filePath(silent ? QStringLiteral("silent.zpl") : QStringLiteral("shown.zpl"));
        ASSERT_TRUE(SetPortDeviceOverride(rig.Printer().GetPort(), QStringLiteral("file:") + path));
        TZwPrinter& printer = rig.Printer();
        ASSERT_TRUE(printer.OpenPort(QString(), true));
        printer.SetMonitoring(false);
        for (const bool single : {true, false}) {
            auto job = printtest::MakeJob(printer, {single ? 25 : 1, 25, 1, 1, single});
            job->GetDescription().SetSilent(silent);
            printtest::TCountingDocument counters;
            job->SetDocument(&counters);
            EXPECT_TRUE(job->Send());
            EXPECT_EQ(job->GetLabelsPrinted(), 25);
            EXPECT_EQ(counters.position, 25);
        }
        EXPECT_TRUE(printer.ClosePort());
        written[silent ? 1 : 0] = tvtest::ReadFileBytes(path);
    }
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[1].count("^PQ"), 26);
    EXPECT_EQ(written[1].count("^XZ"), written[1].count("^XA"));
    qsizetype at = 0;
    for (int i = 1; i <= 25; ++i) {
        at = written[1].indexOf("^FDLabel " + QByteArray::number(i) + "^FS", at);
        ASSERT_GE(at, 0) << "format " << i << " in order";
    }
}

TEST(PrinterConnectionPorts, BackPressureDeliversEveryByteOnceAndInOrder)
{
    for (TTransport transport : {TTransport::Tcp, TTransport::Usb}) {
        SCOPED_TRACE(printtest::TransportName(transport));
        TPrinterRig rig(transport);
        ASSERT_TRUE(rig.OpenForPrinting());
        const qsizetype before = rig.Sim().Snapshot().raw.size();
        rig.Sim().SetModes([](TModes& m) { m.stopReading = true; });
        QByteArray all;
        // Beyond the socket buffers of both sides; the USB port writes 4 KiB a chunk.
        const int texts = transport == TTransport::Tcp ? 24 : 4;
        const int size = transport == TTransport::Tcp ? 250000 : 50000;
        for (int i = 0; i < texts; ++i) {
            const QByteArray text = porttest::CountingBytes(size, i);
            all += text;
            ASSERT_TRUE(rig.Printer().Send(text));
        }
        rig.Sim().SetModes([](TModes& m) { m.stopReading = false; });
        ASSERT_TRUE(rig.Sim().WaitFor([&](const TState& s) { return s.raw.size() >= before + all.size(); }, 20000));
        EXPECT_TRUE(rig.Sim().Snapshot().raw.mid(before) == all);
    }
}

TEST(PrinterConnectionPorts, AGoneDeviceEndsItsReceiverWithoutSpinning)
{
    TPrinterRig rig(TTransport::Serial);
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().Stop();  // the pseudo-terminal's other side goes away
    ASSERT_TRUE(porttest::WaitForTrace(QStringLiteral("Gerät nicht mehr vorhanden"), 5000));
    ASSERT_TRUE(porttest::WaitForNoThreads({QStringLiteral("SER-RX")}));
    // The monitor and the sender go on waiting; nothing of them spins in the trace.
    const auto deadline = printtest::TClock::now() + std::chrono::milliseconds(1500);
    porttest::WaitUntil([&] { return printtest::TClock::now() > deadline; }, 3000);
    rig.Printer().ClosePort();
    EXPECT_TRUE(porttest::WaitForNoThreads(kConnectionThreads));
    const QString log = rig.FinishTrace();
    EXPECT_LE(log.count(QStringLiteral("SER-RX")), 4) << log.toStdString();
    EXPECT_LE(log.count(QLatin1Char('\n')), 20) << log.toStdString();
}
