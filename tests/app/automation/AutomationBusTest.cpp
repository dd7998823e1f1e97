// The program itself (build/trivanta) as automation server on a private session bus:
// registration and activation, the live introspection, a batch of calls end to end,
// the lifetime rule, calls while a print runs, a second start, a lost bus, and the
// caller check. Waits for a process end are bounded; no timing is asserted.

#include "AutomationClient.h"
#include "PrivateBus.h"
#include "app/AppTestFiles.h"
#include "app/ExampleSetup.h"
#include "app/automation/Registration.h"
#include "app/automation/Trivanta14Adaptor.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "document/LockFile.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/PortDeviceSettings.h"
#include "SimPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tvtest::TAutomationClient;

const QString kBusName = QString::fromLatin1(automation::kBusName);
const QString kMain = QString::fromLatin1(automation::kMainInterface);

using TRun = tvtest::TProgramRun;

class AutomationBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        QFile::remove(automation::UserServiceFile());
        {
            tvtest::TTestServices services;
            ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
        }
        ASSERT_TRUE(WriteExampleConfiguration(Path(QStringLiteral("out.zpl")), m_dir.path()));
        TRegistry::ResetCache();
    }

    void TearDown() override
    {
        // A server the bus started is no child of ours: it goes by its process id.
        if (m_bus.IsRunning()) {
            TAutomationClient client(m_bus.Address());
            if (const qint64 pid = client.OwnerPid(kBusName); pid > 0 && pid != m_server.processId())
                ::kill(pid_t(pid), SIGKILL);
        }
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        m_bus.Stop();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    void StartBus(bool everyUser = false, const QString& socketFolder = QString())
    {
        ASSERT_TRUE(m_bus.Start(socketFolder.isEmpty() ? Path(QStringLiteral("bus")) : socketFolder, everyUser));
    }

    // The environment of a program run: the test's home and XDG folders, no display,
    // the private bus (or a bus address that leads nowhere).
    QProcessEnvironment ProgramEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (m_bus.IsRunning())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.Address());
        return env;
    }

    TRun RunProgram(const QStringList& arguments, const QString& program = QStringLiteral(TV_TRIVANTA_PATH),
                    QProcessEnvironment env = QProcessEnvironment(), bool unprivileged = false)
    {
        QProcess process;
        process.setProcessEnvironment(env.isEmpty() ? ProgramEnvironment() : env);
        process.setWorkingDirectory(m_dir.path());
        if (unprivileged)
            process.setChildProcessModifier([] {
                if (!tvtest::DropFileRightsOverride())
                    _exit(126);
            });
        process.start(program, arguments);
        return tvtest::FinishProgramRun(process);
    }

    // A server started by the test itself (not by the bus), so that its exit code can
    // be read; true once it owns the name.
    bool StartServer()
    {
        m_server.setProcessEnvironment(ProgramEnvironment());
        m_server.setWorkingDirectory(m_dir.path());
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start(QStringLiteral(TV_TRIVANTA_PATH), {QStringLiteral("/Automation")});
        TAutomationClient probe(m_bus.Address());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000 && m_server.state() != QProcess::NotRunning) {
            if (probe.HasOwner(kBusName))
                return true;
            m_server.waitForFinished(50);
        }
        return false;
    }

    // A server started by the test with box.tv open and locked.
    void StartServerWithOpenLabel()
    {
        StartBus();
        ASSERT_TRUE(StartServer());
        TAutomationClient client(m_bus.Address());
        int result = 99;
        ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 0, 0, result));
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(QFile::exists(Path(QStringLiteral("box.lck"))));
    }

    // The server's exit code once it ended by itself; -1 when it did not within the
    // bound.
    int WaitForServerEnd(int boundMs = 30000)
    {
        if (!m_server.waitForFinished(boundMs))
            return -1;
        return m_server.exitStatus() == QProcess::NormalExit ? m_server.exitCode() : -1;
    }

    static void SetIdleSeconds(int seconds)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Automation"), true));
        reg.WriteInteger(QStringLiteral("IdleSeconds"), seconds);
        TRegistry::ResetCache();
    }

    static QString Log()
    {
        return QString::fromUtf8(tvtest::ReadFileBytes(QFileInfo(TTraceThread::LogFilePath()).absolutePath() +
                                                       QStringLiteral("/trivanta.log")));
    }

    // A print of a label without a sync mark and the largest count of blank labels
    // into the file port, under way once the feeds reach the file.
    void StartEndlessBlankFeed()
    {
        ASSERT_NO_FATAL_FAILURE(StartServerWithOpenLabel());
        m_printing = std::make_unique<TAutomationClient>(m_bus.Address());
        m_print = std::make_unique<QDBusPendingCall>(
            m_printing->CallAsync(QStringLiteral("FilePrint"), {QString(), 1, 1, 2147483647}));
        ASSERT_TRUE(tvtest::WaitUntil([&] { return tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))).contains("^PH"); },
                                      "the blank-label feed to reach the file"));
        ASSERT_EQ(m_server.state(), QProcess::Running);
    }
    QTemporaryDir m_dir;
    tvtest::TPrivateBus m_bus;
    QProcess m_server;
    std::unique_ptr<TAutomationClient> m_printing;
    std::unique_ptr<QDBusPendingCall> m_print;
};

