/*
 * Opens an output file in two steps, so that a job that never writes leaves an existing file's
 * content alone and creates no new file. Prepare opens an existing file without emptying it, or
 * checks that a missing one could be created; Start then empties or creates it. Both pass a new
 * descriptor through Keep, which applies the rules, and report system errors through OpenFailed.
 * The object owns the descriptor until TakeFd or Close.
 */
#include "printing/ports/DeferredOutputFile.h"

#include "printing/ports/PortTrace.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRetryingOnSignal(const QByteArray& path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

namespace {

// The folder a missing file would be created in.
QByteArray FolderOf(const QByteArray& path)
{
    // "out.prn" gives ".", "/out.prn" gives "/", and "/tmp/out.prn" gives "/tmp".
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The folder a missing file would be created in must exist and take new files.
bool FolderTakesNewFile(const QByteArray& path, int& error)
{
    const QByteArray folder = FolderOf(path);
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    // A new entry needs both write and search permission on the folder. AT_EACCESS tests the
    // effective user, as open itself does.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace

TDeferredOutputFile::~TDeferredOutputFile() { Close(); }

// Neither O_CREAT nor O_TRUNC is included: Prepare must not change anything on disk, and Start
// adds them itself. O_NOCTTY keeps a terminal device from becoming the controlling terminal.
int TDeferredOutputFile::OpenFlags() const
{
    return O_WRONLY | O_NOCTTY | O_CLOEXEC | (m_rules.noFollow ? O_NOFOLLOW : 0) |
           (m_rules.nonBlocking ? O_NONBLOCK : 0);
}

bool TDeferredOutputFile::Prepare(const QString& path, const TRules& rules, QString& error)
{
    Close();
    error.clear();
    m_failure = TOutputFileFailure();
    m_path = path;
    m_rules = rules;
    const QByteArray name = QFile::encodeName(path);
    const int fd = OpenRetryingOnSignal(name, OpenFlags());
    if (fd < 0) {
        // Saved at once, as later calls may overwrite errno.
        const int why = errno;
        if (why != ENOENT)
            return OpenFailed(why, error);
        int folderError = 0;
        if (!FolderTakesNewFile(name, folderError)) {
            // Fills in the failure as a system error first; the kind is narrowed afterwards, so
            // the order matters.
            OpenFailed(folderError, error);
            if (folderError == ENOENT || folderError == ENOTDIR)
                m_failure.kind = TOutputFileFailure::ofNoFolder;
            return false;
        }
        m_bPrepared = true;  // created by the first write
        return true;
    }
    m_bPrepared = Keep(fd, error);
    return m_bPrepared;
}

// Returns false in every case, so callers can return its result directly.
bool TDeferredOutputFile::OpenFailed(int why, QString& error)
{
    error = QStringLiteral("%1: %2").arg(m_path, SystemErrorText(why));
    m_failure.kind = TOutputFileFailure::ofSystem;
    m_failure.systemError = why;
    m_failure.path = m_path;
    struct stat st {};
    // lstat looks at the link itself, not its target. This tells a refused link at the end of the
    // path from an ELOOP that arose elsewhere in it.
    const bool named = ::lstat(QFile::encodeName(m_path).constData(), &st) == 0;
    if (named && why == ELOOP && m_rules.noFollow && S_ISLNK(st.st_mode))
        m_failure.kind = TOutputFileFailure::ofSymbolicLink;
    else if (named && why == ENXIO && m_rules.nonBlocking && S_ISFIFO(st.st_mode))
        m_failure.kind = TOutputFileFailure::ofFifoWithoutReader;
    return false;
}

bool TDeferredOutputFile::Start(QString& error)
{
    error.clear();
    // A second call must not empty the file again after bytes were written.
    if (m_bStarted)
        return true;
    if (!m_bPrepared) {
        error = QStringLiteral("%1: nicht geöffnet").arg(m_path);
        return false;
    }
    m_failure = TOutputFileFailure();
    if (m_fd >= 0) {
        // Only a regular file has content to drop; a device or a FIFO takes the bytes.
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(m_fd, 0) != 0)
            return OpenFailed(errno, error);
        m_bStarted = true;
        return true;
    }
    // The file was missing in Prepare; should one have appeared since, O_TRUNC drops its content.
    const int fd = OpenRetryingOnSignal(QFile::encodeName(m_path), OpenFlags() | O_CREAT | O_TRUNC, m_rules.mode);
    if (fd < 0)
        return OpenFailed(errno, error);
    m_bStarted = Keep(fd, error);
    return m_bStarted;
}

// Takes over the descriptor: it is either stored or, when the rules refuse the file, closed here,
// so callers never close it.
bool TDeferredOutputFile::Keep(int fd, QString& error)
{
    struct stat st {};
    if (m_rules.regularOnly && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        error = QStringLiteral("%1: keine gewöhnliche Datei").arg(m_path);
        m_failure = {TOutputFileFailure::ofNotRegularFile, 0, m_path};
        return false;
    }
    // Not waiting applies to the open alone: writes wait as they would otherwise.
    if (m_rules.nonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_fd = fd;
    return true;
}

// The caller must close the descriptor from now on. It is -1 if none is open, as after Prepare for
// a missing file. The started mark stays, so Start does not open the file again.
int TDeferredOutputFile::TakeFd()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void TDeferredOutputFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_bPrepared = false;
    m_bStarted = false;
}
