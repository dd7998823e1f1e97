/*
 * Finds out after a failed save what stood in the way, by trying the file and then its folder, and
 * turns the answer into a message key. The path form of SaveErrorKey runs these tests; the status
 * form maps a known result and touches no file.
 */
#include "core/SaveAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

void CheckFileWriteAccess(const QString& path, bool& existed, bool& fileProtected, bool& folderProtected)
{
    existed = false;
    fileProtected = false;
    folderProtected = false;
    const QByteArray native = QFile::encodeName(path);
    existed = ::access(native.constData(), F_OK) == 0;

    if (existed) {
        // Appending neither truncates nor changes the file.
        const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        // O_NONBLOCK keeps the open from waiting on a FIFO that has no reader; it fails instead
        // and counts as protected.
        if (fd >= 0)
            ::close(fd);
        else
            fileProtected = true;
    } else {
        // Create exclusively so that only a file this test made is ever removed.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(native.constData());
        } else {
            // A dangling link ends here too: access follows it and finds nothing, while O_EXCL
            // refuses the link itself.
            fileProtected = true;
        }
    }

    if (!fileProtected)
        return;
    // A uniquely named probe in the folder tells a protected folder from a protected file.
    QString folder = QFileInfo(path).absolutePath();
    // mkostemp writes the chosen name over the six X in place, so the probe is a buffer of its own
    // and unlink below sees the real name.
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.tvtest-XXXXXX"));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);  // O_CREAT|O_EXCL, never follows a link
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        folderProtected = false;
    } else {
        folderProtected = true;
    }
}

QString SaveErrorKey(const QString& path)
{
    struct stat st {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // A failed stat means a missing folder just for ENOENT and ENOTDIR; another error, such as
    // EACCES, goes on to the write test. A path that exists but is no directory counts as missing.
    if (::stat(folder.constData(), &st) != 0 ? (errno == ENOENT || errno == ENOTDIR) : !S_ISDIR(st.st_mode))
        return QStringLiteral("IDT_SAVEERRORDIRMISSINGFN");
    bool existed = false, fileProtected = false, folderProtected = false;
    CheckFileWriteAccess(path, existed, fileProtected, folderProtected);
    // Ask for the folder first: folderProtected is set just when fileProtected is set as well, so
    // the other order would never reach this key.
    if (folderProtected)
        return QStringLiteral("IDT_SAVEERRORDIRPROTFN");
    if (fileProtected)
        return QStringLiteral("IDT_SAVEERRORFILEPROTFN");
    return QStringLiteral("IDT_SAVEERRORFN");
}

QString SaveErrorKey(tvfile::TSaveStatus status)
{
    switch (status) {
    case tvfile::TSaveStatus::Saved: return QString();
    case tvfile::TSaveStatus::FolderProtected: return QStringLiteral("IDT_SAVEERRORDIRPROTFN");
    case tvfile::TSaveStatus::FileProtected: return QStringLiteral("IDT_SAVEERRORFILEPROTFN");
    case tvfile::TSaveStatus::FolderMissing: return QStringLiteral("IDT_SAVEERRORDIRMISSINGFN");
    case tvfile::TSaveStatus::Failed: break;
    }
    // Failed leaves the switch for this general key, as would a value outside the listed ones.
    return QStringLiteral("IDT_SAVEERRORFN");
}