// Registered, the server starts on the first call, hidden and quiet, and describes
// itself with the interface file.
TEST_F(AutomationBusTest, ActivationAnswersAndIntrospectionIsTheInterfaceFile)
{
    const TRun reg = RunProgram({QStringLiteral("-RegServer")});
    ASSERT_EQ(reg.exitCode, 0) << reg.stdErr.constData();
    StartBus();
    TAutomationClient client(m_bus.Address());
    ASSERT_TRUE(client.IsConnected());

    QString text;
    ASSERT_TRUE(client.VersionNr(text)) << client.LastError().message().toStdString();
    EXPECT_EQ(text, QStringLiteral("1.9"));
    double date = 0;
    ASSERT_TRUE(client.VersionDate(date));
    EXPECT_EQ(date, 40207.0);
    ASSERT_TRUE(client.PrgPath(text));
    EXPECT_EQ(text, QFileInfo(QStringLiteral(TV_TRIVANTA_PATH)).absolutePath() + QLatin1Char('/'));
    int state = 99, count = 99;
    short quiet = 99;
    ASSERT_TRUE(client.GetPrgState(state, quiet, text));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(quiet, 1);
    EXPECT_EQ(text, QString());
    ASSERT_TRUE(client.GetObjCount(count));
    EXPECT_EQ(count, -1);

    const QString live = client.Introspect();
    const QString file = QString::fromUtf8(tvtest::ReadFileBytes(QStringLiteral(TV_INTERFACE_XML)));
    const qsizetype begin = file.indexOf(QStringLiteral("<node>\n")) + 7;
    const QString sections = file.mid(begin, file.lastIndexOf(QStringLiteral("</node>")) - begin);
    ASSERT_TRUE(sections.contains(QStringLiteral("ITrivanta14Events")));
    EXPECT_TRUE(live.contains(sections)) << live.toStdString();
    EXPECT_TRUE(live.contains(QStringLiteral("org.freedesktop.DBus.Peer")));

    struct Case {
        QString method;
        QVariantList arguments;
    };
    const Case wrong[] = {
        {QStringLiteral("FileOpen"), {1, 2, 3, 4}},
        {QStringLiteral("FileOpen"), {QStringLiteral("box.tv"), 0, 0}},  // "sii" instead of "snn"
        {QStringLiteral("NoSuchMethod"), {}},
    };
    for (const Case& c : wrong) {
        const QDBusMessage reply = client.Call(kMain, c.method, c.arguments);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) << c.method.toStdString();
    }
}

