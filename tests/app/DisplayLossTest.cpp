// A display that goes away ends the program inside Qt, without its windows closing:
// the label locks this process holds go with it, and a running print is cancelled at
// the printer first. The program itself (build/trivanta) on an X server of the test's
// own that the test then kills; and the message hook that stands for the end of a
// Wayland connection, inside the test process.

#include "AppTestFiles.h"
#include "SimPrinter.h"
#include "app/DisplayLoss.h"
#include "app/MainForm.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "document/LockFile.h"
#include "common/MissingPackage.h"
#include "platform/Registry.h"
#include "printing/PrintJob.h"
#include "printing/PrintedCount.h"
#include "printing/ZwPrinter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace {

// An X server on a display number it chooses itself (-displayfd); empty when none came
// up.
QString StartXServer(QProcess& server, const QString& program)
{
    server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1024x768x24")});
    if (!server.waitForStarted(10000))
        return QString();
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    while (!number.contains('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

// Xvfb's path; empty where it is missing (TV_SKIP_MISSING then decides).
QString FindXvfb()
{
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

// Writes the test's box label there; its bytes, empty when it could not be written.
QByteArray WriteLabel(const QString& path)
{
    {
        tvtest::TTestServices services;
        if (!tvtest::WriteBoxLabel(path))
            return {};
    }
    return tvtest::ReadFileBytes(path);
}

// The program on the display: the X11 platform, started in folder.
void StartOnDisplay(QProcess& program, const QString& display, const QString& folder, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TV_TRIVANTA_PATH), arguments);
}

}  // namespace

TEST(DisplayLoss, AKilledXServerTakesTheLabelsLockWithIt)
{
    const QString xvfb = FindXvfb();
    if (xvfb.isEmpty())
        TV_SKIP_MISSING("Xvfb (package xvfb) is not installed: no X server of the test's own can be started");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString label = dir.filePath(QStringLiteral("box.tv"));
    const QByteArray labelBytes = WriteLabel(label);
    ASSERT_FALSE(labelBytes.isEmpty());
    const QString lock = dir.filePath(QStringLiteral("box.lck"));

    QProcess server;
    const QString display = StartXServer(server, xvfb);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start: " << server.readAllStandardError().toStdString();

    QProcess program;
    StartOnDisplay(program, display, dir.path(), {QStringLiteral("-load"), label});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Waiting for the end in short slices keeps the process's state current.
    const bool locked =
        tvtest::WaitUntil([&] { return QFile::exists(lock) || program.waitForFinished(20); }, "the window's lock") &&
        QFile::exists(lock);
    if (!locked) {
        program.kill();
        program.waitForFinished();
        server.kill();
        server.waitForFinished();
        FAIL() << "the label window took no lock (exit code " << program.exitCode()
               << "): " << program.readAllStandardError().toStdString();
    }

    server.kill();  // the display is gone at once, as when its session drops
    server.waitForFinished(10000);
    const tvtest::TProgramRun run = tvtest::FinishProgramRun(program);
    EXPECT_NE(run.exitCode, 0) << "the program ends because its display is gone";
    EXPECT_FALSE(QFile::exists(lock)) << run.stdErr.toStdString();
    EXPECT_EQ(tvtest::ReadFileBytes(label), labelBytes);
}

// A label printing when the display goes away: the run is cancelled at the printer as
// a termination signal cancels it (one "~DN" and one "~JA"; the printer stops), the
// result file counts the labels the printer reported at the cancel and says why the
// run ended, and the window's lock is gone. The label is one format of 200 labels ("^PQ200") at 80 ms a
// label, so the printer is still at it when the display goes; the run was started
// without "-quit", so its window holds the label's lock.
TEST(DisplayLoss, ALostDisplayCancelsTheRunningPrint)
{
    constexpr int kLabels = 200;
    const QString xvfb = FindXvfb();
    if (xvfb.isEmpty())
        TV_SKIP_MISSING("Xvfb (package xvfb) is not installed: no X server of the test's own can be started");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString label = dir.filePath(QStringLiteral("box.tv"));
    const QByteArray labelBytes = WriteLabel(label);
    ASSERT_FALSE(labelBytes.isEmpty());
    const QString lock = dir.filePath(QStringLiteral("box.lck"));
    const QString result = dir.filePath(QStringLiteral("r.txt"));
    printersim::TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    sim.SetModes([](printersim::TModes& m) { m.msPerLabel = 80; });
    ASSERT_TRUE(tvtest::ConfigureSimPrinter(address));
    // The program's log beside the test's own.
    const QString logFile = QFileInfo(TTraceThread::LogFilePath()).absolutePath() + QStringLiteral("/trivanta.log");
    QFile::remove(logFile);

    QProcess server;
    const QString display = StartXServer(server, xvfb);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start: " << server.readAllStandardError().toStdString();
    QProcess program;
    StartOnDisplay(program, display, dir.path(),
                   {QStringLiteral("-load"), label, QStringLiteral("-print"), QStringLiteral("labels=%1").arg(kLabels),
                    QStringLiteral("copies=1"), QStringLiteral("-resultfile"), result});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Printing, and the run has seen labels go (it asks every 0.5 s).
    const bool printing = sim.WaitFor([](const printersim::TState& s) { return s.labelsPrinted >= 12; }, 60000);
    if (!printing || !QFile::exists(lock)) {
        program.kill();
        program.waitForFinished();
        server.kill();
        server.waitForFinished();
        FAIL() << "the run did not print with its lock taken: " << program.readAllStandardError().toStdString();
    }

    server.kill();  // the display is gone at once, as when its session drops
    server.waitForFinished(10000);
    const tvtest::TProgramRun run = tvtest::FinishProgramRun(program);
    EXPECT_EQ(run.exitCode, 1) << "Qt ends the program, which does not crash on the way: "
                               << run.stdErr.toStdString();

    const printersim::TState s = sim.Snapshot();
    EXPECT_EQ(s.requests.count(QStringLiteral("~JA")), 1) << s.requests.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(s.requests.count(QStringLiteral("~DN")), 1);
    EXPECT_LT(s.labelsPrinted, kLabels);
    EXPECT_EQ(s.labelsRemaining, 0) << "the printer dropped the rest of the format";

    const QList<QByteArray> lines = tvtest::ReadFileBytes(result).split('\n');
    ASSERT_GE(lines.size(), 3) << tvtest::ReadFileBytes(result).toStdString();
    EXPECT_TRUE(lines[0].endsWith(" Etikette(n) im Batchmodus gedruckt")) << lines[0].toStdString();
    const int confirmed = lines[0].split(' ').value(0).toInt();
    EXPECT_GE(confirmed, 1) << "the labels the printer had reported printed";
    EXPECT_EQ(lines[1], QByteArray("1 Kopie(n) pro Etikette gedruckt"));
    const QString reason = GetTranslatedText("IDT_DISPLAYLOST");
    // The send waits in the events of the thread that saw the loss: it takes the
    // printer's answer to the cancel's "~HS", so the count is the printer's own - unless
    // the answer missed the end's time (a loaded machine), and the result says so.
    if (QString::fromUtf8(lines[2]) != reason) {
        EXPECT_EQ(QString::fromUtf8(lines[2]), reason + AtLeastPrintedText(confirmed, TUnconfirmedEnd::Cancelled));
        EXPECT_LE(confirmed, s.labelsPrinted);
    } else {
        EXPECT_EQ(confirmed, s.labelsPrinted);
        EXPECT_EQ(QString::fromUtf8(lines[2]), reason);
    }
    const QString log = QString::fromUtf8(tvtest::ReadFileBytes(logFile));
    EXPECT_TRUE(log.contains(reason)) << log.right(2000).toStdString();

    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(tvtest::ReadFileBytes(label), labelBytes);
}

// The Wayland plugin sees the loss on a thread of its own, while the user-interface
// thread may be inside a command-line print: the main window's end, run on that other
// thread, cancels the print at the printer and writes the result file with the labels
// counted so far and the reason; the user-interface thread's run then ends cancelled.
TEST(DisplayLoss, TheMainWindowsEndFromAnotherThreadCancelsThePrint)
{
    constexpr int kLabels = 200;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString label = dir.filePath(QStringLiteral("box.tv"));
    ASSERT_FALSE(WriteLabel(label).isEmpty());
    const QString result = dir.filePath(QStringLiteral("r.txt"));
    printersim::TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    sim.SetModes([](printersim::TModes& m) { m.msPerLabel = 50; });
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    ASSERT_TRUE(tvtest::ConfigureSimPrinter(address));

    QByteArray resultAtEnd;
    int countedAtTheEnd = -1;
    {
        TMainForm form({QStringLiteral("-load"), label, QStringLiteral("-print"),
                        QStringLiteral("labels=%1").arg(kLabels), QStringLiteral("copies=1"),
                        QStringLiteral("-resultfile"), result, QStringLiteral("-quit")});
        form.FormCreate();
        form.CreateDmSocket();
        std::thread wayland([&] {
            EXPECT_TRUE(tvtest::WaitUntil([&] { return form.GetStartupLabelsPrinted() >= 2; },
                                          "the run to count labels the printer reported printed",
                                          std::chrono::milliseconds(60000)));
            form.EndByDisplayLoss();
            resultAtEnd = tvtest::ReadFileBytes(result);
        });
        form.RunStartupCommandLine();
        wayland.join();
        countedAtTheEnd = form.GetStartupLabelsPrinted();
        form.DestroyDmSocket();
    }
    // The printer configuration goes with the test.
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));

    const QList<QByteArray> lines = resultAtEnd.split('\n');
    ASSERT_GE(lines.size(), 3) << resultAtEnd.toStdString();
    const int counted = lines[0].split(' ').value(0).toInt();
    EXPECT_GE(counted, 2) << lines[0].toStdString();
    EXPECT_LE(counted, sim.Snapshot().labelsPrinted);
    // The print runs on another thread than the one that saw the loss, so its count
    // cannot wait for the printer's answer to the cancel: the result says it is the least.
    EXPECT_EQ(QString::fromUtf8(lines[2]),
              (GetTranslatedText("IDT_DISPLAYLOST") + AtLeastPrintedText(counted, TUnconfirmedEnd::Cancelled)).trimmed());
    EXPECT_TRUE(sim.WaitFor(
        [](const printersim::TState& s) { return s.requests.contains(QStringLiteral("~JA")) && s.labelsRemaining == 0; },
        30000))
        << "the printer was told to stop and dropped the rest of the format";
    EXPECT_LT(sim.Snapshot().labelsPrinted, kLabels);
    EXPECT_TRUE(TPrintJob::AllJobsCancelled());
    EXPECT_LE(countedAtTheEnd, sim.Snapshot().labelsPrinted);
    TPrintJob::CancelAllJobs(false);
}

