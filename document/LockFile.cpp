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
#include <mutex>
#include <vector>

namespace {

// Opens a lock file for reading the way every reader here does: never through a link,
// never blocking on a FIFO, regular files only. -1 when that fails; st is its status.
int OpenLockFile(const QByteArray& name, struct stat& st)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

// Deletes the lock file name (encoded) when it still holds text. The file is checked
// through the handle it was read with and deleted only while the name still leads to
// that same file.
bool RemoveIfHolds(const QByteArray& name, const QByteArray& text)
{
    struct stat st {};
    const int fd = OpenLockFile(name, st);
    if (fd < 0)
        return false;
    const bool same = ReadBounded(fd) == text;
    ::close(fd);
    if (!same)
        return false;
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

// The locks the label locks of this process hold: the lock file's encoded name and
// the text that makes it theirs. Made once and never destroyed, so that it is still
// there for an exit handler whatever order static objects go in.
struct THeldLock {
    const TLabelLock* owner;
    QByteArray name;
    QByteArray text;
};

struct THeldLocks {
    std::mutex mutex;
    std::vector<THeldLock> locks;
};

THeldLocks& HeldLocks()
{
    static THeldLocks* held = new THeldLocks();
    return *held;
}

void NoteHeld(const TLabelLock* owner, const QString& lockFile, const QByteArray& text)
{
    THeldLocks& held = HeldLocks();
    std::lock_guard<std::mutex> lock(held.mutex);
    held.locks.push_back({owner, QFile::encodeName(lockFile), text});
}

void ForgetHeld(const TLabelLock* owner)
{
    THeldLocks& held = HeldLocks();
    std::lock_guard<std::mutex> lock(held.mutex);
    std::erase_if(held.locks, [owner](const THeldLock& entry) { return entry.owner == owner; });
}

}  // namespace

void RemoveProcessLocks()
{
    THeldLocks& held = HeldLocks();
    std::lock_guard<std::mutex> lock(held.mutex);
    for (const THeldLock& entry : held.locks)
        RemoveIfHolds(entry.name, entry.text);
    held.locks.clear();
}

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
    const int fd = OpenLockFile(QFile::encodeName(lockFile), st);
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
    NoteHeld(this, m_lockFile, m_ownText);
    return true;
}

TLabelLock::~TLabelLock() { ForgetHeld(this); }

void TLabelLock::Remove()
{
    if (Holds()) {
        ForgetHeld(this);
        RemoveIfHolds(QFile::encodeName(m_lockFile), m_ownText);
    }
    m_lockFile.clear();
    m_ownText.clear();
}

bool TLabelLock::RemoveHeld()
{
    if (m_heldLockFile.isEmpty())
        return false;
    const bool removed = RemoveIfHolds(QFile::encodeName(m_heldLockFile), m_heldText);
    m_heldLockFile.clear();
    m_heldText.clear();
    return removed;
}
