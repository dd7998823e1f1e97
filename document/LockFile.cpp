#include "document/LockFile.h"

#include "core/CodePages.h"
#include "core/LoginName.h"
#include "core/TranslatedText.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Opens a lock file for reading the way every reader here does: never through a link,
// never blocking on a FIFO, regular files only. -1 when that fails; st is its status.
int OpenLockFile(const QString& lockFile, struct stat& st)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray ReadBounded(int fd)
{
    QByteArray bytes(kMaxLockFileBytes, '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

// Deletes lockFile when it still holds text. The file is checked through the handle
// it was read with and deleted only while the name still leads to that same file.
bool RemoveIfHolds(const QString& lockFile, const QByteArray& text)
{
    struct stat st {};
    const int fd = OpenLockFile(lockFile, st);
    if (fd < 0)
        return false;
    const bool same = ReadBounded(fd) == text;
    ::close(fd);
    if (!same)
        return false;
    const QByteArray name = QFile::encodeName(lockFile);
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return false;
    return ::unlink(name.constData()) == 0;
}

// A lock that exists: its text. A racing instance may have created the file and not yet
// written it, so an empty lock is read again for a short while.
QByteArray ReadHeldLock(const QString& lockFile)
{
    QByteArray text = ReadLockFileBytes(lockFile);
    for (int attempt = 0; text.isEmpty() && attempt < 20; ++attempt) {
        const timespec pause{0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        text = ReadLockFileBytes(lockFile);
    }
    return text;
}

}  // namespace

void LockHolderOf(const QByteArray& text, QString& time, QString& user)
{
    const QStringList parts = DecodeCodePage(text, TCodePage::Cp1252).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    time = parts.value(0);
    user = parts.value(1);
}

namespace {

QString HeldMessage(const QByteArray& text)
{
    QString time, user;
    LockHolderOf(text, time, user);
    return FormatTranslatedText(QStringLiteral("IDT_FILELOCKED"), {time, user});
}

}  // namespace

QString LockFileName(const QString& labelFile)
{
    const qsizetype slash = labelFile.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = labelFile.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? labelFile.left(dot) : labelFile;
    return stem + QStringLiteral(".lck");
}

QByteArray LockFileText(const QDateTime& time, const QString& user)
{
    // The separators are fixed: other instances read the text as it stands.
    const QString text = time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char('|') + user;
    return EncodeCodePage(text, TCodePage::Cp1252);
}

QString LockUserName()
{
    const QString name = LoginName();
    return name.isEmpty() ? QStringLiteral("???") : name;
}

QByteArray ReadLockFileBytes(const QString& lockFile)
{
    struct stat st {};
    const int fd = OpenLockFile(lockFile, st);
    if (fd < 0)
        return QByteArray();
    const QByteArray bytes = ReadBounded(fd);
    ::close(fd);
    return bytes;
}

QString ReadLockFile(const QString& lockFile) { return DecodeCodePage(ReadLockFileBytes(lockFile), TCodePage::Cp1252); }

bool TLabelLock::Take(const QString& labelFile, QString& message)
{
    message.clear();
    if (labelFile.isEmpty())
        return true;
    const QString lockFile = LockFileName(labelFile);
    if (Holds()) {
        if (m_lockFile == lockFile && ReadLockFileBytes(lockFile) == m_ownText)
            return true;
        Remove();
    }
    m_heldLockFile.clear();
    m_heldText.clear();

    const QByteArray text = LockFileText(QDateTime::currentDateTime(), LockUserName());
    const QByteArray name = QFile::encodeName(lockFile);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno != EEXIST) {
            message = GetTranslatedText("IDT_CANTLOCKFILE");
            return false;
        }
        // Whatever stands there (a lock, an empty file, a link) is another's lock.
        m_heldLockFile = lockFile;
        m_heldText = ReadHeldLock(lockFile);
        message = HeldMessage(m_heldText);
        return false;
    }
    // One write: a reader sees the whole text or (briefly) none of it.
    ssize_t written = 0;
    do {
        written = ::write(fd, text.constData(), size_t(text.size()));
    } while (written < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    if (written != text.size() || !closed) {
        ::unlink(name.constData());  // this call created it: no one else's lock is lost
        message = GetTranslatedText("IDT_CANTLOCKFILE");
        return false;
    }
    m_lockFile = lockFile;
    m_ownText = text;
    return true;
}

void TLabelLock::Remove()
{
    if (Holds())
        RemoveIfHolds(m_lockFile, m_ownText);
    m_lockFile.clear();
    m_ownText.clear();
}

bool TLabelLock::RemoveHeld()
{
    if (m_heldLockFile.isEmpty())
        return false;
    const bool removed = RemoveIfHolds(m_heldLockFile, m_heldText);
    m_heldLockFile.clear();
    m_heldText.clear();
    return removed;
}
