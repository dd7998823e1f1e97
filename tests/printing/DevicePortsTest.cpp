// The serial, parallel and USB ports against the printer simulator's pseudo-terminal,
// reached through the port override map; the file port; and the inputs a port must
// refuse.

#include "PortTestUtil.h"
#include "SimPrinter.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "platform/Registry.h"
#include "printing/PortNames.h"
#include "printing/ports/PortDeviceSettings.h"
#include "printing/ports/ZwComParallel.h"
#include "printing/ports/ZwComSerial.h"
#include "printing/ports/ZwComUsb.h"
#include "printing/ports/ZwFilePort.h"
#include "printing/ZwPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using printersim::TState;

namespace {

// Thread names of the three device port kinds, which must be gone once a port is closed. The file
// port's FILE-TX is not in the list and is waited for separately.
const QStringList kPortThreads = {"SER-TX", "SER-RX", "PAR-TX", "PAR-RX", "USB-TX", "USB-RX"};

// One pseudo-terminal stands in for every device of a test. The override map is reached through
// free functions and outlives the fixture, so it is cleared both before and after each test.
class DevicePorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old log goes before the services start, so that counts taken from the log later see
        // this test's lines only.
        QFile::remove(TTraceThread::LogFilePath());
        m_services = std::make_unique<tvtest::TTestServices>();
        m_services->FormCreate();
        ClearPortDeviceOverrides();
        ASSERT_TRUE(m_sim.StartPty(m_pty));
    }
    void TearDown() override
    {
        ClearPortDeviceOverrides();
        // After FinishTrace the pointer is already empty, and this second reset does nothing.
        m_services.reset();
    }
    // Must not be called after FinishTrace, which leaves m_services null.
    void SetTraceLevel(int level) { m_services->GetTraceThread()->SetLevel(level); }
    // Stops the trace writer, so that everything traced is in the log.
    QString FinishTrace()
    {
        m_services.reset();
        return porttest::TraceLog();
    }
    // Any name that is neither serial nor parallel gets the USB class. Callers therefore receive
    // an object for malformed names too, and the refusal is left to Open.
    static std::unique_ptr<TZwComBase> MakePort(const QString& name)
    {
        switch (GetPortKind(name)) {
        case pkSerial: return std::make_unique<TZwComSerial>(nullptr);
        case pkParallel: return std::make_unique<TZwComParallel>(nullptr);
        default: return std::make_unique<TZwComUsb>(nullptr);
        }
    }
    // Searches all the bytes the simulator has gathered during the test, not just new ones. The
    // text looked for must be unique within the test, or an earlier arrival would satisfy the wait
    // at once.
    bool RawArrived(const QByteArray& bytes, int timeoutMs = 5000)
    {
        return m_sim.WaitFor([&](const TState& s) { return s.raw.contains(bytes); }, timeoutMs);
    }

    std::unique_ptr<tvtest::TTestServices> m_services;
    printersim::TSimPrinter m_sim;
    QString m_pty;
};

}  // namespace