TEST_F(AutomationBusTest, FileOpenCodesAndTheLockFile)
{
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("notes.txt")), "notes"));
    StartBus();
    ASSERT_TRUE(StartServer());
    TAutomationClient client(m_bus.Address());
    struct Case {
        QString name;
        short readOnly, force;
        int result;
    };
    const Case cases[] = {
        {QString(), 0, 0, -6},
        {QStringLiteral("notes.txt"), 0, 0, -6},
        {QStringLiteral("missing.tv"), 0, 0, -1},
        {QStringLiteral("box.tv"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        int result = 99;
        ASSERT_TRUE(client.FileOpen(c.name, c.readOnly, c.force, result));
        EXPECT_EQ(result, c.result) << c.name.toStdString();
    }
    int state = 0;
    short quiet = 0;
    QString current;
    ASSERT_TRUE(client.GetPrgState(state, quiet, current));
    EXPECT_EQ(current, QFileInfo(Path(QStringLiteral("box.tv"))).canonicalFilePath());
    const QString lock = QString::fromLatin1(tvtest::ReadFileBytes(Path(QStringLiteral("box.lck"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\|") +
                                   QRegularExpression::escape(LockUserName()) + QLatin1Char('$'))
                    .match(lock)
                    .hasMatch())
        << lock.toStdString();

    // A lock of someone else: no force gives -2 and leaves no label open; read-only
    // leaves it alone, also after closing; force takes it.
    const QByteArray foreign = "01.02.2020 10:11:12|jemand";
    ASSERT_TRUE(client.FileClose());
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("box.lck")), foreign));
    int result = 99, count = 99;
    ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 0, 0, result));
    EXPECT_EQ(result, -2);
    ASSERT_TRUE(client.GetObjCount(count));
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 1, 0, result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(client.FileClose());
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("box.lck"))), foreign);
    ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 0, 1, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(tvtest::ReadFileBytes(Path(QStringLiteral("box.lck"))).endsWith("|" + LockUserName().toLatin1()));
}

