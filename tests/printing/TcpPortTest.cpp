// The TCP port and the socket module against the printer simulator on a loopback
// address of its own.

#include "PortTestUtil.h"
#include "SimPrinter.h"

#include "common/TestServices.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/LivePorts.h"
#include "printing/ports/ZwComNet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using printersim::TModes;
using printersim::TState;

namespace {

class TcpPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TTraceThread::LogFilePath());
        m_services = std::make_unique<tvtest::TTestServices>();
        m_services->FormCreate();
        ASSERT_TRUE(m_sim.StartTcpOnFreeLoopback(m_address));
    }
    QString FinishTrace()
    {
        m_services.reset();
        return porttest::TraceLog();
    }
    void OpenPort(TZwComNet& port, const QString& parameter)
    {
        port.SetPortName(QStringLiteral("NET001"));
        port.SetPortParameters(parameter);
        ASSERT_TRUE(port.Open());
    }
    static int SentBytes(const TZwComBase& port) { return porttest::CountersOf(port).sent; }

    std::unique_ptr<tvtest::TTestServices> m_services;
    printersim::TSimPrinter m_sim;
    QString m_address;
};

// A printer that never stops talking: it listens on a free loopback address at the
// printer port and, once connected, sends without pause until it is destroyed.
class TChattyPrinter {
public:
    ~TChattyPrinter()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }

    bool Start(QString& address)
    {
        for (int host = 254; host >= 2 && m_listen < 0; --host) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(TdmSocket::kPrinterPort);
            at.sin_addr.s_addr = htonl((127u << 24) | unsigned(host));
            if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd, 1) == 0) {
                m_listen = fd;
                address = QStringLiteral("127.0.0.%1").arg(host);
            } else {
                ::close(fd);
            }
        }
        if (m_listen < 0)
            return false;
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

    long long BytesSent() const { return m_sent.load(); }

private:
    void Serve()
    {
        int peer = -1;
        while (!m_bStop && peer < 0) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                peer = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        }
        const QByteArray chunk(64 * 1024, 'x');  // no frame start: no reply to queue
        while (!m_bStop && peer >= 0) {
            pollfd p{peer, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::send(peer, chunk.constData(), std::size_t(chunk.size()), MSG_NOSIGNAL);
            if (n > 0)
                m_sent += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
        if (peer >= 0)
            ::close(peer);
    }

    int m_listen = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<long long> m_sent{0};
    std::thread m_thread;
};

}  // namespace

TEST_F(TcpPort, ConnectsByAddressAndExchangesTextsAndReplies)
{
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    EXPECT_TRUE(porttest::ThreadNames().contains(QStringLiteral("NET-TX")));
    // Replies that come a byte at a time are joined before they are framed.
    m_sim.SetModes([](TModes& m) { m.split = printersim::TSplit::Bytes; });
    EXPECT_TRUE(port.Send("^XA^FO5,5^FDnet^FS^PQ2^XZ"));
    EXPECT_TRUE(port.SendPriority("~HI"));
    EXPECT_TRUE(port.SendPriority("~HS"));
    const QList<QByteArray> replies = porttest::TakeReplies(port, 4, 5000);
    ASSERT_EQ(replies.size(), 4);
    EXPECT_EQ(replies[0], QByteArray("\x02SIM-203,V60.13.0,8,8192KB\x03"));
    EXPECT_TRUE(replies[1].startsWith("\x02" "030,"));
    EXPECT_EQ(replies[3], QByteArray("\x02" "1234,0\x03"));
    EXPECT_TRUE(m_sim.WaitFor([](const TState& s) { return s.labelsPrinted == 2; }, 5000));
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(porttest::WaitForNoThreads({QStringLiteral("NET-TX")}));
}