// Takes the three kinds one after the other over the same pseudo-terminal, so each port must
// release it completely before the next round opens it.
TEST_F(DevicePorts, EachKindOpensSendsReceivesAndCloses)
{
    struct Case {
        const char* port;
        const char* sender;
        const char* receiver;
    };
    const Case cases[] = {{"COM3", "SER-TX", "SER-RX"}, {"LPT2", "PAR-TX", "PAR-RX"}, {"USB004", "USB-TX", "USB-RX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const QString name = QString::fromLatin1(c.port);
        ASSERT_TRUE(SetPortDeviceOverride(name, m_pty));
        std::unique_ptr<TZwComBase> port = MakePort(name);
        port->SetPortName(name);
        // The simulator's bytes keep growing over the rounds. This length is where the present
        // port's share begins, and the order check below cuts off what came before it.
        const int rawBefore = int(m_sim.Snapshot().raw.size());
        ASSERT_TRUE(port->Open());
        EXPECT_TRUE(port->IsOpen());
        EXPECT_FALSE(port->IsUnidirectional());
        const QStringList threads = porttest::ThreadNames();
        EXPECT_TRUE(threads.contains(QLatin1String(c.sender))) << threads.join(',').toStdString();
        EXPECT_TRUE(threads.contains(QLatin1String(c.receiver))) << threads.join(',').toStdString();

        // The first texts after Open are taken, written in order; the status request
        // overtakes nothing that was already written.
        const QByteArray format = "^XA^FO10,10^FD" + QByteArray(c.port) + "^FS^XZ";
        const QByteArray second = "^XA^FO1,1^FD2nd" + QByteArray(c.port) + "^FS^XZ";
        EXPECT_TRUE(port->Send(format));
        EXPECT_TRUE(port->Send(second));
        EXPECT_TRUE(port->SendPriority("~HS"));
        int empty = 0;
        // One ~HS is answered by three framed replies. TakeReplies hands back the ones with text
        // and counts the empty ones in a separate variable.
        const QList<QByteArray> replies = porttest::TakeReplies(*port, 3, 5000, &empty);
        ASSERT_EQ(replies.size(), 3);
        // The literal is split because a hex escape takes in every hex digit that follows:
        // "\x02030," in one piece would be a single oversized character instead of STX and "030,".
        EXPECT_TRUE(replies[0].startsWith("\x02" "030,") && replies[0].endsWith('\x03')) << replies[0].toStdString();
        EXPECT_TRUE(replies[2].startsWith("\x02" "1234,0\x03"));
        // Two are enough, since the empty reply belonging to the third frame need not have been
        // taken yet when the third text is in hand.
        EXPECT_GE(empty, 2) << "each framed reply is followed by an empty one for its CR";
        ASSERT_TRUE(RawArrived(second));
        const QByteArray raw = m_sim.Snapshot().raw.mid(rawBefore);
        EXPECT_LT(raw.indexOf(format), raw.indexOf(second)) << raw.toStdString();
        // Bytes can reach the simulator before the sender has updated its counters, hence the
        // wait. For COM3 the total is 24 + 25 bytes of formats plus the 3 of "~HS", 52 in all.
        EXPECT_TRUE(porttest::WaitUntil([&] {
            const porttest::TCounters c = porttest::CountersOf(*port);
            return c.pendingNormal == 0 && c.pendingPriority == 0 && c.sent == format.size() + second.size() + 3;
        }, 3000));

        // Close has to end both threads in bounded time even though the receiver may be waiting
        // for input: 2000 ms and 1000 ms for the two stops, plus 500 ms of slack.
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(port->Close());
        EXPECT_LT(timer.elapsed(), 2000 + 1000 + 500) << "sender and receiver stop bounds";
        EXPECT_FALSE(port->IsOpen());
        EXPECT_TRUE(porttest::WaitForNoThreads(kPortThreads));
        EXPECT_FALSE(port->Close()) << "a closed port has nothing to close";
    }
}

// Opens the port once per parameter text and reads the line settings back through the simulator,
// so the test sees what the terminal really got and not what the port believes it set.
TEST_F(DevicePorts, SerialLineSetUpOnThePseudoTerminal)
{
    // A Linux pseudo-terminal stays at eight data bits without parity whatever is asked for, so
    // the E and 7 of the first row cannot be read back and have no column here.
    struct Case {
        const char* parameter;
        unsigned speed;
        bool otherRate;
        bool twoStops, rtsCts, xonXoff;
        bool warned;
    };
    // The fields are speed, parity, data bits, stop bits and handshake, where X gives XON/XOFF and
    // H gives RTS/CTS. 250000 has no termios speed constant and must be set as an arbitrary rate.
    // Speeds 0 and 5 fall back to 38400, and the bare "5" also ends up with RTS/CTS.
    const Case cases[] = {
        {"9600,E,7,2,X", 9600, false, true, false, true, false},
        {"19200,N,8,1,N", 19200, false, false, false, false, false},
        {"250000,N,8,1,N", 250000, true, false, false, false, false},
        {"0,N,8,1,H", 38400, false, false, true, false, true},
        {"5", 38400, false, false, true, false, true},
    };
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM1"), m_pty));
    // Set before the first Open, because the messages counted at the end are traced while the
    // ports are in use.
    SetTraceLevel(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        TZwComSerial port(nullptr);
        port.SetPortName(QStringLiteral("COM1"));
        port.SetPortParameters(QString::fromLatin1(c.parameter));
        ASSERT_TRUE(port.Open());
        const printersim::TLineSettings line = m_sim.ReadLineSettings();
        ASSERT_TRUE(line.valid);
        EXPECT_EQ(line.speed, c.speed);
        EXPECT_EQ(line.otherRate, c.otherRate);
        EXPECT_EQ(line.twoStopBits, c.twoStops);
        EXPECT_EQ(line.rtsCts, c.rtsCts);
        // Software handshake counts only when it is on in both directions; one flag alone compares
        // as off.
        EXPECT_EQ(line.ixon && line.ixoff, c.xonXoff);
        EXPECT_TRUE(line.raw);
        port.Close();
    }
    const QString log = FinishTrace();
    // One message each for the speeds 0 and 5. The fields missing after "5" add none of their own.
    EXPECT_EQ(log.count(QStringLiteral("Ungültiger Wert")), 2) << log.toStdString();
}

// A text larger than one write is split into pieces of at most 4096 bytes, and the trace must show
// each piece with its real size.
TEST_F(DevicePorts, UsbWritesInChunksEachAccounted)
{
    SetTraceLevel(7);
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB001"), m_pty));
    TZwComUsb port(nullptr);
    port.SetPortName(QStringLiteral("USB001"));
    ASSERT_TRUE(port.Open());
    const QByteArray text = porttest::CountingBytes(10000, 1);
    ASSERT_TRUE(port.Send(text));
    ASSERT_TRUE(RawArrived(text));
    // The arrival of the bytes says nothing yet about the sender's bookkeeping. Waiting for the
    // counters keeps Close from coming before the last piece is accounted for.
    ASSERT_TRUE(porttest::WaitUntil([&] {
        const porttest::TCounters c = porttest::CountersOf(port);
        return c.sent == 10000 && c.pendingNormal == 0;
    }, 3000));
    port.Close();
    const QString log = FinishTrace();
    // Only what follows the thread name is kept from the sender's write lines, so time stamps and
    // the lines of other threads cannot disturb the comparison.
    QStringList chunks;
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("USB-TX")) && line.contains(QStringLiteral("Bytes geschrieben")))
            chunks << line.section(QStringLiteral("USB-TX"), 1).trimmed();
    // 10000 = 4096 + 4096 + 1808: two full pieces and the remainder, in that order.
    EXPECT_EQ(chunks, (QStringList{"4096 Bytes geschrieben", "4096 Bytes geschrieben", "1808 Bytes geschrieben"}));
}

