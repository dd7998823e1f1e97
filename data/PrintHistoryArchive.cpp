#include "data/PrintHistoryArchive.h"

#include "core/TranslatedText.h"
#include "platform/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const qint64 kTailSize = qint64(std::strlen(TPrintHistoryArchive::kTail));

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool WriteAt(int fd, const QByteArray& bytes, qint64& offset, int& error)
{
    if (!tvfile::WriteAllAt(fd, bytes.constData(), bytes.size(), offset)) {
        error = errno;
        return false;
    }
    offset += bytes.size();
    return true;
}

// The file's last bytes are the closing tag.
bool EndsWithTail(int fd, qint64 size)
{
    if (size < kTailSize)
        return false;
    QByteArray last(kTailSize, '\0');
    return ::pread(fd, last.data(), std::size_t(kTailSize), off_t(size - kTailSize)) == kTailSize &&
           last == TPrintHistoryArchive::kTail;
}

// The file back as it was: gone when the append made it, else its sizeBefore bytes
// (ending with the closing tag, or none).
void Restore(int fd, const QString& path, qint64 sizeBefore, bool created)
{
    if (created) {
        ::unlink(QFile::encodeName(path).constData());
        return;
    }
    if (sizeBefore == 0) {
        if (::ftruncate(fd, 0) == 0)
            ::fsync(fd);
        return;
    }
    // The first sizeBefore bytes are the old ones apart from the tag, which the append
    // wrote over.
    if (::ftruncate(fd, off_t(sizeBefore)) == 0) {
        qint64 offset = sizeBefore - kTailSize;
        int error = 0;
        WriteAt(fd, TPrintHistoryArchive::kTail, offset, error);
    }
    ::fsync(fd);
}

class TFd {
public:
    explicit TFd(int fd) : m_fd(fd) {}
    ~TFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

QString PrintHistoryArchivePath(const QString& labelFile) { return labelFile + QStringLiteral(".history.xml"); }

bool TPrintHistoryArchive::Append(const QString& path, const TSource& source, TAppend& append, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    int raw = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (raw < 0 && errno == ENOENT) {
        raw = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        created = raw >= 0;
    }
    if (raw < 0) {
        error = errno == ELOOP    ? GetTranslatedText("IDT_PRINTHISTARCHIVE_LINK")
                : errno == EISDIR ? GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")
                                  : ErrnoText(errno);
        return false;
    }
    const TFd fd(raw);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE");
        return false;
    }
    // Two programs that save the same label append one after the other.
    while (::flock(fd.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::fstat(fd.Get(), &st) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    const qint64 sizeBefore = created ? 0 : qint64(st.st_size);
    qint64 offset = 0;
    int writeError = 0;
    bool ok = true;
    if (sizeBefore == 0) {
        ok = WriteAt(fd.Get(), kHeader, offset, writeError);
    } else if (!EndsWithTail(fd.Get(), sizeBefore)) {
        error = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                     {QString::fromLatin1(kTail).trimmed()});
        return false;
    } else {
        offset = sizeBefore - kTailSize;
    }
    QByteArray lines;
    while (ok && source(lines))
        ok = WriteAt(fd.Get(), lines, offset, writeError);
    ok = ok && WriteAt(fd.Get(), kTail, offset, writeError);
    if (ok && ::fsync(fd.Get()) != 0) {
        writeError = errno;
        ok = false;
    }
    if (!ok) {
        Restore(fd.Get(), path, sizeBefore, created);
        error = ErrnoText(writeError);
        return false;
    }
    if (created) {
        // A new file is there to stay once its folder knows it.
        const TFd folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0)
            ::fsync(folder.Get());
    }
    append.path = path;
    append.sizeBefore = sizeBefore;
    append.created = created;
    return true;
}

void TPrintHistoryArchive::Undo(const TAppend& append)
{
    if (append.path.isEmpty())
        return;
    const TFd fd(::open(QFile::encodeName(append.path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        return;
    while (::flock(fd.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    Restore(fd.Get(), append.path, append.sizeBefore, append.created);
}