TEST_F(TcpPort, ReadsAreBoundedAndJoined)
{
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    ASSERT_TRUE(m_sim.WaitFor([](const TState& s) { return s.connections == 1; }, 3000));
    QByteArray burst;
    QList<QByteArray> expected;
    for (int i = 0; i < 500; ++i) {
        const QByteArray reply = "\x02" + QByteArray::number(i).rightJustified(48, '0') + "\x03";
        expected << reply;
        burst += reply + "\r\n";
    }
    ASSERT_GT(burst.size(), 25000);
    const int readsBefore = m_services->GetDmSocket()->GetReadCount();
    m_sim.SendRaw(burst);
    EXPECT_EQ(porttest::TakeReplies(port, 500, 5000), expected);
    EXPECT_LE(m_services->GetDmSocket()->GetLargestRead(), TdmSocket::kReceiveBufferSize);
    EXPECT_GE(m_services->GetDmSocket()->GetReadCount() - readsBefore, 3);
    port.Close();
}

TEST_F(TcpPort, NoHostNoConnection)
{
    struct Case {
        const char* why;
        QString parameter;
    };
    const Case cases[] = {
        {"use-IP FALSE with an empty DNS name", m_address + QStringLiteral(",,,FALSE")},
        {"use-IP TRUE with an empty IP address", QStringLiteral(",localhost,,TRUE")},
        {"nothing listens on that loopback address", QStringLiteral("127.0.0.1,,,TRUE")},
    };
    m_services->GetTraceThread()->SetLevel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TZwComNet port(nullptr);
        port.SetPortName(QStringLiteral("NET001"));
        port.SetPortParameters(c.parameter);
        EXPECT_FALSE(port.Open());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_TRUE(porttest::WaitForNoThreads({QStringLiteral("NET-TX")}));
    }
    const QString lookupFailed = FormatTranslatedText(QStringLiteral("IDT_ERRCOMNET03"), {QString::number(EAI_NONAME)});
    const QString log = FinishTrace();
    EXPECT_EQ(log.count(lookupFailed), 2) << log.toStdString();
}

TEST_F(TcpPort, BackPressureLosesNothing)
{
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    m_sim.SetModes([](TModes& m) { m.stopReading = true; });
    QByteArray all;
    // More than the socket buffers of both sides can hold (4 MiB for sending here).
    for (int i = 0; i < 40; ++i) {
        const QByteArray text = porttest::CountingBytes(400000, i);
        all += text;
        ASSERT_TRUE(port.Send(text));
    }
    EXPECT_TRUE(tvtest::WaitUntilSteady([&] { return SentBytes(port); }, "the socket's buffers to fill",
                                        std::chrono::milliseconds(300)));
    EXPECT_LT(SentBytes(port), all.size()) << "the socket's buffers are full";
    m_sim.SetModes([](TModes& m) { m.stopReading = false; });
    ASSERT_TRUE(m_sim.WaitFor([&](const TState& s) { return s.raw.size() >= all.size(); }, 15000));
    EXPECT_TRUE(m_sim.Snapshot().raw == all) << "every byte once and in order";
    EXPECT_TRUE(porttest::WaitUntil([&] { return SentBytes(port) == all.size(); }, 30000));
    port.Close();
}

// A connection the printer reset takes nothing more: the port closes at the first
// failed write (no reconnect), so a print run reports the lost connection at once.
TEST_F(TcpPort, ADroppedConnectionClosesThePortWithoutReconnecting)
{
    m_services->GetTraceThread()->SetLevel(1);
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    m_sim.SetModes([](TModes& m) { m.dropAfterBytes = 100; });
    ASSERT_TRUE(port.Send(porttest::CountingBytes(4 * 1024 * 1024, 3)));
    // Generous for a loaded machine: the wait ends as soon as the trace line is there.
    ASSERT_TRUE(porttest::WaitForTrace(GetTranslatedText("IDT_ERRCOMNET02").left(5), 15000));
    EXPECT_TRUE(porttest::WaitUntil([&] { return !port.IsOpen(); }, 15000)) << "the port closes";
    QElapsedTimer timer;
    timer.start();
    port.Close();
    EXPECT_LT(timer.elapsed(), 500 + 100) << "closing a closed port waits for nothing";
    EXPECT_EQ(m_sim.Snapshot().connections, 1) << "no reconnect";
}