// Queues 8 texts of 25000 bytes, 200000 in all, against a reader that has stopped, then lets it
// read again and compares the whole stream.
TEST_F(DevicePorts, BackPressureLosesNothing)
{
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB002"), m_pty));
    TZwComUsb port(nullptr);
    port.SetPortName(QStringLiteral("USB002"));
    ASSERT_TRUE(port.Open());
    // Reading stops after Open but before the first Send, so the simulator cannot drain the early
    // texts and the writer really meets a full terminal.
    m_sim.SetModes([](printersim::TModes& m) { m.stopReading = true; });
    QByteArray all;
    for (int i = 0; i < 8; ++i) {
        const QByteArray text = porttest::CountingBytes(25000, i);
        all += text;
        ASSERT_TRUE(port.Send(text));
    }
    // The terminal's buffer fills; the writer waits for room.
    ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(port).sent > 0; }, 30000));
    // A size that stays the same for 300 ms is taken as the sign that the transfer has come to a
    // standstill.
    EXPECT_TRUE(tvtest::WaitUntilSteady([&] { return m_sim.Snapshot().raw.size(); }, "the terminal's buffer to fill",
                                        std::chrono::milliseconds(300)));
    // Bytes must still be outstanding at this point; otherwise the rest of the test would say
    // nothing about how the writer resumes.
    EXPECT_LT(m_sim.Snapshot().raw.size(), all.size());
    m_sim.SetModes([](printersim::TModes& m) { m.stopReading = false; });
    // The wait is for the size alone, and with >= so that surplus bytes end it too. A repeated or
    // misplaced piece then fails the exact comparison that follows.
    ASSERT_TRUE(m_sim.WaitFor([&](const TState& s) { return s.raw.size() >= all.size(); }, 10000));
    EXPECT_TRUE(m_sim.Snapshot().raw == all) << "every byte once and in order";
    port.Close();
}

