// Saving a file so that a failure never loses the file it replaces. Permission cases
// run in an unprivileged child, since root passes every permission check.
#include "platform/FileUtil.h"

#include "common/TestUtil.h"
#include "core/SaveAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tvfile::TSaveStatus;

namespace {

const QByteArray kOld = "old content of the file";
const QByteArray kNew = QByteArray(64 * 1024, 'n');

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool MakeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    return tvtest::WriteFileBytes(path, bytes) && ::chmod(Native(path).constData(), mode) == 0;
}

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Removes a test folder that may hold read-only folders.
void RemoveTree(const QString& dir)
{
    ::chmod(Native(dir).constData(), 0777);
    QDirIterator it(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(Native(it.next()).constData(), 0777);
    QDir(dir).removeRecursively();
}

// A child that sets a file size limit must see a write error, not die of the signal.
void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvtest::MakeSharedTempDir();
        ASSERT_FALSE(dir.isEmpty());
    }
    void TearDown() override { RemoveTree(dir); }
    QString dir;
};

}  // namespace

TEST_F(SafeSave, FailedSavesLoseNothing)
{
    struct Case {
        const char* name;
        // In the child, inside its own folder: makes what the case needs and returns the
        // path to save to. "old.tv" is the file whose bytes and mode must stay.
        std::function<QString(const QString& folder)> setup;
        const char* key;
        QStringList listing;  // the folder afterwards: nothing added, nothing lost
        int oldMode;          // of "old.tv"; 0 when the case has none
    };
    const Case cases[] = {
        {"new file in a read-only folder",
         [](const QString& f) {
             ::chmod(Native(f).constData(), 0555);
             return f + "/new.tv";
         },
         "IDT_SAVEERRORDIRPROTFN", {}, 0},
        {"read-only file",
         [](const QString& f) {
             MakeFile(f + "/old.tv", kOld, 0444);
             return f + "/old.tv";
         },
         "IDT_SAVEERRORFILEPROTFN", {"old.tv"}, 0444},
        {"size limit below the new size, writable folder",
         [](const QString& f) {
             MakeFile(f + "/old.tv", kOld, 0640);
             LimitFileSize(4096);
             return f + "/old.tv";
         },
         "IDT_SAVEERRORFN", {"old.tv"}, 0640},
        {"size limit below the new size, in place in a read-only folder",
         [](const QString& f) {
             MakeFile(f + "/old.tv", kOld, 0640);
             ::chmod(Native(f).constData(), 0555);
             LimitFileSize(4096);
             return f + "/old.tv";
         },
         "IDT_SAVEERRORFN", {"old.tv"}, 0640},
        {"a FIFO",
         [](const QString& f) {
             ::mkfifo(Native(f + "/pipe.tv").constData(), 0600);
             return f + "/pipe.tv";
         },
         "IDT_SAVEERRORFN", {"pipe.tv"}, 0},
        {"a folder",
         [](const QString& f) {
             QDir().mkpath(f + "/sub.tv");
             return f + "/sub.tv";
         },
         "IDT_SAVEERRORFN", {"sub.tv"}, 0},
        {"a dangling link of the user's own",
         [](const QString& f) {
             ::symlink("nowhere.tv", Native(f + "/link.tv").constData());
             return f + "/link.tv";
         },
         "IDT_SAVEERRORFN", {"link.tv"}, 0},
        {"a folder that does not exist",
         [](const QString& f) { return f + "/missing/new.tv"; },
         "IDT_SAVEERRORDIRMISSINGFN", {}, 0},
        {"a path through a file",
         [](const QString& f) {
             MakeFile(f + "/old.tv", kOld, 0640);
             return f + "/old.tv/new.tv";
         },
         "IDT_SAVEERRORDIRMISSINGFN", {"old.tv"}, 0640},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir + QStringLiteral("/case%1").arg(index++);
        const int status = tvtest::RunUnprivileged([&]() -> int {
            if (!QDir().mkpath(folder))
                return 100;
            const QString target = c.setup(folder);
            return int(tvfile::SaveFileSafely(target, kNew, tvfile::kDocumentFileMode));
        });
        ASSERT_GE(status, 0);
        EXPECT_EQ(SaveErrorKey(TSaveStatus(status)), QLatin1String(c.key));
        EXPECT_EQ(Listing(folder), c.listing);
        if (c.oldMode != 0) {
            EXPECT_EQ(tvtest::ReadFileBytes(folder + "/old.tv"), kOld);
            EXPECT_EQ(ModeOf(folder + "/old.tv"), c.oldMode);
        }
    }
    // Special files stay what they were.
    struct stat st {};
    ASSERT_EQ(::lstat(Native(dir + "/case4/pipe.tv").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(Native(dir + "/case6/link.tv").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(SafeSave, ReplacesTheFileKeepingItsModeAndLeavesNoTemporaryFile)
{
    const int code = tvtest::RunUnprivileged([&]() -> int {
        const QString path = dir + "/label.tv";
        if (!MakeFile(path, kOld, 0640))
            return 10;
        if (tvfile::SaveFileSafely(path, kNew, tvfile::kDocumentFileMode) != TSaveStatus::Saved)
            return 11;
        if (tvtest::ReadFileBytes(path) != kNew || ModeOf(path) != 0640)
            return 12;
        // Shorter content replaces the longer whole.
        if (tvfile::SaveFileSafely(path, "x", tvfile::kDocumentFileMode) != TSaveStatus::Saved)
            return 13;
        return tvtest::ReadFileBytes(path) == "x" ? 0 : 14;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Listing(dir), QStringList{"label.tv"});
}

TEST_F(SafeSave, NewFilesTakeTheirModeLessTheUmask)
{
    struct Case {
        unsigned mode;
        mode_t umask;
        int expected;
    };
    const Case cases[] = {
        {tvfile::kDocumentFileMode, 022, 0644},
        {tvfile::kDocumentFileMode, 027, 0640},
        {tvfile::kPrivateFileMode, 022, 0600},
        {tvfile::kPrivateFileMode, 0, 0600},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString path = dir + QStringLiteral("/new%1.tv").arg(index++);
        const int code = tvtest::RunUnprivileged([&]() -> int {
            ::umask(c.umask);
            return int(tvfile::SaveFileSafely(path, kNew, c.mode));
        });
        EXPECT_EQ(code, int(TSaveStatus::Saved));
        EXPECT_EQ(ModeOf(path), c.expected) << path.toStdString();
        EXPECT_EQ(tvtest::ReadFileBytes(path), kNew);
    }
}

TEST_F(SafeSave, InPlaceInAReadOnlyFolder)
{
    const QString folder = dir + "/sealed";
    const int code = tvtest::RunUnprivileged([&]() -> int {
        QDir().mkpath(folder);
        const QString path = folder + "/label.tv";
        if (!MakeFile(path, kNew, 0660))
            return 10;
        struct stat before {};
        ::stat(Native(path).constData(), &before);
        ::chmod(Native(folder).constData(), 0555);
        // Shorter than the old content: the rest is cut off.
        if (tvfile::SaveFileSafely(path, kOld, tvfile::kDocumentFileMode) != TSaveStatus::Saved)
            return 11;
        struct stat after {};
        ::stat(Native(path).constData(), &after);
        if (after.st_ino != before.st_ino || ModeOf(path) != 0660)
            return 12;
        if (tvtest::ReadFileBytes(path) != kOld)
            return 13;
        if (tvfile::SaveFileSafely(path, kNew, tvfile::kDocumentFileMode) != TSaveStatus::Saved)
            return 14;
        return tvtest::ReadFileBytes(path) == kNew ? 0 : 15;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Listing(folder), QStringList{"label.tv"});
}

TEST_F(SafeSave, OwnLinksAreSavedThroughAndStayLinks)
{
    const int code = tvtest::RunUnprivileged([&]() -> int {
        QDir().mkpath(dir + "/real");
        const QString file = dir + "/real/label.tv";
        if (!MakeFile(file, kOld, 0640))
            return 10;
        // A chain: a relative link to an absolute link to the file.
        ::symlink(Native(file).constData(), Native(dir + "/abs.tv").constData());
        ::symlink("abs.tv", Native(dir + "/rel.tv").constData());
        if (tvfile::SaveFileSafely(dir + "/rel.tv", kNew, tvfile::kDocumentFileMode) != TSaveStatus::Saved)
            return 11;
        if (tvtest::ReadFileBytes(file) != kNew || ModeOf(file) != 0640)
            return 12;
        if (!QFileInfo(dir + "/rel.tv").isSymLink() || !QFileInfo(dir + "/abs.tv").isSymLink())
            return 13;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Listing(dir), (QStringList{"abs.tv", "real", "rel.tv"}));
    EXPECT_EQ(Listing(dir + "/real"), QStringList{"label.tv"});
}

TEST_F(SafeSave, LinksOfAnotherUserInAStickyFolderAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a link owned by another user";
    // A shared sticky folder of root's; another user (uid 4242) planted a link there
    // that points at a file the saving user may write.
    const QString sticky = dir + "/shared";
    ASSERT_TRUE(QDir().mkpath(sticky));
    ::chmod(Native(sticky).constData(), 01777);
    const QString victim = dir + "/victim.tv";
    ASSERT_TRUE(MakeFile(victim, kOld, 0666));
    const QString link = sticky + "/label.tv";
    ASSERT_EQ(::symlink(Native(victim).constData(), Native(link).constData()), 0);
    ASSERT_EQ(::lchown(Native(link).constData(), 4242, 4242), 0);

    const int status = tvtest::RunUnprivileged(
        [&]() -> int { return int(tvfile::SaveFileSafely(link, kNew, tvfile::kDocumentFileMode)); });
    EXPECT_EQ(SaveErrorKey(TSaveStatus(status)), QLatin1String("IDT_SAVEERRORFN"));
    EXPECT_EQ(tvtest::ReadFileBytes(victim), kOld);
    EXPECT_EQ(Listing(sticky), QStringList{"label.tv"});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(SafeSave, TheOldOwnerAndGroupStay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of another user";
    // Root saving another user's file: the replacement gets that user back.
    const QString path = dir + "/theirs.tv";
    ASSERT_TRUE(MakeFile(path, kOld, 0640));
    ASSERT_EQ(::chown(Native(path).constData(), 65534, 65534), 0);
    EXPECT_EQ(tvfile::SaveFileSafely(path, kNew, tvfile::kDocumentFileMode), TSaveStatus::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(Native(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A user who may write a file of root's but not give a new file root as owner:
    // the file is rewritten in place and stays root's.
    const QString shared = dir + "/rootfile.tv";
    ASSERT_TRUE(MakeFile(shared, kOld, 0666));
    struct stat before {};
    ASSERT_EQ(::stat(Native(shared).constData(), &before), 0);
    const int status = tvtest::RunAsNobody(
        [&]() -> int { return int(tvfile::SaveFileSafely(shared, kNew, tvfile::kDocumentFileMode)); });
    EXPECT_EQ(status, int(TSaveStatus::Saved));
    struct stat after {};
    ASSERT_EQ(::stat(Native(shared).constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(tvtest::ReadFileBytes(shared), kNew);
    EXPECT_EQ(Listing(dir), (QStringList{"rootfile.tv", "theirs.tv"}));
}

// A file written whole for others (a batch run's result file) replaces only a regular
// file: a link, FIFO, device or folder at its name is refused and stays as it was, and
// a FIFO never blocks the writer.
TEST_F(SafeSave, ReplacingWriteRefusesEverythingButARegularFile)
{
    const QString target = dir + QStringLiteral("/target.txt");
    ASSERT_TRUE(MakeFile(target, kOld, 0644));
    const QString link = dir + QStringLiteral("/link.txt");
    ASSERT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0);
    const QString dangling = dir + QStringLiteral("/dangling.txt");
    ASSERT_EQ(::symlink(Native(dir + QStringLiteral("/nowhere")).constData(), Native(dangling).constData()), 0);
    const QString fifo = dir + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0644), 0);
    const QString folder = dir + QStringLiteral("/folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {link, dangling, fifo, folder, QStringLiteral("/dev/null")}) {
        QString error;
        EXPECT_FALSE(tvfile::WriteFileReplacing(path, kNew, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(tvtest::ReadFileBytes(target), kOld);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/nowhere")));
    EXPECT_EQ(Listing(dir), (QStringList{"dangling.txt", "fifo", "folder", "link.txt", "target.txt"}));

    // A regular file is replaced by a new one of the run's own mode (0666 less the umask).
    const int code = tvtest::RunUnprivileged([&]() -> int {
        ::umask(027);
        return tvfile::WriteFileReplacing(dir + QStringLiteral("/new.txt"), kNew) ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ModeOf(dir + QStringLiteral("/new.txt")), 0640);
    EXPECT_TRUE(tvfile::WriteFileReplacing(target, kNew));
    EXPECT_EQ(tvtest::ReadFileBytes(target), kNew);
    EXPECT_EQ(ModeOf(target), 0666 & ~int(CurrentUmask()));
    EXPECT_EQ(Listing(dir), (QStringList{"dangling.txt", "fifo", "folder", "link.txt", "new.txt", "target.txt"}));
}

namespace {

int g_writtenFd = -1;

// In the child: tells the parent that the temporary file holds the bytes, then waits
// for the kill.
void StopWhenWritten()
{
    (void)::write(g_writtenFd, "w", 1);
    for (;;)
        ::pause();
}

// Starts a child that saves over path and stops with its temporary file written but
// not yet synced or named, and kills it there with SIGKILL; false when the child
// never got there.
bool KillSaveMidWrite(const QString& path, bool unnamed)
{
    int written[2];
    if (::pipe(written) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(written[0]);
        g_writtenFd = written[1];
        tvfile::UseUnnamedTempFiles(unnamed);
        tvfile::SetTempFileWrittenHook(StopWhenWritten);
        tvfile::SaveFileSafely(path, kNew, tvfile::kDocumentFileMode);
        ::_exit(0);
    }
    ::close(written[1]);
    // The deadline only ends the wait for a child that never gets there.
    pollfd ready{written[0], POLLIN, 0};
    char c = 0;
    const bool stopped = ::poll(&ready, 1, 60000) == 1 && ::read(written[0], &c, 1) == 1;
    ::close(written[0]);
    const bool killed = ::kill(child, SIGKILL) == 0;
    int status = 0;
    ::waitpid(child, &status, 0);
    return stopped && killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// A save killed while writing leaves no temporary file behind when the file system
// gives unnamed files (the named way, checked alongside, leaves its hidden file).
TEST_F(SafeSave, ASaveKilledMidWriteLeavesNothingBehind)
{
    const QString path = dir + QStringLiteral("/label.tv");
    ASSERT_TRUE(MakeFile(path, kOld, 0644));
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        ASSERT_TRUE(KillSaveMidWrite(path, unnamed));
        EXPECT_EQ(tvtest::ReadFileBytes(path), kOld);
        const QStringList left = Listing(dir);
        if (unnamed) {
            EXPECT_EQ(left, QStringList{QStringLiteral("label.tv")});
        } else {
            EXPECT_EQ(left.size(), 2) << left.join(' ').toStdString();
            for (const QString& name : left)
                if (name != QLatin1String("label.tv"))
                    QFile::remove(dir + '/' + name);
        }
    }
}
