// The label lock file: its name and text, taking, confirming and refusing it, removing
// only one's own, bounded reading, and two processes racing for one lock.
#include "document/LockFile.h"

#include "common/TestUtil.h"
#include "core/CodePages.h"
#include "core/TranslatedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString HeldMessage(const QString& date, const QString& user)
{
    return FormatTranslatedText(QStringLiteral("IDT_FILELOCKED"), {date, user});
}

class LockFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvtest::MakeSharedTempDir();
        ASSERT_FALSE(dir.isEmpty());
        label = dir + "/box.tv";
        lock = dir + "/box.lck";
    }
    void TearDown() override
    {
        ::chmod(Native(dir).constData(), 0777);
        QDir(dir).removeRecursively();
    }
    QString dir, label, lock;
};

}  // namespace

TEST(LockFileName, ExtensionReplacedOrAppended)
{
    const struct {
        const char* label;
        const char* lock;
    } cases[] = {
        {"/l/box.tv", "/l/box.lck"},
        {"/l/box.tvx", "/l/box.lck"},  // a transfer file shares the label's lock
        {"/l/box", "/l/box.lck"},
        {"/l/my.box.tv", "/l/my.box.lck"},  // only the last extension
        {"/l.d/box", "/l.d/box.lck"},       // a dot in a folder name is no extension
    };
    for (const auto& c : cases)
        EXPECT_EQ(LockFileName(c.label), QString::fromUtf8(c.lock)) << c.label;
}