// Of four registry entries just one is taken over, and that one must carry a real port to the
// simulator.
TEST_F(DevicePorts, OverrideMapFromTheRegistry)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Portgeraete"), true));
        // COM7 is the good entry. The others are refused for a leading zero in the number, for a
        // name that is not a device port, and for a value that is an integer instead of a string.
        reg.WriteString(QStringLiteral("COM7"), m_pty);
        reg.WriteString(QStringLiteral("COM07"), m_pty);
        reg.WriteString(QStringLiteral("NET001"), m_pty);
        reg.WriteInteger(QStringLiteral("LPT1"), 3);
        reg.CloseKey();
    }
    // Raised before loading, since the three messages about passed-over entries are traced by the
    // load itself.
    SetTraceLevel(2);
    EXPECT_EQ(LoadPortDeviceOverrides(), 1);
    EXPECT_EQ(GetPortDeviceOverrideNames(), QStringList{QStringLiteral("COM7")});
    TZwComSerial port(nullptr);
    port.SetPortName(QStringLiteral("COM7"));
    port.SetPortParameters(QStringLiteral("9600,N,8,1,N"));
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Send("^XA^FDregistry^FS^XZ"));
    EXPECT_TRUE(RawArrived("^FDregistry"));
    port.Close();
    const QString log = FinishTrace();
    EXPECT_EQ(log.count(QStringLiteral("übergangen")), 3) << log.toStdString();
}

// Here the parallel class writes to the file, because the override of its port name begins with
// "file:". Such a port reports itself as unidirectional.
TEST_F(DevicePorts, AFilePortTakesEveryTextInOrderAndStartsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.prn"));
    tvtest::WriteFileBytes(path, "old content");
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT1"), QStringLiteral("file:") + path));
    QByteArray expected;
    {
        TZwComParallel port(nullptr);
        port.SetPortName(QStringLiteral("LPT1"));
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(port.IsUnidirectional());
        for (int i = 0; i < 50; ++i) {
            // Each text mixes a format, a CR LF and 997 counted bytes, so any line-end conversion
            // or text handling on the way to the file would change the result.
            const QByteArray text = "^XA^FO0,0^FD" + QByteArray::number(i) + "^FS^XZ\r\n" + porttest::CountingBytes(997, i);
            expected += text;
            ASSERT_TRUE(port.Send(text));
        }
        // Everything is written before Close is called, so the comparison does not depend on what
        // Close does with texts still waiting.
        ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(port).sent == expected.size(); }, 5000));
        EXPECT_TRUE(port.Close());
    }
    // Equality also shows that "old content" is gone and not merely written over at its start.
    EXPECT_TRUE(tvtest::ReadFileBytes(path) == expected);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The umask can be read only by setting it, so it is set to 0 for a moment and put back at
    // once. With a umask of 077 the expected mode is 0600, with 022 it is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask) << "created 0644 less the umask";
}

namespace {

// A file port's file as it stands: its bytes, inode and time stamp.
std::pair<QByteArray, tvtest::TFileIdentity> FileState(const QString& path)
{
    // Bytes alone would miss a rewrite with the same content. The identity shows that, and also a
    // file replaced by another under the same name.
    return {tvtest::ReadFileBytes(path), tvtest::FileIdentityOf(path)};
}

}  // namespace

