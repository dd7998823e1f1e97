// The label window's file: opening with the lock question, saving, saving under another
// name, the question before closing, and which lock files a window removes.
#include <gtest/gtest.h>

#include "common/MessageCapture.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "document/LockFile.h"
#include "gui/document/MDIChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

// Tests drive a label window through loading, saving and closing on real files in a temporary
// folder, and read the lock file beside each label to see who holds it. A lock text is a time and
// a user joined by a bar, and the constant below plays a lock held by another user. The services
// double scripts the file name questions and records calls, while the message capture answers
// message boxes and keeps their texts. Windows live in inner scopes in many tests, because leaving
// the scope is what releases a lock.
const QByteArray kOtherLock = "01.02.2020 10:11:12|someone";

// The chmod calls take bytes, not a QString. The returned array is a temporary, so its constData()
// may be used only within the same full expression, as the calls here do.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

using Answering = tvtest::TMessageCapture;

// Gives each test a fresh folder with one valid, unlocked label. The label is box.tv and its lock
// is box.lck, the same base name with another ending.
class LabelWindowFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvtest::MakeSharedTempDir();
        // Stops here on failure, since an empty folder name would turn the label path into /box.tv
        // at the root of the file system.
        ASSERT_FALSE(dir.isEmpty());
        label = dir + QStringLiteral("/box.tv");
        lock = dir + QStringLiteral("/box.lck");
        WriteLabel(label);
    }
    void TearDown() override
    {
        ::chmod(Native(dir).constData(), 0777);
        // Deleting entries needs write permission on the folder, which is why its mode is opened
        // up first.
        QDir(dir).removeRecursively();
    }
    // A valid label file (a new label, saved).
    static void WriteLabel(const QString& path)
    {
        TEtikette doc;
        // A fatal assertion leaves only the function it stands in, which must return void; the
        // caller carries on, with the failure recorded.
        ASSERT_TRUE(doc.SaveToFile(path));
    }
    // Despite the name this is the end of the lock text: the bar and the current user. Tests
    // compare it with endsWith because the time in front varies.
    static QByteArray OwnLockTextPrefix() { return QByteArray("|") + LockUserName().toLatin1(); }

    tvtest::TTestServices services;
    QString dir, label, lock;
};

}  // namespace