TEST(LockFileText, DateTimeBarAndUserInCp1252)
{
    const QDateTime time(QDate(2024, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(LockFileText(time, QStringLiteral("müller")), QByteArray("07.03.2024 09:05:03|m\xFCller"));
    EXPECT_EQ(LockFileText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "x"), "31.12.2024 23:59:59|x");
    const QString user = LockUserName();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_LE(user.size(), 99);
}

TEST_F(LockFile, TakenConfirmedAndRefusedWithTheHoldersDateAndUser)
{
    TLabelLock first;
    QString message;
    ASSERT_TRUE(first.Take(label, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(first.LockFile(), lock);
    const QByteArray text = tvtest::ReadFileBytes(lock);
    EXPECT_EQ(text, first.OwnText());
    const QRegularExpression form(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\|)")
                                  + QRegularExpression::escape(LockUserName()) + "$");
    EXPECT_TRUE(form.match(QString::fromLatin1(text)).hasMatch()) << text.constData();

    // The same object confirms its own lock; a second one (the same user in another
    // window or program instance) is told who holds it since when.
    EXPECT_TRUE(first.Take(label, message));
    TLabelLock second;
    EXPECT_FALSE(second.Take(label, message));
    const QStringList parts = QString::fromLatin1(text).split('|');
    EXPECT_EQ(message, HeldMessage(parts[0], parts[1]));
    EXPECT_EQ(second.HeldText(), text);
    EXPECT_FALSE(second.Holds());
    EXPECT_EQ(tvtest::ReadFileBytes(lock), text);

    // A label without a name takes no lock.
    TLabelLock unnamed;
    EXPECT_TRUE(unnamed.Take(QString(), message));
    EXPECT_FALSE(unnamed.Holds());
}

TEST_F(LockFile, HeldLocksAreReadBoundedAndSplitAtTheBar)
{
    const struct {
        const char* name;
        QByteArray content;
        const char* date;
        const char* user;
    } cases[] = {
        {"date and user", "01.02.2024 10:00:00|anna", "01.02.2024 10:00:00", "anna"},
        {"no bar: all of it is the date", "just text", "just text", ""},
        {"empty parts are skipped", "|a||b|", "a", "b"},
        {"cp1252 user", "01.02.2024 10:00:00|J\xF6rg", "01.02.2024 10:00:00", "Jörg"},
        {"up to the first zero byte", QByteArray("d|u\0rest|x", 10), "d", "u"},
        {"empty file", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tvtest::WriteFileBytes(lock, c.content));
        TLabelLock taker;
        QString message;
        EXPECT_FALSE(taker.Take(label, message));
        EXPECT_EQ(message, HeldMessage(QString::fromUtf8(c.date), QString::fromUtf8(c.user)));
        EXPECT_EQ(tvtest::ReadFileBytes(lock), c.content);  // a held lock is never overwritten
    }

    // Large content is read only up to the bound.
    ASSERT_TRUE(tvtest::WriteFileBytes(lock, QByteArray(1 << 20, 'd')));
    EXPECT_EQ(ReadLockFileBytes(lock).size(), kMaxLockFileBytes);

    // Special files and links are never read, never followed and never replaced: they
    // count as held, without date or user.
    const QString secret = dir + "/secret.txt";
    ASSERT_TRUE(tvtest::WriteFileBytes(secret, "12.12.2012 12:12:12|secret"));
    QFile::remove(lock);
    ASSERT_EQ(::symlink(Native(secret).constData(), Native(lock).constData()), 0);
    TLabelLock taker;
    QString message;
    EXPECT_FALSE(taker.Take(label, message));
    EXPECT_EQ(message, HeldMessage("", ""));
    EXPECT_TRUE(ReadLockFile(lock).isEmpty());
    EXPECT_EQ(tvtest::ReadFileBytes(secret), "12.12.2012 12:12:12|secret");
    QFile::remove(lock);
    ASSERT_EQ(::mkfifo(Native(lock).constData(), 0600), 0);
    EXPECT_FALSE(taker.Take(label, message));  // a FIFO neither blocks nor is taken
    EXPECT_EQ(message, HeldMessage("", ""));
}

TEST_F(LockFile, OnlyTheLockItWroteIsRemoved)
{
    const QByteArray other = "01.01.2024 08:00:00|other";
    struct Case {
        const char* name;
        // Puts the other user's lock in place through lock (the window's own object).
        std::function<void(TLabelLock& lock, const QString& label, const QString& file)> run;
    };
    const Case cases[] = {
        {"never took a lock (opened read-only)", [](TLabelLock&, const QString&, const QString&) {}},
        {"its Take was refused",
         [](TLabelLock& l, const QString& label, const QString&) {
             QString message;
             l.Take(label, message);
         }},
        {"its lock was taken over meanwhile",
         [&other](TLabelLock& l, const QString& label, const QString& file) {
             QFile::remove(file);
             QString message;
             ASSERT_TRUE(l.Take(label, message));
             QFile::remove(file);
             tvtest::WriteFileBytes(file, other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tvtest::WriteFileBytes(lock, other));
        TLabelLock window;
        c.run(window, label, lock);
        window.Remove();
        EXPECT_EQ(tvtest::ReadFileBytes(lock), other);
    }

    // A lock it wrote and still holds is removed.
    QFile::remove(lock);
    TLabelLock window;
    QString message;
    ASSERT_TRUE(window.Take(label, message));
    window.Remove();
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_FALSE(window.Holds());
}

// The process-wide removal (a display that went away): every lock a label lock of
// this process still holds goes; a lock taken over meanwhile, one released before,
// another user's lock and a lock of an object that is gone stay.
TEST_F(LockFile, TheProcessRemovesOnlyTheLocksItStillHolds)
{
    const QByteArray other = "01.01.2024 08:00:00|other";
    const QString paths[] = {dir + "/held.tv", dir + "/taken.tv", dir + "/released.tv", dir + "/foreign.tv",
                             dir + "/gone.tv"};
    const QString locks[] = {dir + "/held.lck", dir + "/taken.lck", dir + "/released.lck", dir + "/foreign.lck",
                             dir + "/gone.lck"};
    TLabelLock held, taken, released;
    QString message;
    ASSERT_TRUE(held.Take(paths[0], message));
    ASSERT_TRUE(taken.Take(paths[1], message));
    ASSERT_TRUE(QFile::remove(locks[1]));
    ASSERT_TRUE(tvtest::WriteFileBytes(locks[1], other));
    ASSERT_TRUE(released.Take(paths[2], message));
    released.Remove();
    ASSERT_TRUE(tvtest::WriteFileBytes(locks[2], other));  // another user's since
    ASSERT_TRUE(tvtest::WriteFileBytes(locks[3], other));
    {
        TLabelLock gone;
        ASSERT_TRUE(gone.Take(paths[4], message));
    }

    RemoveProcessLocks();
    EXPECT_FALSE(QFileInfo::exists(locks[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(tvtest::ReadFileBytes(locks[i]), other) << locks[i].toStdString();
    EXPECT_TRUE(QFileInfo::exists(locks[4])) << "an object that is gone no longer speaks for its lock";

    // Done once: a lock taken afterwards is listed again.
    ASSERT_TRUE(held.Take(paths[0], message));
    RemoveProcessLocks();
    EXPECT_FALSE(QFileInfo::exists(locks[0]));
}

TEST_F(LockFile, ReleasingRemovesOnlyTheLockThatWasShown)
{
    ASSERT_TRUE(tvtest::WriteFileBytes(lock, "01.01.2024 08:00:00|other"));
    TLabelLock window;
    QString message;
    ASSERT_FALSE(window.Take(label, message));
    // Meanwhile the holder took the lock anew: the user agreed to release the old one.
    ASSERT_TRUE(tvtest::WriteFileBytes(lock, "01.01.2024 09:00:00|other"));
    EXPECT_FALSE(window.RemoveHeld());
    EXPECT_EQ(tvtest::ReadFileBytes(lock), "01.01.2024 09:00:00|other");

    ASSERT_FALSE(window.Take(label, message));
    EXPECT_TRUE(window.RemoveHeld());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_TRUE(window.Take(label, message));
    EXPECT_EQ(tvtest::ReadFileBytes(lock), window.OwnText());
}

TEST_F(LockFile, UnwritableLocksAskToOpenWithoutOne)
{
    // A read-only folder: no lock file is made, and the user is asked.
    const QString sealed = dir + "/sealed";
    const int code = tvtest::RunUnprivileged([&]() -> int {
        QDir().mkpath(sealed);
        ::chmod(Native(sealed).constData(), 0555);
        TLabelLock window;
        QString message;
        if (window.Take(sealed + "/box.tv", message))
            return 1;
        if (message != GetTranslatedText("IDT_CANTLOCKFILE") || window.Holds())
            return 2;
        window.Remove();
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(QDir(sealed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A write cut short (here by a file size limit) leaves no half-written lock behind.
    const int cut = tvtest::RunUnprivileged([&]() -> int {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{5, 5};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TLabelLock window;
        QString message;
        if (window.Take(label, message))
            return 1;
        return message == GetTranslatedText("IDT_CANTLOCKFILE") ? 0 : 2;
    });
    EXPECT_EQ(cut, 0);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// Many rounds of two processes taking one lock at the same moment: exactly one wins
// each round, and the lock holds the winner's text.
TEST_F(LockFile, OfTwoRacingProcessesExactlyOneWins)
{
    constexpr int kRounds = 100;
    // What every child would set up on its own (time zone, user, texts) is made once.
    LockFileText(QDateTime::currentDateTime(), LockUserName());
    GetTranslatedText("IDT_FILELOCKED");
    int failures = 0;
    for (int round = 0; round < kRounds && failures == 0; ++round) {
        QFile::remove(lock);
        int results[2];
        ASSERT_EQ(::pipe(results), 0);
        tvtest::THeldChildren children(2, [&](int) {
            ::close(results[0]);
            TLabelLock mine;
            QString message;
            const bool won = mine.Take(label, message);
            // One report, written in one go: a flag and the text written.
            const QByteArray report = (won ? "W" : "L") + mine.OwnText() + '\n';
            (void)::write(results[1], report.constData(), size_t(report.size()));
            return 0;
        });
        ::close(results[1]);
        ASSERT_TRUE(children.Release());
        QByteArray reports;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(results[0], buffer, sizeof buffer)) > 0)
            reports.append(buffer, n);
        ::close(results[0]);
        children.Wait();
        const QList<QByteArray> lines = reports.trimmed().split('\n');
        int winners = 0;
        QByteArray winnerText;
        for (const QByteArray& line : lines) {
            if (line.startsWith('W')) {
                ++winners;
                winnerText = line.mid(1);
            }
        }
        if (lines.size() != 2 || winners != 1 || tvtest::ReadFileBytes(lock) != winnerText) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << reports.constData();
        }
    }
}