// A batch that matters: change, add, save under a new name, open the copy, read back,
// print; the print equals byte for byte what the command line prints of the same file.
TEST_F(AutomationBusTest, BatchEndToEndPrintsWhatTheCommandLinePrints)
{
    StartBus();
    ASSERT_TRUE(StartServer());
    TAutomationClient client(m_bus.Address());
    int result = 99, index = -1;
    ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 0, 0, result));
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(client.SetBaseObjData(0, QStringLiteral("Titel"), 7.5, 8, -1, -1, -1, -1, result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(client.AddObject(QStringLiteral("Rahmen"), 5, 2, 3, 40, 20, 1, 0, index, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(client.FileSaveAs(QStringLiteral("saved.tv"), result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(client.FileOpen(QStringLiteral("saved.tv"), 0, 0, result));
    EXPECT_EQ(result, 0);

    QString name;
    int type = -1;
    double x = 0, y = 0, w = 0, h = 0;
    short printable = -1, black = -1;
    ASSERT_TRUE(client.GetBaseObjData(0, name, type, x, y, w, h, printable, black, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, QStringLiteral("Titel"));
    EXPECT_EQ(x, 7.5);
    EXPECT_EQ(y, 8);
    ASSERT_TRUE(client.GetBaseObjData(1, name, type, x, y, w, h, printable, black, result));
    EXPECT_EQ((std::tuple{name, type, x, y, w, h, printable, black}),
              (std::tuple{QStringLiteral("Rahmen"), 5, 2.0, 3.0, 40.0, 20.0, short(1), short(0)}));
    ASSERT_TRUE(client.FindObj(QStringLiteral("rahmen"), index));
    EXPECT_EQ(index, 1);

    // The command line prints a copy: the server holds saved.tv locked.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("saved.tv")), Path(QStringLiteral("reference.tv"))));
    const TRun cli = RunProgram({QStringLiteral("-load"), QStringLiteral("reference.tv"), QStringLiteral("-print"),
                                 QStringLiteral("labels=3"), QStringLiteral("copies=2"), QStringLiteral("-quit")});
    ASSERT_EQ(cli.exitCode, 3) << cli.stdErr.constData();
    const QByteArray expected = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("out.zpl"))));

    ASSERT_TRUE(client.FilePrint(QString(), 3, 2, 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))), expected);
    ASSERT_TRUE(client.FilePrint(QStringLiteral("NoSuchPrinter"), 1, 1, 0, result));
    EXPECT_EQ(result, -4);
    ASSERT_TRUE(client.FileClose());
    ASSERT_TRUE(client.FilePrint(QString(), 1, 1, 0, result));
    EXPECT_EQ(result, -5) << "no label";
}

// Object data changed through the bus reaches the printer: the text's new data byte for
// byte as the command line prints it, an Aztec symbology and a printer font.
TEST_F(AutomationBusTest, ObjectDataChangesArePrinted)
{
    // The command line prints a copy: the server holds box.tv locked.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("box.tv")), Path(QStringLiteral("reference.tv"))));
    StartServerWithOpenLabel();
    TAutomationClient client(m_bus.Address());
    int result = 99;
    ASSERT_TRUE(client.SetTextData(0, QStringLiteral("XYZ"), result));
    EXPECT_EQ(result, 0);
    const TRun cli = RunProgram({QStringLiteral("-load"), QStringLiteral("reference.tv"), QStringLiteral("-object"),
                                 QStringLiteral("T1"), QStringLiteral("data=XYZ"), QStringLiteral("-print"),
                                 QStringLiteral("-quit")});
    ASSERT_EQ(cli.exitCode, 1) << cli.stdErr.constData();
    const QByteArray expected = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    ASSERT_TRUE(expected.contains("XYZ"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("out.zpl"))));
    ASSERT_TRUE(client.FilePrint(QString(), 1, 1, 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))), expected);

    int index = -1;
    ASSERT_TRUE(client.AddObject(QStringLiteral("Code"), 1, 5, 12, -1, -1, 1, 0, index, result));
    ASSERT_EQ(result, 0);
    QString data, mask;
    int type = 0, moduleWidth = 0, orientation = 0, fieldType = 0, charset = 0, increment = 0;
    double ratio = 0;
    ASSERT_TRUE(client.GetExtObjDataBarcode(index, data, type, ratio, moduleWidth, orientation, fieldType, charset,
                                            mask, increment, result));
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(client.SetExtObjDataBarcode(index, QStringLiteral("AZTEC1"), 24, ratio, moduleWidth, orientation,
                                            fieldType, charset, mask, 0, result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(client.SetTextFont(0, 1, QString(), -1, -1, result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("out.zpl"))));
    ASSERT_TRUE(client.FilePrint(QString(), 1, 1, 0, result));
    EXPECT_EQ(result, 0);
    const QByteArray printed = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_TRUE(printed.contains("^B0")) << printed.constData();
    EXPECT_TRUE(printed.contains("AZTEC1")) << printed.constData();
    EXPECT_TRUE(printed.contains("^CFA,")) << "font A: " << printed.constData();
}

// A formula changed through the bus is what the next print calculates, not the formula
// it replaced (whose result would otherwise stay in the field's tree).
TEST_F(AutomationBusTest, AChangedFormulaPrintsItsNewResult)
{
    StartServerWithOpenLabel();
    TAutomationClient client(m_bus.Address());
    int result = 99;
    int index = -1;
    ASSERT_TRUE(client.AddObject(QStringLiteral("F1"), 0, 5, 15, -1, -1, 1, 0, index, result));
    ASSERT_EQ(result, 0);
    // Font A (a printer font), so the result reaches the printer as field data.
    ASSERT_TRUE(client.SetExtObjDataText(index, QStringLiteral("ADD(1100, 11)"), 1, QString(), -1, -1, -1, -1, -1,
                                         -1, 2, -1, -1, QString(), 0, result));
    ASSERT_EQ(result, 0);
    const auto print = [&] {
        QFile::remove(Path(QStringLiteral("out.zpl")));
        int printed = 99;
        EXPECT_TRUE(client.FilePrint(QString(), 1, 1, 0, printed));
        EXPECT_EQ(printed, 0);
        return tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    };
    const QByteArray before = print();
    ASSERT_TRUE(before.contains("^FD1111^FS")) << before.constData();

    ASSERT_TRUE(client.SetTextData(index, QStringLiteral("ADD(2200, 22)"), result));
    EXPECT_EQ(result, 0);
    const QByteArray after = print();
    EXPECT_TRUE(after.contains("^FD2222^FS")) << after.constData();
    EXPECT_FALSE(after.contains("1111")) << after.constData();
}