// The last print stays in a file port's file until print data comes: opening the port,
// status requests and a cancel before it leave bytes and time stamp alone, and create
// no missing file; the first print data empties the file, and from then on status
// requests and cancel commands go into it in order, as before. Both senders: the file
// port's own and a device port's whose override turned out to be a file.
TEST_F(DevicePorts, AFilePortKeepsTheLastPrintUntilPrintDataComes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.prn"));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT1"), QStringLiteral("file:") + path));
    // The factory is a plain function pointer, which works because the lambdas in the table
    // capture nothing. Each block below makes a fresh port from it, so no state carries over from
    // one open to the next.
    struct Sender {
        const char* name;
        std::unique_ptr<TZwComBase> (*make)();
    };
    const Sender senders[] = {
        {"file port", [] { return std::unique_ptr<TZwComBase>(new TZwFilePort(nullptr)); }},
        {"parallel port", [] { return std::unique_ptr<TZwComBase>(new TZwComParallel(nullptr)); }},
    };
    for (const Sender& sender : senders) {
        SCOPED_TRACE(sender.name);
        const auto make = sender.make;
        // The second sender finds the file left by the first. Removing a missing file fails, so
        // its absence counts as success too.
        ASSERT_TRUE(QFile::remove(path) || !QFile::exists(path));
        {
            std::unique_ptr<TZwComBase> port = make();
            port->SetPortName(QStringLiteral("LPT1"));
            ASSERT_TRUE(port->Open());
            ASSERT_TRUE(port->SendPriority("~HS"));
            port->Cancel();
            EXPECT_TRUE(port->Close());
        }
        EXPECT_FALSE(QFile::exists(path)) << "nothing sent creates no file";

        ASSERT_TRUE(tvtest::WriteFileBytes(path, "the last print"));
        // A time stamp in the past: a write now would show.
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
        // Taken after the time stamp has been set back; taken earlier, it would differ from every
        // later state.
        const auto before = FileState(path);
        {
            std::unique_ptr<TZwComBase> port = make();
            port->SetPortName(QStringLiteral("LPT1"));
            ASSERT_TRUE(port->Open());
            ASSERT_TRUE(port->SendPriority("~HS"));
            ASSERT_TRUE(port->SendPriority("~HM"));
            // Both requests must have been handled before the file is compared. Without the wait,
            // the file could look untouched simply because the sender had not reached them yet.
            ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(*port).pendingPriority <= 0; }, 5000));
            EXPECT_TRUE(FileState(path) == before) << "status requests alone";
            port->Cancel();
            EXPECT_TRUE(port->Close());
        }
        EXPECT_TRUE(FileState(path) == before) << "a cancel before any print data";

        {
            std::unique_ptr<TZwComBase> port = make();
            port->SetPortName(QStringLiteral("LPT1"));
            ASSERT_TRUE(port->Open());
            ASSERT_TRUE(port->Send("^XA^FDnew^FS^XZ"));
            // Priority texts may overtake waiting print data. Letting each text go out before the
            // next is sent fixes the order of the first two in the file.
            ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(*port).pendingNormal <= 0; }, 5000));
            ASSERT_TRUE(port->SendPriority("~HS"));
            ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(*port).pendingPriority <= 0; }, 5000));
            ASSERT_TRUE(port->Send("^XA^XZ"));
            // The cancel races with the sender for "^XA^XZ", which may or may not reach the file.
            // That is why the content is checked only at its start and its end, where the cancel's
            // own "~DN~JA" must stand.
            port->Cancel();
            EXPECT_TRUE(port->Close());
        }
        const QByteArray written = tvtest::ReadFileBytes(path);
        EXPECT_TRUE(written.startsWith("^XA^FDnew^FS^XZ~HS")) << written.toStdString();
        EXPECT_TRUE(written.endsWith("~DN~JA")) << written.toStdString();
        EXPECT_FALSE(written.contains("the last print"));
    }
}

// A port name of any kind whose override is "file:" makes its printer a
// unidirectional one writing into that file through the file port, which has a sender
// and no receiver; the file must be a regular file, never reached through a link or a
// FIFO.
TEST_F(DevicePorts, FileOverrideMakesAUnidirectionalFilePortOfAnyKind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("serial.prn"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    tvtest::WriteFileBytes(target, "target");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM3"), QStringLiteral("file:") + path));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM5"), m_pty));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB002"), QStringLiteral("file:") + link));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT2"), QStringLiteral("file:") + fifo));

    // The printer derives its direction from the override of the chosen port and not from the kind
    // of port: COM3 and COM5 are both serial names but give opposite answers.
    TZwPrinter printer;
    printer.SetPort(QStringLiteral("COM3"));
    EXPECT_FALSE(printer.IsBidirectional());
    printer.SetPort(QStringLiteral("COM5"));
    EXPECT_TRUE(printer.IsBidirectional()) << "a device override is no file port";
    EXPECT_TRUE(IsFilePort(QStringLiteral("COM3")));
    EXPECT_FALSE(IsFilePort(QStringLiteral("COM5")));
    // A port without any override is no file port either.
    EXPECT_FALSE(IsFilePort(QStringLiteral("COM9")));

    {
        TZwFilePort port(nullptr);
        port.SetPortName(QStringLiteral("COM3"));
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(port.IsUnidirectional());
        EXPECT_EQ(porttest::CountThreads({"FILE-TX"}), 1);
        EXPECT_EQ(porttest::CountThreads(kPortThreads), 0) << "no receiver";
        ASSERT_TRUE(port.Send("^XA^FDone^FS^XZ\r\n"));
        ASSERT_TRUE(port.Send("^XA^FDtwo^FS^XZ\r\n"));
        // Each text is 15 characters plus CR LF, 17 bytes, so two of them make 34.
        ASSERT_TRUE(porttest::WaitUntil([&] { return porttest::CountersOf(port).sent == 34; }, 5000));
        EXPECT_TRUE(port.Close());
    }
    EXPECT_EQ(tvtest::ReadFileBytes(path), QByteArray("^XA^FDone^FS^XZ\r\n^XA^FDtwo^FS^XZ\r\n"));
    EXPECT_TRUE(porttest::WaitForNoThreads({"FILE-TX"}));

    // A link, a FIFO and a device override in turn. Opening a FIFO for writing normally blocks
    // until a reader comes, so Open must return by itself here or the test would hang.
    for (const char* name : {"USB002", "LPT2", "COM5"}) {
        SCOPED_TRACE(name);
        TZwFilePort port(nullptr);
        port.SetPortName(QString::fromLatin1(name));
        EXPECT_FALSE(port.Open());
    }
    // Had the link been followed, the refused port could have emptied or changed the file behind
    // it.
    EXPECT_EQ(tvtest::ReadFileBytes(target), QByteArray("target"));
}

