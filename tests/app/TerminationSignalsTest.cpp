// The one handler of the termination signals, inside the test process: a signal is
// noted at once and reported on the event loop, once per signal; the main window's end
// by signal cancels print jobs, asks to terminate and keeps the reason for the result.

#include "app/MainForm.h"
#include "app/TerminationSignals.h"
#include "core/TranslatedText.h"
#include "platform/Registry.h"
#include "printing/PrintJob.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, ASignalIsNotedAtOnceAndReportedOnTheEventLoop)
{
    TTerminationSignals& handler = TTerminationSignals::Install();
    EXPECT_EQ(&handler, &TTerminationSignals::Install()) << "installed once";
    QSignalSpy spy(&handler, &TTerminationSignals::TerminationRequested);
    EXPECT_EQ(TTerminationSignals::Received(), 0);

    ASSERT_EQ(std::raise(SIGHUP), 0);  // would end the test process without the handler
    EXPECT_EQ(TTerminationSignals::Received(), SIGHUP) << "before any event is processed";
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGHUP);

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGTERM);
    EXPECT_EQ(TTerminationSignals::Received(), SIGHUP) << "the first one stays";
    EXPECT_EQ(TTerminationSignals::Name(SIGINT), QStringLiteral("SIGINT"));
}

TEST(TerminationSignals, TheMainWindowEndsOnceCancellingEveryJob)
{
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    TMainForm form({QStringLiteral("-quit")});
    EXPECT_FALSE(TPrintJob::AllJobsCancelled());
    form.EndBySignal(SIGTERM);
    EXPECT_TRUE(form.IsEndingBySignal());
    EXPECT_TRUE(form.IsTerminateRequested());
    EXPECT_TRUE(TPrintJob::AllJobsCancelled());
    const QString reason = FormatTranslatedText(QStringLiteral("IDT_TERMINATEDBYSIGNAL"), {QStringLiteral("SIGTERM")});
    EXPECT_EQ(form.GetFirstStartupMessage(), reason);
    form.EndBySignal(SIGINT);
    EXPECT_EQ(form.GetFirstStartupMessage(), reason) << "the first signal's reason stays";
    TPrintJob::CancelAllJobs(false);
}
