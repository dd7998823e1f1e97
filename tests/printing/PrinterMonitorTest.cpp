// The status monitor on a port's queues without a device: the test plays the printer
// (takes the requests, queues the replies as the port would frame them).

#include "PortTestUtil.h"

#include "common/TestServices.h"
#include "core/TraceThread.h"
#include "printing/ZwPrinterMonitorThread.h"
#include "printing/ZwPrinterStatus.h"
#include "printing/ports/ZwComState.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <memory>

namespace {

QByteArray Framed(const QByteArray& body) { return '\x02' + body + '\x03'; }

class PrinterMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TTraceThread::LogFilePath());
        m_services = std::make_unique<tvtest::TTestServices>();
        m_services->FormCreate();
        m_services->GetTraceThread()->SetLevel(5);
        m_port->SetOpen(true);
    }
    void TearDown() override
    {
        if (m_monitor)
            StopThreadWithTimeout(m_monitor, 3000);
    }
    void Start(bool monitoring)
    {
        m_monitor = std::make_shared<TZwPrinterMonitorThread>(m_port, m_status, monitoring);
        m_monitor->Start();
    }
    // Offers a reply once a second until the monitor parses one: whatever was queued
    // when it started, it drops until a wait of a second brings nothing.
    bool WaitUntilListening()
    {
        for (int i = 0; i < 5; ++i) {
            m_port->PutReceived(Framed("1,2,3"));
            if (porttest::WaitUntil([this] { return m_status->GetRamTotal() == 1; }, 1100))
                return true;
        }
        return false;
    }
    QString FinishTrace()
    {
        StopThreadWithTimeout(m_monitor, 3000);
        m_monitor.reset();
        m_services.reset();
        return porttest::TraceLog();
    }

    std::unique_ptr<tvtest::TTestServices> m_services;
    std::shared_ptr<TZwComState> m_port = std::make_shared<TZwComState>();
    std::shared_ptr<TZwPrinterStatus> m_status = std::make_shared<TZwPrinterStatus>();
    std::shared_ptr<TZwPrinterMonitorThread> m_monitor;
};

}  // namespace

TEST_F(PrinterMonitor, JoinsPiecesBoundsThemAndHidesThePassword)
{
    m_port->PutReceived(Framed("9,9,9"));  // queued before the start: dropped
    Start(false);
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_EQ(m_status->GetRamMaxAvailable(), 2);

    // A listing that comes line by line is parsed once, when its ETX arrives.
    for (const QByteArray& piece : {QByteArray("\x02"), QByteArray("- DIR E:*.FNT"),
                                    QByteArray("* E:TRIN.FNT    5000"), QByteArray("- 1 bytes free"),
                                    QByteArray("\x03")})
        m_port->PutReceived(piece);
    ASSERT_TRUE(porttest::WaitUntil([this] { return m_status->GetDirReceived(); }, 5000));
    EXPECT_EQ(m_status->GetFontFileName(fpTRIN), QStringLiteral("TRIN.FNT"));

    // A reply that grows past 64 KiB in pieces is dropped; joining starts again at the
    // next piece that begins with STX, and that reply is parsed.
    m_port->PutReceived('\x02' + QByteArray(40000, 'A'));
    m_port->PutReceived(QByteArray(40000, 'B'));
    m_port->PutReceived(QByteArray("rest of the dropped reply,7,7") + '\x03');
    m_port->PutReceived(Framed("4,5,6"));
    ASSERT_TRUE(porttest::WaitUntil([this] { return m_status->GetRamTotal() == 4; }, 5000));

    // An unrecognised text; an empty piece; the password line split after its STX.
    m_port->PutReceived("hello");
    m_port->PutReceived("");
    m_port->PutReceived("\x02");
    m_port->PutReceived("4711,0\x03");
    ASSERT_TRUE(porttest::WaitUntil([this] { return m_status->GetHsReplyCount() == 1; }, 5000));
    EXPECT_FALSE(m_status->IsValid()) << "with monitoring off nothing counts toward validity";

    // Asked to stop during its receive wait, the monitor ends at once.
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(StopThreadWithTimeout(m_monitor, 3000));
    EXPECT_LT(timer.elapsed(), 500);

    const QString log = FinishTrace();
    EXPECT_TRUE(log.contains(QStringLiteral("Meldung erweitern: <STX>- DIR E:*.FNT* E:TRIN.FNT    5000"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Antwort länger als 65536 Zeichen verworfen")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Nicht erkannte Antwort vom Drucker erhalten: rest")))
        << "the rest of a dropped reply is no reply of its own";
    EXPECT_TRUE(log.contains(QStringLiteral("Daten empfangen : >****,0<ETX><"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Meldung erweitern: <STX>")));
    EXPECT_TRUE(log.contains(QStringLiteral("Nicht erkannte Antwort vom Drucker erhalten: hello")));
    EXPECT_FALSE(log.contains(QStringLiteral("4711"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("9,9,9")));
    EXPECT_EQ(log.count(QStringLiteral("PRSTATMON  Thread gestartet")), 1);
    EXPECT_EQ(log.count(QStringLiteral("PRSTATMON  Thread beendet")), 1);
}

TEST_F(PrinterMonitor, NoRequestWhileTheLastHasNotLeft)
{
    Start(true);
    // Nothing takes the "~HI" off the priority queue: it is not repeated, and its
    // time-out is not taken while it waits there.
    ASSERT_TRUE(porttest::WaitForTrace(QStringLiteral("Kommando ~HI gesendet"), 5000));
    ASSERT_TRUE(porttest::WaitForTrace(QStringLiteral("Statusrequest's hängig"), 3000));
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    ASSERT_TRUE(porttest::WaitUntil([&] { return sinceRequest.elapsed() > 2600; }, 5000));
    QByteArray text;
    bool priority = false;
    ASSERT_TRUE(m_port->GetNextToSend(text, priority, 0));
    EXPECT_EQ(text, QByteArray("~HI"));
    EXPECT_TRUE(priority);
    EXPECT_FALSE(m_port->GetNextToSend(text, priority, 0)) << "one request only";
    EXPECT_FALSE(porttest::TraceLog().contains(QStringLiteral("Wartezeit auf Antwort von ~HI")));

    // Once it left, the overdue reply is noticed (and the request repeated).
    m_port->AccountSent(3, true);
    EXPECT_TRUE(porttest::WaitForTrace(QStringLiteral("Wartezeit auf Antwort von ~HI überschritten, Status auf 0 gesetzt"), 3000));
}