// The platform plugins' words for a connection that broke, of the Qt versions in use;
// other warnings leave the locks alone.
TEST(DisplayLoss, TheBrokenConnectionMessageRemovesTheLocks)
{
    struct Case {
        const char* text;
        bool loss;
    };
    const Case cases[] = {
        {"The X11 connection broke (error 1). Did the X11 server die?", true},
        {"The Wayland connection broke. Did the Wayland compositor die?", true},
        {"The Wayland connection experienced a fatal error: Protocol error", true},
        {"The Wayland connection experienced a fatal error (Broken pipe)", true},
        // Qt 6's drawing buffers, waiting for the compositor, before its _exit(-1).
        {"The Wayland connection broke during blocking read event. Did the Wayland compositor die?", true},
        {"The Wayland connection experienced a fatal error during blocking read event: Broken pipe", true},
        {"QXcbConnection: XCB error: 3 (BadWindow)", false},
        {"a label named The X11 connection broke", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDisplayLossMessage(QString::fromLatin1(c.text)), c.loss) << c.text;

    tvtest::TTestServices services;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLabelLock held;
    QString message;
    ASSERT_TRUE(held.Take(dir.filePath(QStringLiteral("held.tv")), message));
    const QString lock = dir.filePath(QStringLiteral("held.lck"));
    ASSERT_TRUE(QFile::exists(lock));

    InstallDisplayLossCleanup();
    qWarning("QXcbConnection: XCB error: 3 (BadWindow)");
    EXPECT_TRUE(QFile::exists(lock)) << "another warning";
    // The Wayland plugin's last words before its _exit(), which runs no exit handler.
    qWarning("The Wayland connection broke. Did the Wayland compositor die?");
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_TRUE(held.Holds()) << "the window does not know; its own removal later finds nothing of its own";
    held.Remove();
}

// The program's end for a lost display runs once, on the thread that saw the loss (the
// Wayland plugin reads its connection on a thread of its own), before the locks go.
TEST(DisplayLoss, TheProgramsEndRunsOnceOnTheThreadThatSawTheLoss)
{
    tvtest::TTestServices services;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLabelLock held;
    QString message;
    ASSERT_TRUE(held.Take(dir.filePath(QStringLiteral("held.tv")), message));
    static QString s_lock;
    static std::atomic<int> s_runs;
    static std::atomic<bool> s_lockThereDuringEnd;
    static std::thread::id s_thread;
    s_lock = dir.filePath(QStringLiteral("held.lck"));
    s_runs = 0;
    s_lockThereDuringEnd = false;
    InstallDisplayLossCleanup();
    SetDisplayLossEnd([] {
        ++s_runs;
        s_thread = std::this_thread::get_id();
        s_lockThereDuringEnd = QFile::exists(s_lock);
    });
    std::thread::id reader;
    std::thread wayland([&reader] {
        reader = std::this_thread::get_id();
        qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        qWarning("The Wayland connection experienced a fatal error: Broken pipe");
    });
    wayland.join();
    SetDisplayLossEnd(nullptr);
    EXPECT_EQ(s_runs.load(), 1);
    EXPECT_EQ(s_thread, reader);
    EXPECT_TRUE(s_lockThereDuringEnd.load()) << "the end comes first, the locks go after it";
    EXPECT_FALSE(QFile::exists(s_lock));
    held.Remove();
}

// The main window's end for a lost display: the reason is the run's message (unless a
// signal's end gave one before), every job counts as cancelled, and the result file is
// written at once, without the event loop.
TEST(DisplayLoss, TheMainWindowsEndWritesTheResultAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    const QString result = dir.filePath(QStringLiteral("r.txt"));
    const QString lost = GetTranslatedText("IDT_DISPLAYLOST");
    {
        TMainForm form({QStringLiteral("-resultfile"), result, QStringLiteral("-quit")});
        EXPECT_FALSE(TPrintJob::AllJobsCancelled());
        form.EndByDisplayLoss();
        EXPECT_TRUE(TPrintJob::AllJobsCancelled());
        EXPECT_EQ(form.GetFirstStartupMessage(), lost);
        EXPECT_EQ(QString::fromUtf8(tvtest::ReadFileBytes(result)),
                  QStringLiteral("0 Etikette(n) im Batchmodus gedruckt\n0 Kopie(n) pro Etikette gedruckt\n") + lost +
                      QLatin1Char('\n'));
        TPrintJob::CancelAllJobs(false);
    }
    {
        TMainForm form({QStringLiteral("-resultfile"), result, QStringLiteral("-quit")});
        form.EndBySignal(SIGTERM);
        form.EndByDisplayLoss();
        EXPECT_EQ(form.GetFirstStartupMessage(),
                  FormatTranslatedText(QStringLiteral("IDT_TERMINATEDBYSIGNAL"), {QStringLiteral("SIGTERM")}))
            << "the first end's reason stays";
        TPrintJob::CancelAllJobs(false);
    }
}
