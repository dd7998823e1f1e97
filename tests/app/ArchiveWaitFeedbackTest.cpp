// A save waiting for another program's lock on the print history archive, in a window
// program: after a moment a modal note names the archive (as plain text, its control
// characters escaped) and the bound; the event loop keeps running while it waits; the
// note goes when the wait ends; a termination signal ends the wait at once.

#include "MainWindowTestFixture.h"

#include "app/ArchiveWaitFeedback.h"
#include "app/TerminationSignals.h"
#include "core/TranslatedText.h"
#include "data/PrintHistoryArchive.h"
#include "common/WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace {

QProgressDialog* WaitNote()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmArchiveWait") && widget->isVisible())
            return qobject_cast<QProgressDialog*>(widget);
    return nullptr;
}

class ArchiveWaitFeedback : public tvtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Line breaks and an escape in the name: the note must show them escaped.
        m_archive = m_dir.filePath(QStringLiteral("a\nb\x1b[31m.history.xml"));
        Form(3);
        InstallArchiveWaitFeedback();
        TPrintHistoryArchive::SetLockWaitForTests(1500);
        // Another program holds the archive's lock until it is killed.
        m_holder.setProgram(QStringLiteral("flock"));
        m_holder.setArguments({QStringLiteral("-x"), m_archive, QStringLiteral("-c"),
                               QStringLiteral("echo locked; exec sleep 600")});
        m_holder.start();
        ASSERT_TRUE(tvtest::WaitUntil(
            [&] {
                m_holder.waitForReadyRead(50);
                m_said += m_holder.readAllStandardOutput();
                return m_said.contains("locked");
            },
            "the other program to hold the archive's lock"));
    }
    void TearDown() override
    {
        m_holder.kill();
        m_holder.waitForFinished(30000);
        TPrintHistoryArchive::SetWaitHook(nullptr);
        TPrintHistoryArchive::SetLockWaitForTests(-1);
    }

    TPrintHistoryArchive::TOutcome Append(QString& error)
    {
        TPrintHistoryArchive::TAppend append;
        const QByteArray line = "<printhistitem/>\n";
        int given = 0;
        return TPrintHistoryArchive::Append(m_archive, 0600, [&](QByteArray& lines) {
            lines = line;
            return given++ < 1;
        }, append, error);
    }

    QTemporaryDir m_dir;
    QString m_archive;
    QProcess m_holder;
    QByteArray m_said;
};

}  // namespace

TEST_F(ArchiveWaitFeedback, TheNoteNamesTheArchiveWhileTheEventLoopRunsAndGoesAtTheEnd)
{
    QString shown;
    int turns = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++turns;
        if (QProgressDialog* note = WaitNote())
            if (auto* label = note->findChild<QLabel*>())
                shown = label->text();
    });
    watch.start(10);
    QString error;
    EXPECT_EQ(Append(error), TPrintHistoryArchive::TOutcome::Refused) << error.toStdString();
    watch.stop();
    EXPECT_GT(turns, 0) << "the event loop ran during the wait";
    EXPECT_TRUE(shown.contains(QStringLiteral("a\\nb\\x1b[31m.history.xml"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("at most 2 seconds"))) << shown.toStdString();
    EXPECT_EQ(WaitNote(), nullptr) << "the note goes when the wait ends";
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ArchiveWaitFeedback, ATerminationSignalEndsTheWait)
{
    TPrintHistoryArchive::SetLockWaitForTests(600000);  // only the signal can end it
    TTerminationSignals::Install();
    QTimer::singleShot(0, [] {
        // Raised once the wait is under way and has shown its note.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (WaitNote()) {
                poll->stop();
                poll->deleteLater();
                std::raise(SIGTERM);
            }
        });
        poll->start(10);
    });
    QString error;
    EXPECT_EQ(Append(error), TPrintHistoryArchive::TOutcome::Stopped) << error.toStdString();
    EXPECT_EQ(WaitNote(), nullptr);
    EXPECT_EQ(TTerminationSignals::Received(), SIGTERM);
}