// Two malformed names and four unusable overrides go through the same steps; the files that could
// have been hit are compared afterwards.
TEST_F(DevicePorts, RefusedInputsLeaveATraceAndWriteNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QString regular = dir.filePath(QStringLiteral("regular"));
    tvtest::WriteFileBytes(target, "target");
    tvtest::WriteFileBytes(regular, "regular");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM2"), link));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT3"), regular));
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB009"), dir.filePath(QStringLiteral("missing"))));
    // The map accepts a relative path without complaint. It is refused only when the port is
    // opened.
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT4"), QStringLiteral("file:relative/path")));
    SetTraceLevel(1);

    struct Case {
        const char* port;
        const char* trace;  // in the open error's line
    };
    // Where a text ends in a colon, the reason that follows it is left open. The other rows also
    // pin the wording of the reason.
    const Case cases[] = {
        {"COM0", "ungültiger Portname >COM0<"},
        {"LPTX", "ungültiger Portname >LPTX<"},
        {"COM2", "/link: "},
        {"LPT3", "/regular: kein Gerät"},
        {"USB009", "/missing: "},
        {"LPT4", "kein absoluter Pfad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        std::unique_ptr<TZwComBase> port = MakePort(QString::fromLatin1(c.port));
        port->SetPortName(QString::fromLatin1(c.port));
        EXPECT_FALSE(port->Open());
        EXPECT_FALSE(port->IsOpen());
        EXPECT_FALSE(port->Send("^XA^XZ"));
        // A failed Open must leave no sender or receiver behind, even if it got as far as starting
        // one.
        EXPECT_TRUE(porttest::WaitForNoThreads(kPortThreads));
    }
    const QString log = FinishTrace();
    // A second loop is needed because the log is complete only after FinishTrace, which can be
    // called just once the last port has been tried.
    for (const Case& c : cases)
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.trace))) << c.trace << "\n" << log.toStdString();
    EXPECT_EQ(tvtest::ReadFileBytes(target), QByteArray("target"));
    EXPECT_EQ(tvtest::ReadFileBytes(regular), QByteArray("regular"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing")))) << "a missing device is never created";
}

TEST_F(DevicePorts, ADeviceThatGoesAwayEndsTheReceiverAndClearsOpen)
{
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM4"), m_pty));
    TZwComSerial port(nullptr);
    port.SetPortName(QStringLiteral("COM4"));
    ASSERT_TRUE(port.Open());
    m_sim.Stop();  // the pseudo-terminal's master closes: reads fail with EIO
    // Nobody has called Close yet; the open state must fall by itself when the device is lost.
    EXPECT_TRUE(porttest::WaitUntil([&] { return !port.IsOpen(); }, 3000));
    EXPECT_FALSE(port.Send("late"));
    // Close still succeeds although IsOpen is already false. A port that has been closed properly
    // returns false from a further Close, whereas this one still has its threads to end.
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(porttest::WaitForNoThreads(kPortThreads));
}
