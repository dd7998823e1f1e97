/*
 * Wraps the POSIX calls for opening, examining, locking and cutting files, working on descriptors
 * wherever a name could meanwhile come to mean another file. A file opened by OpenForUpdate or
 * OpenForReading is handed over in a TFileHandle, whose number then goes to the other calls.
 * Failures come back as results, with the system's error number in an argument or left in errno.
 * FactsOf and FactsOfName fill the same structure, so an open file can be compared with what its
 * name leads to now.
 */
#include "platform/LockedFile.h"

#include "platform/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvfile {

namespace {

// How often an open gives way to another program that makes or removes the file at the
// same moment.
constexpr int kOpenAttempts = 20;
// The step of a lock wait: short enough that a stop is seen at once.
constexpr auto kLockStep = std::chrono::milliseconds(20);

void FillFacts(const struct stat& st, TFileFacts& facts)
{
    facts.regular = S_ISREG(st.st_mode);
    facts.link = S_ISLNK(st.st_mode);
    facts.size = qint64(st.st_size);
    facts.links = qint64(st.st_nlink);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 0644.
    facts.mode = unsigned(st.st_mode & 07777);
    facts.owner = unsigned(st.st_uid);
    facts.device = qint64(st.st_dev);
    facts.inode = qint64(st.st_ino);
}

}  // namespace

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept
{
    // Without this test a move to itself would close the descriptor and leave the handle empty.
    if (this != &other) {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

// The handle is left at -1, so its destructor closes nothing and the caller owns the descriptor.
int TFileHandle::Release() { return std::exchange(m_fd, -1); }

void TFileHandle::Close()
{
    // The member is -1 before the close, so a second Close cannot hit a number the system has
    // since given to another file.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

bool FactsOf(int fd, TFileFacts& facts)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    FillFacts(st, facts);
    return true;
}

bool FactsOfName(const QString& path, bool followLinks, TFileFacts& facts, int& error)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) {
        error = errno;
        return false;
    }
    FillFacts(st, facts);
    error = 0;
    return true;
}

bool NamesFile(const QString& path, int fd)
{
    TFileFacts byName;
    TFileFacts open;
    int error = 0;
    // A link at path has its own inode and so does not match. A name that is gone, or facts that
    // cannot be read, also give false.
    return FactsOfName(path, false, byName, error) && FactsOf(fd, open) && byName.SameFile(open);
}

TOpenResult OpenForUpdate(const QString& path, bool create, unsigned mode, TFileHandle& file, int& error)
{
    const QByteArray name = QFile::encodeName(path);
    // Each round tries the existing file first and then the exclusive creation. Losing both races,
    // with no file at the first call and one at the second, starts the next round; after
    // kOpenAttempts rounds the result is Failed with EAGAIN.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // Never blocks: a FIFO in its place is refused by its caller once open.
        int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            file = TFileHandle(fd);
            return TOpenResult::Opened;
        }
        if (errno != ENOENT || !create) {
            error = errno;
            return TOpenResult::Failed;
        }
        // O_EXCL lets Made be reported only for a file that this call created. The mask drops
        // execute and special bits, so a mode of 0755 asks for 0644 before the umask.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    mode_t(mode & 0666));
        if (fd >= 0) {
            file = TFileHandle(fd);
            return TOpenResult::Made;
        }
        if (errno != EEXIST) {
            error = errno;
            return TOpenResult::Failed;
        }
        // Another program made it just now.
    }
    error = EAGAIN;
    return TOpenResult::Failed;
}

bool OpenForReading(const QString& path, TFileHandle& file, int& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    file = TFileHandle(fd);
    return true;
}

TLockResult LockExclusive(int fd, TLockClock::time_point deadline, const std::function<bool()>& stop, int& error)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return TLockResult::Locked;
        // EWOULDBLOCK means the lock is held elsewhere and EINTR that a signal came; both lead to
        // another try.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            return TLockResult::Failed;
        }
        // Asked after the lock attempt and before the deadline, so a free lock wins over a stop,
        // and a stop over a timeout.
        if (stop && stop())
            return TLockResult::Stopped;
        const auto now = TLockClock::now();
        if (now >= deadline)
            return TLockResult::TimedOut;
        // The last sleep is cut to the time left: with 5 ms to go it sleeps 5 ms rather than 20,
        // then tries the lock once more.
        std::this_thread::sleep_for(std::min<TLockClock::duration>(kLockStep, deadline - now));
    }
}

bool CutBack(int fd, qint64 size) { return ::ftruncate(fd, off_t(size)) == 0; }

bool SyncData(int fd) { return ::fsync(fd) == 0; }

bool RemoveName(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

void NarrowGroupAndOthers(int fd, const TFileFacts& facts, unsigned allowed)
{
    // With mode 0664 and allowed 0640, extra is 024 (group write, others read), and the file ends
    // at 0640. Rights it lacks are not added.
    const unsigned extra = facts.mode & 066 & ~allowed;
    if (extra != 0 && facts.owner == unsigned(::geteuid()))
        ::fchmod(fd, mode_t(facts.mode & ~extra));
}

// The absolute path gives a folder even for a bare file name, which then means the working
// directory.
void SyncFolderOf(const QString& path) { SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath())); }

int OpenUnnamedTempFile(QString& error)
{
    // The temporary folder as a path that exists (empty when TMPDIR names none: never
    // the root folder in its place).
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (folder.isEmpty()) {
        error = ErrnoText(ENOENT);
        return -1;
    }
#ifdef O_TMPFILE
    // Any failure here, such as a file system without O_TMPFILE, falls through to the named file
    // below.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    // mkostemp writes the chosen name over the X's in this buffer, so the unlink afterwards
    // removes the file just made; its data lasts until the descriptor is closed.
    QByteArray name = folder + "/trivanta-printhist-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) {
        error = ErrnoText(errno);
        return -1;
    }
    ::unlink(name.constData());
    return named;
}

}  // namespace tvfile