// A client that holds the server (Attach) ends it with its last Detach, or by leaving
// the bus: at once, with its lock files removed and exit code 0.
TEST_F(AutomationBusTest, TheLastHolderEndsTheServer)
{
    for (const bool detach : {true, false}) {
        SCOPED_TRACE(detach ? "Detach" : "the client leaves the bus");
        StartBus();
        ASSERT_TRUE(StartServer());
        {
            TAutomationClient client(m_bus.Address());
            int count = 0, result = 99;
            ASSERT_TRUE(client.Attach(count));
            EXPECT_EQ(count, 1);
            ASSERT_TRUE(client.Attach(count));
            EXPECT_EQ(count, 2);
            ASSERT_TRUE(client.FileOpen(QStringLiteral("box.tv"), 0, 0, result));
            ASSERT_EQ(result, 0);
            ASSERT_TRUE(QFile::exists(Path(QStringLiteral("box.lck"))));
            ASSERT_TRUE(client.Detach(count));
            EXPECT_EQ(count, 1);
            if (detach) {
                ASSERT_TRUE(client.Detach(count));
                EXPECT_EQ(count, 0);
            } else {
                client.Disconnect();
            }
            EXPECT_EQ(WaitForServerEnd(), 0);
        }
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
        m_bus.Stop();
    }
}

// Single calls, each on a connection of its own (as "gdbus call" makes them): the
// server stays for the idle time after the last one, then ends by itself. A holder
// keeps it past that time.
TEST_F(AutomationBusTest, SingleCallsKeepTheServerForTheIdleTime)
{
    SetIdleSeconds(1);
    StartBus();
    ASSERT_TRUE(StartServer());
    for (int i = 0; i < 3; ++i) {
        TAutomationClient client(m_bus.Address());
        int count = 0;
        ASSERT_TRUE(client.GetObjCount(count));
    }
    EXPECT_EQ(WaitForServerEnd(), 0);

    ASSERT_TRUE(StartServer());
    TAutomationClient holder(m_bus.Address());
    int count = 0;
    ASSERT_TRUE(holder.Attach(count));
    EXPECT_FALSE(m_server.waitForFinished(1500)) << "held past the idle time";
    ASSERT_TRUE(holder.Detach(count));
    EXPECT_EQ(WaitForServerEnd(), 0);
}