TEST_F(LabelWindowFile, OpeningTakesTheLockAndClosingRemovesIt)
{
    Answering answers(mrOk);
    {
        TMDIChild window;
        // Starts at a value the test does not expect, so the 0 below shows that Load wrote the
        // result on success too.
        std::uint8_t result = 99;
        ASSERT_TRUE(window.Load(label, false, false, result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(window.GetFileName(), label);
        EXPECT_EQ(window.GetCaption(), QStringLiteral("box.tv"));
        EXPECT_TRUE(tvtest::ReadFileBytes(lock).endsWith(OwnLockTextPrefix()));
        EXPECT_TRUE(services.Calls().contains(QStringLiteral("SetToolSyncChecked 0")));
        EXPECT_FALSE(window.GetEtikette().IsModified());
        EXPECT_TRUE(answers.texts.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(lock));
}

TEST_F(LabelWindowFile, RelativeNamesBecomeAbsolute)
{
    // The working folder belongs to the whole process. It is put back before the first check on
    // the load, so that a failing assertion cannot leave later tests inside a folder that is about
    // to be deleted.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    TMDIChild window;
    std::uint8_t result = 0;
    const bool loaded = window.Load(QStringLiteral("box.tv"), false, true, result);
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(window.GetFileName(), label);
}

TEST_F(LabelWindowFile, FailuresGiveTheirResultCodes)
{
    Answering answers(mrOk);
    // No name and the question cancelled: 1.
    {
        TMDIChild window;
        std::uint8_t result = 0;
        EXPECT_FALSE(window.Load(QString(), false, false, result));
        EXPECT_EQ(result, 1);
        // Exactly one question was asked, so the empty name led to the file dialog and its
        // cancelled answer gave result 1.
        EXPECT_EQ(services.Calls(QStringLiteral("AskLabelFileToOpen")).size(), 1);
    }
    // The question's answer is opened.
    {
        // The first answer serves the open question and the second the save question. Both are
        // emptied again below, which puts the cancelled state back.
        services.SetFileAnswers(label, QString());
        TMDIChild window;
        std::uint8_t result = 0;
        EXPECT_TRUE(window.Load(QString(), false, true, result));
        EXPECT_EQ(window.GetFileName(), label);
        services.SetFileAnswers(QString(), QString());
    }
    // A damaged label: 6, the load error shown with why, the lock taken for it removed.
    const QString damaged = dir + QStringLiteral("/damaged.tv");
    ASSERT_TRUE(tvtest::WriteFileBytes(damaged, "not a label"));
    {
        TMDIChild window;
        std::uint8_t result = 0;
        EXPECT_FALSE(window.Load(damaged, false, false, result));
        EXPECT_EQ(result, 6);
        // Compares the whole list, which has been collecting since the start of the test, so it
        // also shows that the cancelled and the successful load put up no message.
        EXPECT_EQ(answers.texts, QStringList{GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') +
                                             GetTranslatedText("IDT_LOADREASON_EMPTY")});
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/damaged.lck")));
    }
}

// When quiet, the second argument of Load decides about a held label: false refuses with result 2
// and leaves the lock as it was, true takes the lock over. The scripted Yes must never be used.
TEST_F(LabelWindowFile, QuietOpenOfAHeldLabelFollowsForce)
{
    services.SetQuiet(true);
    Answering answers(mrYes);
    ASSERT_TRUE(tvtest::WriteFileBytes(lock, kOtherLock));
    {
        TMDIChild window;
        std::uint8_t result = 0;
        // Nobody was asked: the log names who holds the label and since when.
        const QString trace = tvtest::CaptureTrace(2, [&] {
            // Sets quiet on whichever services object is current while the trace is captured, not
            // on the fixture's member by name.
            static_cast<tvtest::TTestServices*>(Services())->SetQuiet(true);
            EXPECT_FALSE(window.Load(label, false, false, result));
        });
        EXPECT_TRUE(trace.contains(QStringLiteral("01.02.2020 10:11:12"))) << trace.toStdString();
        EXPECT_TRUE(trace.contains(QStringLiteral("someone"))) << trace.toStdString();
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(window.GetFileName().isEmpty());
        EXPECT_EQ(tvtest::ReadFileBytes(lock), kOtherLock);
    }
    // Checked again after the window is gone: a window that was refused the label must not remove
    // the holder's lock on its way out either.
    EXPECT_EQ(tvtest::ReadFileBytes(lock), kOtherLock);
    {
        TMDIChild window;
        std::uint8_t result = 0;
        // A load across midnight stamps either day.
        const QDate before = QDate::currentDate();
        EXPECT_TRUE(window.Load(label, true, false, result));
        const QDate after = QDate::currentDate();
        EXPECT_EQ(result, 0);
        // The lock now holds this program's time and user.
        const QByteArray now = tvtest::ReadFileBytes(lock);
        EXPECT_TRUE(now.endsWith(OwnLockTextPrefix())) << now.toStdString();
        const auto stamped = [&](const QDate& day) {
            return now.startsWith(day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
        };
        EXPECT_TRUE(stamped(before) || stamped(after)) << now.toStdString();
    }
    EXPECT_TRUE(answers.texts.isEmpty());
    // Once taken over, the lock counts as the window's own and goes away with it.
    EXPECT_FALSE(QFile::exists(lock));
}

TEST_F(LabelWindowFile, HeldLabelIsAskedAboutWithNoAsDefault)
{
    ASSERT_TRUE(tvtest::WriteFileBytes(lock, kOtherLock));
    {
        Answering answers(mrNo);
        TMDIChild window;
        std::uint8_t result = 0;
        // Passing true as the second argument does not skip the question when the program is not
        // quiet; the answer No still refuses the load with result 2.
        EXPECT_FALSE(window.Load(label, true, false, result));
        EXPECT_EQ(result, 2);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0], FormatTranslatedText(QStringLiteral("IDT_FILELOCKED"),
                                                         {QStringLiteral("01.02.2020 10:11:12"), QStringLiteral("someone")}));
        EXPECT_EQ(answers.icons[0], TMsgIcon::Warning);
        // The second button of a Yes/No box is No, so pressing Enter by reflex does not take the
        // label from its holder.
        EXPECT_EQ(answers.buttons[0], mbYesNo | mbDefaultButton2);
    }
    EXPECT_EQ(tvtest::ReadFileBytes(lock), kOtherLock);
    {
        Answering answers(mrYes);
        TMDIChild window;
        std::uint8_t result = 0;
        // The other way round, Yes takes the lock over even though the second argument is false.
        EXPECT_TRUE(window.Load(label, false, false, result));
        EXPECT_TRUE(tvtest::ReadFileBytes(lock).endsWith(OwnLockTextPrefix()));
    }
}

TEST_F(LabelWindowFile, AnotherUsersLockOutlivesTheWindow)
{
    Answering answers(mrYes);
    // One way in which a window ends up beside a lock that is not its own. The loop closes the
    // window afterwards and expects the other user's lock to be unchanged.
    struct Case {
        const char* name;
        // Runs the window's part; the other user's lock is on lockFile when it returns.
        std::function<void(TMDIChild& window, QString& lockFile)> run;
    };
    const Case cases[] = {
        {"opened read-only",
         [this](TMDIChild& window, QString& lockFile) {
             lockFile = lock;
             tvtest::WriteFileBytes(lock, kOtherLock);
             std::uint8_t result = 0;
             // With true as the third argument the held label opens and its lock stays untouched,
             // although a question would have been answered with Yes.
             EXPECT_TRUE(window.Load(label, false, true, result));
             window.SetReadOnly(true);
         }},
        {"save-as whose new lock was refused",
         [this](TMDIChild& window, QString& lockFile) {
             lockFile = dir + QStringLiteral("/other.lck");
             tvtest::WriteFileBytes(lockFile, kOtherLock);
             std::uint8_t result = 0;
             EXPECT_TRUE(window.Load(label, false, false, result));
             // The save succeeds even though the new name is locked by someone else; the window
             // just holds no lock there.
             EXPECT_TRUE(window.SaveAs(dir + QStringLiteral("/other.tv")));
             // Its own lock on the old name went with the move.
             EXPECT_FALSE(QFile::exists(lock));
         }},
        {"lock taken over meanwhile",
         [this](TMDIChild& window, QString& lockFile) {
             lockFile = lock;
             std::uint8_t result = 0;
             EXPECT_TRUE(window.Load(label, false, false, result));
             // The window did take this lock, but the file now has another user's text. Removing
             // it merely because the window once made it would fail this case.
             QFile::remove(lock);
             tvtest::WriteFileBytes(lock, kOtherLock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString lockFile;
        {
            TMDIChild window;
            c.run(window, lockFile);
            // Closing and then destroying the window are two chances to remove the lock, so the
            // file is read only after both.
            EXPECT_TRUE(window.close());
        }
        EXPECT_EQ(tvtest::ReadFileBytes(lockFile), kOtherLock);
        // Clears both names, so that the next case starts with an unlocked label.
        QFile::remove(lockFile);
        QFile::remove(lock);
    }
}

// Runs without privileges because root may write to a folder whatever its mode says. The callback
// reports through its return value: 100 to 102 mean the preparation failed, smaller values are
// bits for the checks that failed.
TEST_F(LabelWindowFile, WindowOpenedWithoutALockRemovesNone)
{
    // In a folder the user cannot write to no lock can be made; the label opens without
    // one. A lock that appears later belongs to someone else.
    const int status = tvtest::RunUnprivileged([this]() -> int {
        // The folder is created inside the callback so that the unprivileged user owns it and may
        // change its mode.
        const QString folder = dir + QStringLiteral("/mine");
        if (!QDir().mkpath(folder))
            return 100;
        const QString own = folder + QStringLiteral("/box.tv");
        {
            TEtikette doc;
            if (!doc.SaveToFile(own))
                return 101;
        }
        ::chmod(Native(folder).constData(), 0555);
        Answering answers(mrYes);
        int code = 0;
        {
            TMDIChild window;
            std::uint8_t result = 0;
            if (!window.Load(own, false, false, result))
                return 102;
            if (answers.texts != QStringList{GetTranslatedText("IDT_CANTLOCKFILE")})
                code |= 2;
            ::chmod(Native(folder).constData(), 0755);
            // The folder is writable again by now, so a window that tried to remove this lock
            // would succeed and be caught. With the folder still closed the check would prove
            // nothing.
            tvtest::WriteFileBytes(folder + QStringLiteral("/box.lck"), kOtherLock);
        }
        if (tvtest::ReadFileBytes(folder + QStringLiteral("/box.lck")) != kOtherLock)
            code |= 4;
        return code;
    });
    EXPECT_EQ(status, 0);
}

// A failed save under another name must leave the window as it was, both with a lock and opened
// read-only. Each check has its own bit, so a status of 20 is 4 + 16: name or caption changed, and
// the lock changed too. The bits gather over both passes.
TEST_F(LabelWindowFile, FailedSaveAsKeepsLockFlagNameAndCaption)
{
    const int status = tvtest::RunUnprivileged([this]() -> int {
        const QString folder = dir + QStringLiteral("/mine");
        const QString readOnly = dir + QStringLiteral("/closed");
        if (!QDir().mkpath(folder) || !QDir().mkpath(readOnly))
            return 100;
        ::chmod(Native(readOnly).constData(), 0555);
        const QString own = folder + QStringLiteral("/box.tv");
        {
            TEtikette doc;
            if (!doc.SaveToFile(own))
                return 101;
        }
        Answering answers(mrOk);
        int code = 0;
        for (const bool asReadOnly : {false, true}) {
            TMDIChild window;
            std::uint8_t result = 0;
            if (!window.Load(own, false, asReadOnly, result))
                return 102;
            window.SetReadOnly(asReadOnly);
            const QByteArray lockBefore = tvtest::ReadFileBytes(folder + QStringLiteral("/box.lck"));
            const QString target = readOnly + QStringLiteral("/new.tv");
            if (window.SaveAs(target))
                code |= 2;
            if (window.GetFileName() != own || window.GetCaption() != QStringLiteral("box.tv"))
                code |= 4;
            if (window.GetEtikette().IsReadOnly() != asReadOnly)
                code |= 8;
            // In the writable pass the lock must also have had a text before the save, otherwise
            // comparing empty with empty would pass without any lock.
            if (tvtest::ReadFileBytes(folder + QStringLiteral("/box.lck")) != lockBefore ||
                (!asReadOnly && lockBefore.isEmpty()))
                code |= 16;
            // For an empty list the index is -1 and value() gives an empty string, so a missing
            // message sets the bit instead of reading out of range.
            if (answers.texts.value(answers.texts.size() - 1) !=
                FormatTranslatedText(QStringLiteral("IDT_SAVEERRORDIRPROTFN"), {target}))
                code |= 32;
        }
        return code;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(LabelWindowFile, SavingUnderTheWindowsNameOrAnother)
{
    Answering answers(mrOk);
    TMDIChild window;
    std::uint8_t result = 0;
    ASSERT_TRUE(window.Load(label, false, false, result));
    // Pushing an undo step is what marks the label as modified, which shows as the star in the
    // caption.
    window.GetEtikette().PushUndo();
    ASSERT_EQ(window.GetCaption(), QStringLiteral("box.tv*"));
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(window.GetCaption(), QStringLiteral("box.tv"));
    EXPECT_FALSE(window.GetEtikette().IsModified());

    // A read-only label is not saved, not even under its own name by save-as.
    window.SetReadOnly(true);
    window.GetEtikette().PushUndo();
    // The label has been modified again, so there is something to write; equal bytes afterwards
    // show that both refused saves left the file alone.
    const QByteArray before = tvtest::ReadFileBytes(label);
    EXPECT_FALSE(window.Save());
    EXPECT_FALSE(window.SaveAs(label));
    EXPECT_TRUE(window.GetEtikette().IsReadOnly());
    EXPECT_EQ(tvtest::ReadFileBytes(label), before);

    // Under another name it is saved, no longer read-only, and locked there.
    const QString copy = dir + QStringLiteral("/copy.tv");
    ASSERT_TRUE(window.SaveAs(copy));
    EXPECT_EQ(window.GetFileName(), copy);
    EXPECT_EQ(window.GetCaption(), QStringLiteral("copy.tv"));
    EXPECT_FALSE(window.GetEtikette().IsReadOnly());
    EXPECT_TRUE(tvtest::ReadFileBytes(dir + QStringLiteral("/copy.lck")).endsWith(OwnLockTextPrefix()));
    // Neither the refusals nor the successful saves put up a message.
    EXPECT_TRUE(answers.texts.isEmpty());
}

TEST_F(LabelWindowFile, NewLabelAsksForANameUnlessAutomation)
{
    Answering answers(mrOk);
    const QString target = dir + QStringLiteral("/fresh.tv");
    {
        TMDIChild window;
        services.SetAutomation(true);
        // Under automation a label without a name is not saved and nobody is asked, so the list of
        // questions stays empty.
        EXPECT_FALSE(window.Save());
        EXPECT_TRUE(services.Calls(QStringLiteral("AskLabelFileToSave")).isEmpty());
        services.SetAutomation(false);
        EXPECT_FALSE(window.Save());  // the question was cancelled
        EXPECT_EQ(services.Calls(QStringLiteral("AskLabelFileToSave")).size(), 1);
        services.SetFileAnswers(QString(), target);
        EXPECT_TRUE(window.Save());
        EXPECT_EQ(window.GetFileName(), target);
        // A window that gets its first name by saving takes the lock for that name as well, and
        // gives it up when destroyed.
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/fresh.lck")));
    }
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/fresh.lck")));
}

TEST_F(LabelWindowFile, CloseAsksOnlyAboutModifiedLabels)
{
    // One row per reason to ask or not. For example, "quiet" is modified and still closes unasked,
    // while "cancel" is asked and stays open.
    struct Case {
        const char* name;
        bool modified;
        bool readOnly;
        bool quiet;
        int answer;
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        {"unmodified", false, false, false, mrYes, false, true},
        {"read-only", true, true, false, mrYes, false, true},
        {"quiet", true, false, true, mrYes, false, true},
        {"no", true, false, false, mrNo, true, true},
        {"cancel", true, false, false, mrCancel, true, false},
        {"yes saves", true, false, false, mrYes, true, true},
    };
    for (const Case& c : cases) {
        // Made anew for each row and before the load, so the count below covers messages from
        // loading as well as from closing.
        Answering answers(c.answer);
        services.SetQuiet(c.quiet);
        TMDIChild window;
        std::uint8_t result = 0;
        ASSERT_TRUE(window.Load(label, false, false, result)) << c.name;
        window.SetReadOnly(c.readOnly);
        if (c.modified)
            window.GetEtikette().PushUndo();
        // Asks only whether the window may close; it is destroyed at the end of each pass even
        // when the answer is no, which frees the label for the next row.
        EXPECT_EQ(window.FormCloseQuery(), c.closes) << c.name;
        EXPECT_EQ(answers.texts.size(), c.asked ? 1 : 0) << c.name;
        if (c.asked) {
            EXPECT_EQ(answers.texts[0], FormatTranslatedText(QStringLiteral("IDT_SAVEQUERY"), {QStringLiteral("box.tv")}))
                << c.name;
            EXPECT_EQ(answers.buttons[0], mbYesNoCancel) << c.name;
        }
        // Yes must really have saved, which shows in the cleared modified mark. Rows that were
        // never asked also carry Yes as their answer, hence the second condition.
        if (c.answer == mrYes && c.asked) {
            EXPECT_FALSE(window.GetEtikette().IsModified()) << c.name;
        }
    }
    services.SetQuiet(false);
}
