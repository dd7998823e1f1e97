// Why a label file cannot be opened, as the system says it, before anything tries.

#include "document/LabelOpenCheck.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The load error, a line break and the reason, worded by the system for the given error code.
// Building it with strerror keeps the expected text right in whatever language the C library
// answers.
QString CannotRead(int code)
{
    return GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') +
           FormatTranslatedText(QStringLiteral("IDT_LOADREASON_READ"), {QString::fromLocal8Bit(std::strerror(code))});
}

QString NotAFile() { return GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') + GetTranslatedText("IDT_LOADREASON_NOTFILE"); }

}  // namespace

TEST(LabelOpenCheck, EveryFileThatCannotBeOpenedIsRefusedWithTheSystemsReason)
{
    tvtest::TTestServices services;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(tvtest::WriteFileBytes(path("box.tv"), "<labeldata/>"));
    ASSERT_TRUE(QFile::link(path("box.tv"), path("link.tv")));
    // The link points to itself, so following it ends in ELOOP and not in a missing file.
    ASSERT_TRUE(QFile::link(path("loop.tv"), path("loop.tv")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tv")));
    // Reading a FIFO without a writer would wait, so the check has to tell by the kind of file and
    // must not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.tv")).constData(), 0600), 0);
    // An empty message means the file may be opened. The flag is set only where the path leads to
    // nothing, which includes a path that runs through a plain file.
    const struct {
        const char* why;
        QString path;
        QString message;
        bool missing;
    } cases[] = {
        {"a label file opens", path("box.tv"), QString(), false},
        {"so does a link to one", path("link.tv"), QString(), false},
        {"no such file", path("missing.tv"), GetTranslatedText("IDT_FILENOTEXIST"), true},
        {"a file where a folder should be", path("box.tv/x.tv"), GetTranslatedText("IDT_FILENOTEXIST"), true},
        {"a loop of links is no missing file", path("loop.tv"), CannotRead(ELOOP), false},
        {"a folder", path("folder.tv"), NotAFile(), false},
        {"a FIFO would never end its read", path("fifo.tv"), NotAFile(), false},
        {"a device", QStringLiteral("/dev/zero"), NotAFile(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const TLabelOpenRefusal refusal = LabelFileOpenRefusal(c.path);
        EXPECT_EQ(refusal.text, c.message);
        EXPECT_EQ(refusal.missing, c.missing);
    }

    // A folder the user may not enter, looked at by a process that obeys the
    // permission bits (root included).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_TRUE(tvtest::WriteFileBytes(path("locked/box.tv"), "<labeldata/>"));
    // Without the search bit on the folder, looking up the file inside fails with EACCES. That
    // must read as denied and not as missing, since the file does exist.
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0), 0);
    const QString locked = path("locked/box.tv");
    const QString denied = CannotRead(EACCES);
    // The result comes back as a number, 0 for the expected refusal. The folder gets its
    // permissions back afterwards so that the temporary directory can be removed with its
    // contents.
    EXPECT_EQ(tvtest::RunUnprivileged([&] {
                  const TLabelOpenRefusal refusal = LabelFileOpenRefusal(locked);
                  return refusal.text == denied && !refusal.missing ? 0 : 1;
              }),
              0);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0700);
}