// While a print run waits for a printer that answers nothing, a second client's
// changing calls answer -2 and its reading calls answer; afterwards it works again.
TEST_F(AutomationBusTest, CallsDuringAPrintRunAnswerLocked)
{
    printersim::TSimPrinter sim;
    QString pty;
    ASSERT_TRUE(sim.StartPty(pty));
    sim.SetModes([](printersim::TModes& modes) { modes.silent = true; });
    {
        TZwPrinters printers;
        auto* printer = new TZwPrinter();
        printer->SetName(QStringLiteral("Sim"));
        printer->SetModel(QStringLiteral("LM-204 Desktop"));
        printer->SetPort(QStringLiteral("COM2"));
        printer->SetPortParameter(QStringLiteral("115200,N,8,1,N"));
        printer->SetDpi(203);
        printer->SetWidth(104);
        printers.Add(printer);
        ASSERT_TRUE(printers.SaveToRegistry());
        ASSERT_TRUE(SavePortDeviceOverride(QStringLiteral("COM2"), pty));
        TRegistry::ResetCache();
    }
    StartBus();
    ASSERT_TRUE(StartServer());
    TAutomationClient printing(m_bus.Address());
    TAutomationClient other(m_bus.Address());
    int result = 99;
    ASSERT_TRUE(printing.FileOpen(QStringLiteral("box.tv"), 0, 0, result));
    ASSERT_EQ(result, 0);
    QDBusPendingCall print =
        printing.CallAsync(QStringLiteral("FilePrint"), {QStringLiteral("Sim"), 1, 1, 0});

    // An index that names no object answers -7 when free, -2 while busy, and changes
    // nothing either way: the probe for the run being under way.
    QElapsedTimer waited;
    waited.start();
    do {
        ASSERT_TRUE(other.DeleteObject(99, result));
    } while (result != -2 && !print.isFinished() && waited.elapsed() < 8000);
    ASSERT_EQ(result, -2) << "the print run never held the label";
    ASSERT_TRUE(other.DeleteObject(0, result));
    EXPECT_EQ(result, -2);
    ASSERT_TRUE(other.FilePrint(QStringLiteral("Sim"), 1, 1, 0, result));
    EXPECT_EQ(result, -2);
    int count = 0;
    ASSERT_TRUE(other.GetObjCount(count));
    EXPECT_EQ(count, 1);

    print.waitForFinished();
    const QDBusMessage reply = print.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toInt(), -5) << "the printer never reported its status";
    ASSERT_TRUE(other.DeleteObject(0, result));
    EXPECT_EQ(result, 0);
    sim.Stop();
}

TEST_F(AutomationBusTest, ASecondServerAndAServerWithoutABusEndAtOnce)
{
    StartBus();
    ASSERT_TRUE(StartServer());
    const TRun second = RunProgram({QStringLiteral("/Automation")});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.stdErr.contains(
        "automation server not available: the name com.zelvorn.Trivanta14 is owned by another process"))
        << second.stdErr.constData();
    EXPECT_EQ(m_server.state(), QProcess::Running);
}

// The session ends under a server (the bus goes away): it ends normally and removes
// its lock files.
TEST_F(AutomationBusTest, ALostBusEndsTheServerCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartServerWithOpenLabel());
    m_bus.Stop();
    EXPECT_EQ(WaitForServerEnd(), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
}

// SIGTERM ends a server with an open label as the lost bus does: exit code 0, its lock
// file removed.
TEST_F(AutomationBusTest, ATerminationSignalEndsTheServerCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartServerWithOpenLabel());
    ASSERT_EQ(::kill(pid_t(m_server.processId()), SIGTERM), 0);
    EXPECT_EQ(WaitForServerEnd(), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
}

// A lost bus and a termination signal cancel a running print, here an endless feed of
// blank labels: the server ends (instead of writing on for hours) and removes its lock.
TEST_F(AutomationBusTest, ALostBusOrASignalCancelsTheRunningPrint)
{
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "lost bus");
        ASSERT_NO_FATAL_FAILURE(StartEndlessBlankFeed());
        if (signal)
            ASSERT_EQ(::kill(pid_t(m_server.processId()), SIGTERM), 0);
        else
            m_bus.Stop();
        EXPECT_EQ(WaitForServerEnd(20000), 0);
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        m_print.reset();
        m_printing.reset();
        m_bus.Stop();
        QFile::remove(Path(QStringLiteral("out.zpl")));
    }
}

