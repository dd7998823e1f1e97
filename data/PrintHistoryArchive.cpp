#include "data/PrintHistoryArchive.h"

#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const qint64 kHeaderSize = qint64(std::strlen(TPrintHistoryArchive::kHeader));
const qint64 kTailSize = qint64(std::strlen(TPrintHistoryArchive::kTail));
// How often an open gives way to another program that makes or removes the file at
// the same moment before the append gives up.
constexpr int kOpenAttempts = 20;
// How long an append waits for another program's save of the same label. The user
// interface waits here, so the wait is bounded; a save that meets a longer one keeps
// its entries (in the label or beside the archive) rather than wait on.
constexpr int kLockWaitMs = 30000;
constexpr int kLockStepMs = 20;
std::atomic<int> g_lockWaitMs{kLockWaitMs};
// Pieces of the file read when looking for the last lines.
constexpr qint64 kScanPiece = 64 * 1024;

using tvfile::ErrnoText;

std::function<void()>& BeforeLockHook()
{
    static std::function<void()> hook;
    return hook;
}

class TFd {
public:
    explicit TFd(int fd = -1) : m_fd(fd) {}
    ~TFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool WriteAt(int fd, const QByteArray& bytes, qint64& offset, int& error)
{
    if (!tvfile::WriteAllAt(fd, bytes.constData(), bytes.size(), offset)) {
        error = errno;
        return false;
    }
    offset += bytes.size();
    return true;
}

bool ReadAt(int fd, qint64 offset, qint64 size, QByteArray& bytes)
{
    return tvfile::ReadAllAt(fd, bytes, size, offset);
}

// The file's last bytes are the closing tag.
bool EndsWithTail(int fd, qint64 size)
{
    QByteArray last;
    return size >= kTailSize && ReadAt(fd, size - kTailSize, kTailSize, last) && last == TPrintHistoryArchive::kTail;
}

void SyncFolderOf(const QString& path) { tvfile::SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath())); }

// Whether path still names the file open as fd.
bool NamesFile(const QString& path, int fd)
{
    struct stat byName {};
    struct stat open {};
    return ::lstat(QFile::encodeName(path).constData(), &byName) == 0 && ::fstat(fd, &open) == 0 &&
           byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// The file back as it was before an append: removed when the append made it, else cut
// to sizeBefore with the closing tag in its place again (or empty). False with the
// error when that failed; appendKept then tells whether the appended lines are still
// whole in it.
bool PutBack(int fd, const QString& path, qint64 sizeBefore, bool remove, bool& appendKept, int& error)
{
    appendKept = false;
    if (remove && NamesFile(path, fd) && ::unlink(QFile::encodeName(path).constData()) == 0) {
        SyncFolderOf(path);
        return true;
    }
    // A file that cannot be removed is emptied: the next append starts it afresh.
    if (::ftruncate(fd, off_t(sizeBefore)) != 0) {
        error = errno;
        appendKept = true;
        return false;
    }
    if (sizeBefore > 0) {
        // The first sizeBefore bytes are the old ones apart from the tag, which the
        // append wrote over.
        qint64 offset = sizeBefore - kTailSize;
        if (!WriteAt(fd, TPrintHistoryArchive::kTail, offset, error))
            return false;
    }
    if (::fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// The start of the line that ends at end (after the line feed before it), not before
// floor.
qint64 LineStart(int fd, qint64 end, qint64 floor)
{
    qint64 to = end - 1;  // the line's own line feed, when it has one, is not its start
    while (to > floor) {
        const qint64 from = std::max(floor, to - kScanPiece);
        QByteArray piece;
        if (!ReadAt(fd, from, to - from, piece))
            return -1;
        const qsizetype feed = piece.lastIndexOf('\n');
        if (feed >= 0)
            return from + feed + 1;
        to = from;
    }
    return floor;
}

// One "printhistitem" element on its own line, as an append writes it.
bool IsWholeEntryLine(const QByteArray& line)
{
    if (!line.startsWith("<printhistitem ") || !line.endsWith(">\n"))
        return false;
    pugi::xml_document document;
    if (!document.load_buffer(line.constData(), std::size_t(line.size()), pugi::parse_default | pugi::parse_fragment,
                              pugi::encoding_utf8))
        return false;
    const pugi::xml_node item = document.first_child();
    return item && !item.next_sibling() && std::strcmp(item.name(), "printhistitem") == 0;
}

// Whether the line ending at end is a whole entry, or end is where the entries start.
bool EndsAfterWholeEntry(int fd, qint64 end)
{
    if (end == kHeaderSize)
        return true;
    const qint64 start = LineStart(fd, end, kHeaderSize);
    QByteArray line;
    return start >= kHeaderSize && ReadAt(fd, start, end - start, line) && IsWholeEntryLine(line);
}

// Where an append that a program did not finish cut the file: the end of its last
// whole entry line; -1 when the file was not cut so. Every line an append writes is
// whole with its line feed, so what follows the last whole one is a piece of a line
// (no line feed), or, when fewer bytes than the tag were written over it, those bytes
// and what was left of the old tag (one line no longer than the tag).
qint64 CutOfUnfinishedAppend(int fd, qint64 size)
{
    QByteArray head;
    QByteArray last;
    if (size < kHeaderSize || !ReadAt(fd, 0, kHeaderSize, head) || head != TPrintHistoryArchive::kHeader ||
        !ReadAt(fd, size - 1, 1, last))
        return -1;
    const qint64 start = LineStart(fd, size, kHeaderSize);
    if (start < 0)
        return -1;
    if (last == "\n") {
        // Only the tag is missing after a whole entry, or this is what was left of it.
        QByteArray line;
        if (!ReadAt(fd, start, size - start, line))
            return -1;
        if (IsWholeEntryLine(line))
            return size;
        if (size - start > kTailSize)
            return -1;
    }
    // Else a piece of a line.
    return EndsAfterWholeEntry(fd, start) ? start : -1;
}

// A file that does not end with the closing tag: mended when an unfinished append cut
// it (size is then its new size), else refused.
bool MendCutEnd(int fd, const QString& path, qint64& size, QString& error)
{
    QByteArray bytes;
    // A program that ended while it made the file left a part of the header.
    const bool partHeader = size < kHeaderSize && ReadAt(fd, 0, size, bytes) &&
                            QByteArray(TPrintHistoryArchive::kHeader).startsWith(bytes);
    const qint64 cut = partHeader ? 0 : CutOfUnfinishedAppend(fd, size);
    if (cut < 0) {
        error = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                     {QString::fromLatin1(TPrintHistoryArchive::kTail).trimmed()});
        return false;
    }
    qint64 end = cut;
    int writeError = 0;
    if (::ftruncate(fd, off_t(cut)) != 0 ||
        (cut > 0 && !WriteAt(fd, TPrintHistoryArchive::kTail, end, writeError)) || ::fsync(fd) != 0) {
        error = ErrnoText(writeError != 0 ? writeError : errno);
        return false;
    }
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("PrintHist"),
               QStringLiteral("%1 ended within an entry (a program ended while appending to it): cut back after its "
                              "last whole entry (%2 bytes dropped) and closed")
                   .arg(path)
                   .arg(size - cut));
    size = end;
    return true;
}

// Opens the archive for appending, or makes it (made true); -1 with the reason.
int OpenArchive(const QByteArray& name, unsigned mode, bool& made, QString& error)
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        made = false;
        // Never blocks: a FIFO in its place is refused once open.
        int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        mode_t(mode & 0666));
            if (fd < 0 && errno == EEXIST)
                continue;  // another program made it just now
            made = fd >= 0;
        }
        if (fd >= 0)
            return fd;
        error = errno == ELOOP    ? GetTranslatedText("IDT_PRINTHISTARCHIVE_LINK")
                : errno == EISDIR ? GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")
                                  : ErrnoText(errno);
        return -1;
    }
    error = ErrnoText(EAGAIN);
    return -1;
}

