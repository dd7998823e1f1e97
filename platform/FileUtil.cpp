/*
 * Reads and writes whole files through direct system calls. A safe save resolves the path to the
 * real file, writes a temporary file beside it and renames that over it; where no new file can be
 * made there, or it cannot carry the old owner and group, the old file is rewritten in place with
 * its former bytes held in memory. The replacing write for output files refuses links instead of
 * resolving them and shares the temporary-file step. Two atomic globals, a switch and a hook,
 * steer that step. The other helpers read bounded files, create private folders and take stamps
 * that show whether a file changed.
 */
#include "platform/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tvfile {

namespace {

// Up to 40 links are followed; a 41st ends the search. This also stops a chain that loops back on
// itself.
constexpr int kMaxLinkHops = 40;

// Hands the status back so that a caller can report and return in one expression. The reason is
// dropped when the caller passed no string.
TSaveStatus Fail(TSaveStatus status, const QString& reason, QString* error)
{
    if (error)
        *error = reason;
    return status;
}

// Purely textual: "/etc/x" gives "/etc", "/x" gives "/" and a bare "x" gives ".", so the result
// can be opened as a folder in each case.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Without a slash lastIndexOf gives -1, so the whole path is the name; a path ending in a slash
// gives an empty name, which ResolveTarget refuses.
QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a save writes: path with its chain of symbolic links resolved under the
// rule of the kernel's protected links, applied everywhere (Qt would follow any link).
// exists tells whether that file is there; st is its status then.
TSaveStatus ResolveTarget(const QString& path, QByteArray& target, bool& exists, struct stat& st, QString* error)
{
    QByteArray cur = QFile::encodeName(path);
    if (!cur.startsWith('/'))
        cur = QFile::encodeName(QDir::currentPath()) + '/' + cur;
    exists = false;
    for (int hops = 0;; ++hops) {
        // lstat looks at the link itself; stat would follow it before its owner could be checked.
        if (::lstat(cur.constData(), &st) != 0) {
            const int code = errno;
            if (code == EACCES)  // a folder on the way that the user may not enter
                return Fail(TSaveStatus::FolderProtected, ErrnoText(code), error);
            if (code == ENOTDIR)  // a file on the way: no such folder
                return Fail(TSaveStatus::FolderMissing, ErrnoText(code), error);
            if (code != ENOENT)
                return Fail(TSaveStatus::Failed, ErrnoText(code), error);
            // On the first pass a missing name is a file still to be created, so the loop ends
            // with exists false. Whether its folder is there shows only at realpath below.
            if (hops > 0)
                return Fail(TSaveStatus::Failed, QStringLiteral("the symbolic link points nowhere"), error);
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (hops >= kMaxLinkHops)
            return Fail(TSaveStatus::Failed, QStringLiteral("too many symbolic links"), error);
        const QByteArray folder = FolderOf(cur);
        struct stat folderStat {};
        if (::stat(folder.constData(), &folderStat) != 0)
            return Fail(TSaveStatus::Failed, ErrnoText(errno), error);
        // The kernel's rule looks at the owner of the folder holding the link, so each link of the
        // chain is checked against its own folder.
        if (st.st_uid != ::geteuid() && st.st_uid != folderStat.st_uid)
            return Fail(TSaveStatus::Failed, QStringLiteral("the symbolic link belongs to another user"), error);
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(cur.constData(), link.data(), size_t(link.size()));
        // readlink adds no terminator and cuts a long text silently. A result that fills the
        // buffer may therefore be cut and is refused.
        if (n <= 0 || n >= link.size())
            return Fail(TSaveStatus::Failed, QStringLiteral("unreadable symbolic link"), error);
        link.truncate(n);
        // A relative link counts from the folder it sits in: "../c" found in "/a/b" becomes
        // "/a/b/../c", which realpath tidies up later.
        cur = link.startsWith('/') ? link : folder + '/' + link;
    }
    if (exists && !S_ISREG(st.st_mode))
        return Fail(TSaveStatus::Failed, QStringLiteral("not a regular file"), error);
    const QByteArray name = NameOf(cur);
    if (name.isEmpty() || name == "." || name == "..")
        return Fail(TSaveStatus::Failed, QStringLiteral("not a file name"), error);
    // Only the folder is made canonical, since realpath needs the whole path to exist and the file
    // may be new. Links among the folders are resolved here, without the owner check that the last
    // component gets.
    char* canonical = ::realpath(FolderOf(cur).constData(), nullptr);
    if (!canonical) {
        const int code = errno;
        // A missing folder is told apart from one the user may not reach.
        const TSaveStatus status = code == ENOENT || code == ENOTDIR ? TSaveStatus::FolderMissing
                                   : code == EACCES                  ? TSaveStatus::FolderProtected
                                                                     : TSaveStatus::Failed;
        return Fail(status, ErrnoText(code), error);
    }
    // realpath allocated the buffer with malloc, so it is copied and then released with free.
    target = QByteArray(canonical);
    std::free(canonical);
    // The root folder already ends in a slash; any other canonical folder needs one before the
    // name.
    if (!target.endsWith('/'))
        target += '/';
    target += name;
    return TSaveStatus::Saved;
}

}  // namespace

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

void SyncFolder(const QByteArray& folder)
{
    // A folder that cannot be synced leaves it to the kernel.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes at explicit offsets, so the position of the descriptor is neither used nor moved;
// RewriteInPlace can write from 0 again after it has read or written.
bool WriteAllAt(int fd, const char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        // One call takes at most 1 GiB: 2.5 GiB go out as pieces of 1, 1 and 0.5 GiB if no write
        // is short.
        const ssize_t n =
            ::pwrite(fd, data + done, size_t(std::min<qint64>(size - done, qint64(1) << 30)), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of nothing sets no errno and would repeat forever; EIO ends the loop and gives
        // the caller an error to report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool ReadAllAt(int fd, QByteArray& bytes, qint64 size, qint64 offset)
{
    // The buffer has its full size from the start, so after a failure it still has that size and
    // its content is not to be used.
    bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of file before size bytes: pread leaves errno alone, so it is set here for the
            // caller.
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

namespace {

// AT_EACCESS asks for the effective user, the one that open and rename are judged by; plain access
// would ask for the real one.
bool Writable(const QByteArray& path, int mode) { return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0; }

bool IsAccessError(int code) { return code == EACCES || code == EPERM || code == EROFS; }

// UseInPlace means that the target is untouched and no temporary file is left, so the caller may
// go on with RewriteInPlace.
enum class TTempOutcome { Saved, UseInPlace, Failed };

// Read through a default argument, which is evaluated at each call, so a change applies from the
// next save on.
std::atomic<bool> g_unnamedTempFiles{true};
std::atomic<TTempFileWrittenHook> g_tempFileWrittenHook{nullptr};

// The name lies in the target's own folder because rename cannot cross file systems. It is not
// checked for being free; the callers create it exclusively and try another on EEXIST.
QByteArray NewTempName(const QByteArray& folder)
{
    return folder + "/.tvsave-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// Names a complete unnamed file (O_TMPFILE) in folder; false when it cannot be linked
// (no /proc, or a file system that refuses).
bool LinkUnnamed(int fd, const QByteArray& folder, QByteArray& temp)
{
    // An unnamed file is reached through its entry under /proc, which is a symbolic link;
    // AT_SYMLINK_FOLLOW makes linkat name the file behind it and not the entry.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NewTempName(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    // An empty temp stands for "no name to remove", so the last name tried must not stay in it.
    temp.clear();
    return false;
}

// The writable-folder way: a new file beside the target, renamed over it. The new file
// is made unnamed where the file system allows (O_TMPFILE) and named only once it is
// complete and synced, so a save killed while writing leaves nothing behind; elsewhere
// it is a named hidden file from the start.
TTempOutcome ReplaceThroughTempFile(const QByteArray& target, const QByteArray& bytes, bool exists,
                                    const struct stat& old, unsigned newFileMode, TSaveStatus& status, QString* error,
                                    bool tryUnnamed = g_unnamedTempFiles.load())
{
    const QByteArray folder = FolderOf(target);
    // The umask still applies to this mode: a new file with 0666 under umask 022 ends as 0644. An
    // existing file gets its exact mode back by fchmod below.
    const mode_t mode = exists ? mode_t(old.st_mode & 0777) : mode_t(newFileMode & 0777);
    QByteArray temp;
    int fd = -1;
    // When the unnamed open fails, fd stays negative and the loop below tries the named way; a
    // success skips the loop.
    const bool unnamed =
        tryUnnamed && (fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)) >= 0;
    for (int attempt = 0; !unnamed && attempt < 100 && fd < 0; ++attempt) {
        temp = NewTempName(folder);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int code = errno;
        // Rewriting in place needs an old file to rewrite, so for a new file a folder without
        // write access is final.
        if (IsAccessError(code) && exists)
            return TTempOutcome::UseInPlace;
        status = Fail(IsAccessError(code) ? TSaveStatus::FolderProtected : TSaveStatus::Failed, ErrnoText(code), error);
        return TTempOutcome::Failed;
    }
    // An unnamed file has no name to remove until LinkUnnamed succeeds; closing its descriptor is
    // enough to discard it.
    auto removeTemp = [&] {
        if (!temp.isEmpty())
            ::unlink(temp.constData());
    };
    // Takes the error as an argument, so errno is read before close and unlink can change it.
    auto abandon = [&](int code) {
        ::close(fd);
        removeTemp();
        status = Fail(TSaveStatus::Failed, ErrnoText(code), error);
        return TTempOutcome::Failed;
    };
    if (exists) {
        // A new file must carry the old one's owner and group, or the rename would take
        // the file away from them; when that cannot be, the file is written in place.
        struct stat mine {};
        if (::fstat(fd, &mine) != 0)
            return abandon(errno);
        // The owner is set before the mode because a change of owner can clear the set-user-ID and
        // set-group-ID bits. fchown is skipped when owner and group already match.
        if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            ::close(fd);
            removeTemp();
            return TTempOutcome::UseInPlace;
        }
        // The umask took bits away at the creation; the old mode comes back whole.
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return abandon(errno);
    }
    if (!WriteAllAt(fd, bytes.constData(), bytes.size(), 0))
        return abandon(errno);
    // Loaded once into a local, so the test for null and the call see the same pointer.
    if (const TTempFileWrittenHook hook = g_tempFileWrittenHook.load())
        hook();
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file whose content never arrived.
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (unnamed && !LinkUnnamed(fd, folder, temp)) {
        // Written but not nameable here: the named way, from the start.
        ::close(fd);
        // The last argument turns the unnamed attempt off, so this recursion goes only one level
        // deep.
        return ReplaceThroughTempFile(target, bytes, exists, old, newFileMode, status, error, false);
    }
    // Some file systems report a write error only at close. The descriptor is gone even then, so
    // abandon, which would close it a second time, cannot be used.
    if (::close(fd) != 0) {
        const int code = errno;
        removeTemp();
        status = Fail(TSaveStatus::Failed, ErrnoText(code), error);
        return TTempOutcome::Failed;
    }
    // Both names are in one folder, so the rename swaps the file in one step: a reader opens
    // either the old file or the complete new one.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        removeTemp();
        status = Fail(TSaveStatus::Failed, ErrnoText(code), error);
        return TTempOutcome::Failed;
    }
    SyncFolder(folder);
    status = TSaveStatus::Saved;
    return TTempOutcome::Saved;
}

// The read-only-folder way: the file itself is rewritten, never truncated first.
TSaveStatus RewriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* error)
{
    // Opened for reading too, because the old bytes are needed for a restore. O_NOFOLLOW and the
    // type check below refuse a link or special file that took the target's place since it was
    // resolved.
    const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        // Writable but not readable: the old bytes could not be put back after a failure.
        return Fail(TSaveStatus::Failed, ErrnoText(code), error);
    }
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAllAt(fd, old, st.st_size)) {
        ::close(fd);
        return Fail(TSaveStatus::Failed, QStringLiteral("cannot read the old content"), error);
    }
    const qint64 oldSize = old.size(), newSize = bytes.size();
    // Puts the old bytes back from memory, then cuts off whatever the new content added. The first
    // error is passed in, so the calls here do not hide it.
    auto restore = [&](int code) {
        WriteAllAt(fd, old.constData(), oldSize, 0);
        if (::ftruncate(fd, oldSize) == 0)
            ::fsync(fd);
        ::close(fd);
        return Fail(TSaveStatus::Failed, ErrnoText(code), error);
    };
    // A size limit or a full disk shows here, before a byte of the file changes.
    if (newSize > oldSize) {
        // posix_fallocate returns its error number and does not set errno. Growing from 100 to 300
        // bytes reserves all 300; on failure the size goes back to 100.
        const int code = ::posix_fallocate(fd, 0, off_t(newSize));
        if (code != 0) {
            if (::ftruncate(fd, oldSize) == 0)
                ::fsync(fd);
            ::close(fd);
            return Fail(TSaveStatus::Failed, ErrnoText(code), error);
        }
    }
    if (!WriteAllAt(fd, bytes.constData(), newSize, 0))
        return restore(errno);
    // A shorter text is cut only after it is written: going from 300 to 100 bytes, the old bytes
    // 100 to 299 stay until the new ones are in.
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return restore(errno);
    if (::fsync(fd) != 0)
        return restore(errno);
    if (::close(fd) != 0)
        return Fail(TSaveStatus::Failed, ErrnoText(errno), error);
    return TSaveStatus::Saved;
}

}  // namespace

