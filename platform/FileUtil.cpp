#include "platform/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvfile {

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error, TNewFileMode mode)
{
    const QByteArray native = QFile::encodeName(path);
    const bool exists = ::access(native.constData(), F_OK) == 0;
    if (exists && ::access(native.constData(), W_OK) != 0) {
        if (error)
            *error = QStringLiteral("file is write-protected");
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file is renamed into place: made private before anything is in it.
    if (!exists && mode == TNewFileMode::Private && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        if (error)
            *error = QStringLiteral("cannot restrict the file's mode");
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* error)
{
    bytes.clear();
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; the type check then refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot open");
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    while (done < st.st_size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(st.st_size - done));
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            if (error)
                *error = QStringLiteral("read error");
            return false;
        }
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
        missing.prepend(probe);
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return false;
        probe = parent;
    }
    for (const QString& level : std::as_const(missing)) {
        // EEXIST: another process made it in the meantime.
        if (::mkdir(QFile::encodeName(level).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

std::FILE* OpenPrivateForAppend(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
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

}  // namespace tvfile