bool Lock(int fd, QString& error)
{
    for (int waited = 0;; waited += kLockStepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = ErrnoText(errno);
            return false;
        }
        if (waited >= g_lockWaitMs.load()) {
            error = GetTranslatedText("IDT_PRINTHISTARCHIVE_BUSY");
            return false;
        }
        ::usleep(kLockStepMs * 1000);
    }
}

// Takes from an archive of this user the read and write rights of group and others
// that the label does not give.
void Narrow(int fd, const struct stat& st, unsigned mode)
{
    const mode_t extra = st.st_mode & 066 & ~mode_t(mode);
    if (extra != 0 && st.st_uid == ::geteuid())
        ::fchmod(fd, (st.st_mode & 07777) & ~extra);
}

// The lines of source written from offset on, then the tag; false with the error.
bool WriteLines(int fd, const TPrintHistoryArchive::TSource& source, QByteArray& lines, qint64& offset,
                QString& error)
{
    int writeError = 0;
    try {
        do {
            if (!WriteAt(fd, lines, offset, writeError))
                break;
        } while (source(lines));
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    } catch (...) {
        error = ErrnoText(EIO);
        return false;
    }
    if (writeError == 0 && WriteAt(fd, TPrintHistoryArchive::kTail, offset, writeError) && ::fsync(fd) != 0)
        writeError = errno;
    if (writeError != 0)
        error = ErrnoText(writeError);
    return writeError == 0;
}

}  // namespace

QString PrintHistoryArchivePath(const QString& labelFile, int number)
{
    if (number <= 1)
        return labelFile + QStringLiteral(".history.xml");
    return labelFile + QStringLiteral(".history.%1.xml").arg(number);
}

unsigned TPrintHistoryArchive::ModeFor(const QString& labelFile, unsigned newLabelMode)
{
    struct stat st {};
    // The label is saved through a symbolic link to the file it ends at: its bits.
    const unsigned label = ::stat(QFile::encodeName(labelFile).constData(), &st) == 0 && S_ISREG(st.st_mode)
                               ? unsigned(st.st_mode & 0777)
                               : newLabelMode;
    return 0600 | (label & 066);
}