// A reset that comes while the port has nothing left to write closes it as well: the
// receiving side sees it, so a run that waits for replies learns of the lost
// connection now instead of from the printer's silence.
TEST_F(TcpPort, AResetWhileNothingIsWrittenClosesThePort)
{
    m_services->GetTraceThread()->SetLevel(1);
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    const qint64 received = m_sim.Snapshot().bytesReceived;
    // The printer takes 10 bytes and closes with the rest unread: a reset.
    m_sim.SetModes([&](TModes& m) { m.dropAfterBytes = received + 10; });
    const QByteArray text = porttest::CountingBytes(4000, 5);
    ASSERT_TRUE(port.Send(text));
    ASSERT_TRUE(porttest::WaitUntil([&] { return SentBytes(port) == text.size(); }, 30000))
        << "everything is in the socket before the reset";
    EXPECT_TRUE(tvtest::WaitUntil([&] { return !port.IsOpen(); }, "the port to close on the reset"));
    EXPECT_TRUE(porttest::WaitForTrace(QStringLiteral("Verbindung unterbrochen"), 30000));
    EXPECT_EQ(m_sim.Snapshot().connections, 1) << "no reconnect";
}

TEST_F(TcpPort, CancelThenCloseDeliversTheCancelCommandsWhole)
{
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    ASSERT_TRUE(port.Send("^XA^FO1,1^FDa^FS^XZ"));
    port.Cancel();
    EXPECT_TRUE(port.Send("dropped after the cancel"));
    EXPECT_TRUE(port.Close());
    ASSERT_TRUE(m_sim.WaitFor([](const TState& s) { return s.raw.endsWith("~DN~JA"); }, 3000))
        << m_sim.Snapshot().raw.toStdString();
    const TState s = m_sim.Snapshot();
    EXPECT_FALSE(s.raw.contains("dropped"));
    EXPECT_EQ(s.requests.mid(s.requests.size() - 2), (QStringList{"~DN", "~JA"}));
    EXPECT_EQ(s.cancels, 1);
}

// A printer that stopped reading takes neither the rest of the print data nor the
// cancel commands: the cancelled port ends the connection with a reset when it
// closes, so that the data waiting in the connection is dropped (the printer must not
// print it once it reads again) and the close waits for no end the printer would
// never see.
TEST_F(TcpPort, ACancelledPortWhosePrinterStoppedReadingEndsWithAReset)
{
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    m_sim.SetModes([](TModes& m) {
        m.stopReading = true;
        m.keepRaw = false;
    });
    // More than the connection holds: the sender is left waiting for the printer.
    ASSERT_TRUE(port.Send("^XA^FD" + QByteArray(48 << 20, 'A') + "^FS^XZ"));
    ASSERT_TRUE(tvtest::WaitUntilSteady([&] { return SentBytes(port); }, "the connection to fill",
                                        std::chrono::milliseconds(1000)));
    EXPECT_TRUE(port.Cancel(true));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.GetState()->CancelCommandsWritten());
    EXPECT_TRUE(m_sim.WaitFor(
        [](const TState& s) {
            return std::any_of(s.events.begin(), s.events.end(), [](const printersim::TEvent& e) {
                return e.kind == QLatin1String("disconnect") && e.detail == QLatin1String("hang-up");
            });
        },
        10000))
        << "the printer sees the connection end although it reads nothing";
}

TEST_F(TcpPort, AFloodWithoutEndIsDroppedAndTheNextReplyArrives)
{
    m_services->GetTraceThread()->SetLevel(2);
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    m_sim.SetModes([](TModes& m) { m.floods = 1; });
    EXPECT_TRUE(port.SendPriority("~HM"));
    EXPECT_EQ(porttest::TakeReplies(port, 1, 5000), QList<QByteArray>{"\x02" "8192,8000,7936\x03"});
    port.Close();
    EXPECT_TRUE(FinishTrace().contains(QStringLiteral("ohne Ende verworfen")));
}

// Closing reads what the printer sends until the drain time is up, and no longer: a
// printer that keeps sending does not keep the port's thread alive.
TEST_F(TcpPort, APrinterThatKeepsSendingDoesNotHoldTheClose)
{
    // Every read traced: the port reads slower than the printer sends.
    m_services->GetTraceThread()->SetLevel(9);
    TChattyPrinter printer;
    QString address;
    ASSERT_TRUE(printer.Start(address));
    TZwComNet port(nullptr);
    OpenPort(port, address + QStringLiteral(",,,TRUE"));
    ASSERT_TRUE(tvtest::WaitUntil([&] { return printer.BytesSent() > (4 << 20); }, "the printer to send"));
    port.Close();
    EXPECT_TRUE(porttest::WaitForNoThreads({QStringLiteral("NET-TX")}));
}

