/*
 * Repeats the running test in a fresh user and network namespace by starting the test program
 * again under unshare, filtered to that one test. An environment variable tells the child where it
 * is, so there the same call brings up loopback and lets the test body run. The parent only waits
 * and takes over the result.
 */
#include "NetNamespace.h"

#include "SimPrintServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Tells the re-executed child that it runs inside the namespace.
const char* const kNamespaceEnv = "TV_TEST_IN_NETNS";

}  // namespace

// True means go on with the body. False means return: with a skipReason the test could not run,
// without one its result is already reported.
bool tvtest::RunInOwnNetworkNamespace(QString& skipReason)
{
    if (qEnvironmentVariableIsSet(kNamespaceEnv)) {
        const bool up = BringUpLoopback();
        EXPECT_TRUE(up) << "loopback of the namespace not brought up";
        return up;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                                     QLatin1String(info->name()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kNamespaceEnv), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                            QStringLiteral("--net"), QCoreApplication::applicationFilePath(), filter});
    if (!child.waitForStarted(10000)) {
        skipReason = QStringLiteral("no network namespace: unshare could not be started");
        return false;
    }
    EXPECT_TRUE(child.waitForFinished(120000)) << "test in the namespace did not end";
    const QByteArray output = child.readAll();
    // No RUN line from the test framework means unshare was refused before any test began, which
    // is a reason to skip and not a failure.
    if (!output.contains("[ RUN      ]")) {
        skipReason = QStringLiteral("no network namespace: ") + QString::fromLocal8Bit(output.trimmed());
        return false;
    }
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    return false;
}