void TPrintHistoryArchive::SetBeforeLockHook(std::function<void()> hook) { BeforeLockHook() = std::move(hook); }

void TPrintHistoryArchive::SetLockWaitForTests(int ms) { g_lockWaitMs = ms < 0 ? kLockWaitMs : ms; }

TPrintHistoryArchive::TOutcome TPrintHistoryArchive::Append(const QString& path, unsigned mode, const TSource& source,
                                                            TAppend& append, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        bool made = false;
        TFd fd(OpenArchive(name, mode, made, error));
        if (fd.Get() < 0)
            return TOutcome::Refused;
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error = GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE");
            return TOutcome::Refused;
        }
        if (const std::function<void()>& hook = BeforeLockHook())
            hook();
        // Two programs that save the same label append one after the other: the size
        // is the one found under the lock.
        if (!Lock(fd.Get(), error))
            return TOutcome::Refused;
        if (::fstat(fd.Get(), &st) != 0) {
            error = ErrnoText(errno);
            return TOutcome::Refused;
        }
        // While this one waited, the other program may have taken back the append that
        // made the file, or the file may have been renamed or replaced: the lines go to
        // the file under the archive's name.
        if (!NamesFile(path, fd.Get()))
            continue;
        if (st.st_nlink > 1) {
            error = GetTranslatedText("IDT_PRINTHISTARCHIVE_HARDLINK");
            return TOutcome::Refused;
        }
        qint64 size = qint64(st.st_size);
        if (size > 0 && !EndsWithTail(fd.Get(), size) && !MendCutEnd(fd.Get(), path, size, error))
            return TOutcome::Refused;
        // Only a file known to be an archive has its rights narrowed.
        Narrow(fd.Get(), st, mode);
        const bool removeOnUndo = made && size == 0;

        // The first lines are there before anything is appended.
        QByteArray lines;
        bool any = false;
        bool failed = false;
        try {
            any = source(lines);
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
            failed = true;
        } catch (...) {
            error = ErrnoText(EIO);
            failed = true;
        }
        if (!any) {
            if (removeOnUndo && NamesFile(path, fd.Get()))
                ::unlink(name.constData());
            append = TAppend();
            return failed ? TOutcome::Failed : TOutcome::Appended;
        }
        qint64 offset = size == 0 ? 0 : size - kTailSize;
        int headerError = 0;
        if (size == 0 && !WriteAt(fd.Get(), kHeader, offset, headerError))
            error = ErrnoText(headerError);
        if (headerError != 0 || !WriteLines(fd.Get(), source, lines, offset, error)) {
            bool kept = false;
            int putBackError = 0;
            if (!PutBack(fd.Get(), path, size, removeOnUndo, kept, putBackError))
                WriteTrace(1, QStringLiteral("E"), QStringLiteral("PrintHist"),
                           QStringLiteral("%1 could not be put back after a failed append: %2")
                               .arg(path, ErrnoText(putBackError)));
            return TOutcome::Failed;
        }
        if (made)
            SyncFolderOf(path);  // a new file is there to stay once its folder knows it
        TAppend done;
        done.m_fd = fd.Release();
        done.m_path = path;
        done.m_sizeBefore = size;
        done.m_removeOnUndo = removeOnUndo;
        append = std::move(done);
        return TOutcome::Appended;
    }
    error = ErrnoText(EAGAIN);
    return TOutcome::Refused;
}

// ---------------------------------------------------------------------------------
// One append

TPrintHistoryArchive::TAppend::~TAppend() { UndoOrTrace(); }

void TPrintHistoryArchive::TAppend::UndoOrTrace()
{
    bool kept = false;
    QString error;
    if (!Undo(kept, error))
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("PrintHist"),
                   QStringLiteral("%1 could not be put back: %2").arg(m_path, error));
}

TPrintHistoryArchive::TAppend::TAppend(TAppend&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_sizeBefore(other.m_sizeBefore),
      m_removeOnUndo(other.m_removeOnUndo)
{
}

TPrintHistoryArchive::TAppend& TPrintHistoryArchive::TAppend::operator=(TAppend&& other) noexcept
{
    if (this == &other)
        return *this;
    UndoOrTrace();
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
    m_sizeBefore = other.m_sizeBefore;
    m_removeOnUndo = other.m_removeOnUndo;
    return *this;
}

void TPrintHistoryArchive::TAppend::Commit()
{
    if (IsOpen())
        ::close(std::exchange(m_fd, -1));  // the lock goes with the file
}

bool TPrintHistoryArchive::TAppend::Undo(bool& appendKept, QString& error)
{
    appendKept = false;
    if (!IsOpen())
        return true;
    const TFd fd(std::exchange(m_fd, -1));
    int putBackError = 0;
    if (PutBack(fd.Get(), m_path, m_sizeBefore, m_removeOnUndo, appendKept, putBackError))
        return true;
    error = ErrnoText(putBackError);
    return false;
}
