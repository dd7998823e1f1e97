// A display that goes away ends the program inside Qt, without its windows closing:
// the label locks this process holds go with it. The program itself (build/trivanta)
// on an X server of the test's own that the test then kills; and the message hook that
// stands for the end of a Wayland connection, inside the test process.

#include "AppTestFiles.h"
#include "app/DisplayLoss.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "document/LockFile.h"
#include "common/MissingPackage.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>


#include <gtest/gtest.h>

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

}  // namespace

TEST(DisplayLoss, AKilledXServerTakesTheLabelsLockWithIt)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        TV_SKIP_MISSING("Xvfb (package xvfb) is not installed: no X server of the test's own can be started");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString label = dir.filePath(QStringLiteral("box.tv"));
    {
        tvtest::TTestServices services;
        ASSERT_TRUE(tvtest::WriteBoxLabel(label));
    }
    const QByteArray labelBytes = tvtest::ReadFileBytes(label);
    const QString lock = dir.filePath(QStringLiteral("box.lck"));

    QProcess server;
    const QString display = StartXServer(server, xvfb);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start: " << server.readAllStandardError().toStdString();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(TV_TRIVANTA_PATH), {QStringLiteral("-load"), label});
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