TSaveStatus SaveFileSafely(const QString& path, const QByteArray& bytes, unsigned newFileMode, QString* error)
{
    QByteArray target;
    bool exists = false;
    struct stat old {};
    const TSaveStatus resolved = ResolveTarget(path, target, exists, old, error);
    if (resolved != TSaveStatus::Saved)
        return resolved;
    // Needed because a rename asks only for rights on the folder: without this check a
    // write-protected file would simply be replaced.
    if (exists && !Writable(target, W_OK)) {
        const bool folderProtected = !Writable(FolderOf(target), W_OK | X_OK);
        return Fail(folderProtected ? TSaveStatus::FolderProtected : TSaveStatus::FileProtected,
                    QStringLiteral("the file is write-protected"), error);
    }
    TSaveStatus status = TSaveStatus::Failed;
    switch (ReplaceThroughTempFile(target, bytes, exists, old, newFileMode, status, error)) {
    case TTempOutcome::Saved: return TSaveStatus::Saved;
    case TTempOutcome::Failed: return status;
    case TTempOutcome::UseInPlace: break;
    }
    // Reached only for an existing file that passed the write check above, as UseInPlace is
    // returned for no other.
    return RewriteInPlace(target, bytes, error);
}

void UseUnnamedTempFiles(bool use) { g_unnamedTempFiles.store(use); }