TEST_F(TcpPort, TheSocketModuleServesOnePortAtATime)
{
    TZwComNet first(nullptr);
    OpenPort(first, m_address + QStringLiteral(",,,TRUE"));
    TZwComNet second(nullptr);
    second.SetPortName(QStringLiteral("NET002"));
    second.SetPortParameters(m_address + QStringLiteral(",,,TRUE"));
    EXPECT_FALSE(second.Open());
    EXPECT_TRUE(first.IsOpen());
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(second.Open()) << "free again once the first closed";
    second.Close();
}

// The cancel of an end that cannot go back to the print run (the display went away):
// every port that took print data is cancelled at once, a port that only asked for
// status is left alone, and a port is cancelled once however often it is asked - the
// print run's own cancel included. The count is of the ports cancelled by the call: a
// port cancelled before belongs to a send that took its own count.
TEST_F(TcpPort, CancellingThePrintingPortsReachesEachPrintingPortOnce)
{
    m_sim.SetModes([](TModes& m) { m.msPerLabel = 50; });
    TZwComNet port(nullptr);
    OpenPort(port, m_address + QStringLiteral(",,,TRUE"));
    // An open port that took no print data (a status page's).
    TZwComBase statusPort(nullptr);
    statusPort.SetOpen(true);
    ASSERT_TRUE(statusPort.SendPriority("~HS"));

    ASSERT_TRUE(port.Send("^XA^FO5,5^FDlong^FS^PQ500^XZ"));
    ASSERT_TRUE(m_sim.WaitFor([](const TState& s) { return s.labelsPrinted >= 2; }, 30000));
    EXPECT_EQ(CancelPrintingPorts(5000), 1);
    EXPECT_TRUE(port.GetState()->CancelCommandsWritten()) << "written before the call returned";
    ASSERT_TRUE(m_sim.WaitFor([](const TState& s) { return s.requests.contains(QStringLiteral("~JA")); }, 5000));
    EXPECT_EQ(CancelPrintingPorts(5000), 0) << "cancelled before: not again, and not counted";
    port.Cancel();  // the send loop's own cancel, later
    EXPECT_TRUE(port.Close());

    const TState s = m_sim.Snapshot();
    EXPECT_EQ(s.requests.count(QStringLiteral("~DN")), 1);
    EXPECT_EQ(s.requests.count(QStringLiteral("~JA")), 1);
    EXPECT_EQ(s.labelsRemaining, 0);
    EXPECT_LT(s.labelsPrinted, 500);
    QByteArray text;
    bool priority = false;
    EXPECT_TRUE(statusPort.GetNextToSend(text, priority, 0));
    EXPECT_EQ(text, QByteArray("~HS")) << "the status port keeps its request and gets no cancel";
    EXPECT_FALSE(statusPort.GetNextToSend(text, priority, 0));
}

// A port whose device takes nothing more cannot write the cancel commands: the wait
// for them ends at its bound.
TEST_F(TcpPort, CancellingThePrintingPortsWaitsNoLongerThanItsBound)
{
    TZwComBase stuck(nullptr);  // no sender: nothing it holds is ever written
    stuck.SetOpen(true);
    ASSERT_TRUE(stuck.Send("^XA^FDstuck^FS^PQ9^XZ"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(CancelPrintingPorts(300), 1);
    const qint64 elapsed = timer.elapsed();
    EXPECT_GE(elapsed, 300);
    // Generous for a loaded machine; without the bound the call would not return.
    EXPECT_LT(elapsed, 300 + 5000);
    EXPECT_FALSE(stuck.GetState()->CancelCommandsWritten());
    QByteArray text;
    bool priority = false;
    ASSERT_TRUE(stuck.GetNextToSend(text, priority, 0));
    EXPECT_EQ(text, QByteArray("~DN")) << "the print data dropped, the cancel next";
}