// Only the user running the server may call it: a client of another user gets
// AccessDenied and the trace names its user id. Needs root to run a client as
// "nobody".
TEST_F(AutomationBusTest, ACallerOfAnotherUserIsDenied)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    const QString shared = tvtest::MakeSharedTempDir();
    ASSERT_FALSE(shared.isEmpty());
    StartBus(true, shared);
    ASSERT_TRUE(StartServer());
    QProcess gdbus;
    gdbus.setChildProcessModifier([] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(126);
    });
    QProcessEnvironment env = ProgramEnvironment();
    env.insert(QStringLiteral("HOME"), shared);
    gdbus.setProcessEnvironment(env);
    gdbus.setWorkingDirectory(shared);
    gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--address"), m_bus.Address(),
                                          QStringLiteral("--dest"), kBusName, QStringLiteral("--object-path"),
                                          QString::fromLatin1(automation::kObjectPath), QStringLiteral("--method"),
                                          kMain + QStringLiteral(".VersionNr")});
    ASSERT_TRUE(gdbus.waitForFinished(30000));
    const QByteArray err = gdbus.readAllStandardError();
    EXPECT_NE(gdbus.exitCode(), 0);
    EXPECT_TRUE(err.contains("org.freedesktop.DBus.Error.AccessDenied")) << err.constData();

    // The same user is let in; ending the server normally flushes its trace.
    {
        TAutomationClient client(m_bus.Address());
        int count = 0;
        QString version;
        ASSERT_TRUE(client.Attach(count));
        ASSERT_TRUE(client.VersionNr(version)) << "a holder's call";
        ASSERT_TRUE(client.Detach(count));
    }
    EXPECT_EQ(WaitForServerEnd(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("Benutzer 65534"))) << Log().toStdString();
    m_bus.Stop();
    QDir(shared).removeRecursively();
}

// The switches need no display. The service file carries a program path that needs
// quoting, and the bus starts the program through it.
TEST_F(AutomationBusTest, RegistrationOfAProgramInAFolderThatNeedsQuoting)
{
    const QString folder = Path(QStringLiteral("a b'c"));
    const QString program = folder + QStringLiteral("/trivanta");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TV_TRIVANTA_PATH), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const TRun reg = RunProgram({QStringLiteral("-RegServer")}, program);
    ASSERT_EQ(reg.exitCode, 0) << reg.stdErr.constData();
    EXPECT_EQ(tvtest::ReadFileBytes(automation::UserServiceFile()),
              automation::ServiceFileText(QStringLiteral("\"") + program + QStringLiteral("\" /Automation")));
    EXPECT_TRUE(QFile::exists(automation::UserInterfaceFile()));

    StartBus();
    {
        TAutomationClient client(m_bus.Address());
        QString path;
        ASSERT_TRUE(client.PrgPath(path)) << client.LastError().message().toStdString();
        EXPECT_EQ(path, folder + QLatin1Char('/'));
        ::kill(pid_t(client.OwnerPid(kBusName)), SIGKILL);
    }
    m_bus.Stop();

    const TRun unreg = RunProgram({QStringLiteral("/UNREGSERVER")}, program);
    EXPECT_EQ(unreg.exitCode, 0) << unreg.stdErr.constData();
    EXPECT_FALSE(QFile::exists(automation::UserServiceFile()));
}

// A registration that cannot be written is reported: exit code 1 and a line on
// standard error (not the unconditional success of old).
TEST_F(AutomationBusTest, ARegistrationThatCannotBeWrittenFails)
{
    const QString shared = tvtest::MakeSharedTempDir();
    ASSERT_FALSE(shared.isEmpty());
    const QString data = shared + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    QProcessEnvironment env = ProgramEnvironment();
    env.insert(QStringLiteral("HOME"), shared);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // Root writes anywhere: the program runs without the rights that let it.
    const TRun run = RunProgram({QStringLiteral("-RegServer")}, QStringLiteral(TV_TRIVANTA_PATH), env, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.stdErr.startsWith("registration failed: ")) << run.stdErr.constData();
    EXPECT_EQ(run.stdErr.count('\n'), 1);
    ::chmod(QFile::encodeName(data).constData(), 0755);
    QDir(shared).removeRecursively();
}

}  // namespace