void SetTempFileWrittenHook(TTempFileWrittenHook hook) { g_tempFileWrittenHook.store(hook); }

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* error)
{
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty()) {
        // Called only to fill in the reason; the status it returns has no use here.
        Fail(TSaveStatus::Failed, QStringLiteral("no file name"), error);
        return false;
    }
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    // lstat, so that a link is seen as a link. ENOENT passes: the file may be new, and a missing
    // folder shows when the temporary file cannot be created.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            Fail(TSaveStatus::Failed, QStringLiteral("is a symbolic link"), error);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            Fail(TSaveStatus::Failed, QStringLiteral("is not a regular file"), error);
            return false;
        }
    } else if (errno != ENOENT) {
        Fail(TSaveStatus::Failed, ErrnoText(errno), error);
        return false;
    }
    // Never the old file's owner or mode: the file is the run's own.
    TSaveStatus status = TSaveStatus::Failed;
    // With exists given as false, st is not used and UseInPlace cannot come back, so anything but
    // Saved is a failure whose reason is already set.
    return ReplaceThroughTempFile(target, bytes, false, st, kDocumentFileMode, status, error) == TTempOutcome::Saved;
}

QString TReadFailure::Text() const
{
    switch (kind) {
    case rfNone: break;
    case rfCannotOpen: return QStringLiteral("cannot open");
    case rfNotRegular: return QStringLiteral("not a regular file");
    case rfTooLarge: return QStringLiteral("file too large");
    case rfReadError: return QStringLiteral("read error");
    }
    return QString();
}

bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* error)
{
    TReadFailure failure;
    if (ReadRegularFile(path, bytes, maxBytes, failure))
        return true;
    if (error)
        *error = failure.Text();
    return false;
}

bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, TReadFailure& failure)
{
    bytes.clear();
    failure = TReadFailure();
    auto fail = [&failure](TReadFailure::EKind kind, int systemError) {
        failure.kind = kind;
        failure.systemError = systemError;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; the type check then refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(TReadFailure::rfCannotOpen, errno);
    struct stat st {};
    // A failed fstat is reported as "not regular" as well, without a system error.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(TReadFailure::rfNotRegular, 0);
    }
    // Checked before the buffer is sized, so maxBytes also bounds the memory taken.
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(TReadFailure::rfTooLarge, 0);
    }
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    while (done < st.st_size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(st.st_size - done));
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            bytes.clear();
            return fail(TReadFailure::rfReadError, why);
        }
        // The file became shorter after fstat. With 1000 bytes expected and 600 found, the read
        // succeeds with 600; bytes added beyond the first size are not read.
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(qsizetype(done));
    ::close(fd);
    return true;
}

bool MakePrivateFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString probe = clean;
    while (!QFileInfo(probe).isDir()) {
        // Prepending puts the outermost folder first: for "/data/a/b" with only "/data" there, the
        // list is "/data/a", "/data/a/b", the order mkdir needs.
        missing.prepend(probe);
        const QString parent = QFileInfo(probe).path();
        // The root is its own parent; without this test the climb would not end.
        if (parent == probe)
            return false;
        probe = parent;
    }
    for (const QString& level : std::as_const(missing)) {
        // EEXIST: another process made it in the meantime.
        if (::mkdir(QFile::encodeName(level).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST may also come from a file of that name, so the result is checked once more.
    return QFileInfo(clean).isDir();
}

std::FILE* OpenPrivateForAppend(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    // From here the stream owns the descriptor, and the caller's fclose closes both. Only when
    // fdopen fails must it be closed here.
    std::FILE* file = ::fdopen(fd, "a");
    if (!file)
        ::close(fd);
    return file;
}

QString NormalizeStoredPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

TFileStamp FileStampOf(const QString& path)
{
    TFileStamp stamp;
    struct stat st {};
    // stat follows links, so the stamp is that of the file a link leads to. On failure all fields
    // keep their defaults, and two stamps of a missing file compare equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = qint64(st.st_dev);
    stamp.inode = qint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace tvfile
