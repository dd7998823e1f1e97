#include "printing/ports/PortDevice.h"

#include "printing/PortNames.h"
#include "printing/ports/PortTrace.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::shared_ptr<TDeviceHandle> OpenFilePort(const QString& path, QString& error, TOutputFileFailure* failure)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        error = QStringLiteral("%1: kein absoluter Pfad").arg(path);
        return nullptr;
    }
    // A FIFO without a reader fails at once (non-blocking) instead of hanging the
    // sender; one with a reader is refused as not regular.
    TDeferredOutputFile::TRules rules;
    rules.noFollow = true;
    rules.nonBlocking = true;
    rules.regularOnly = true;
    rules.mode = 0644;
    auto file = std::make_unique<TDeferredOutputFile>();
    if (!file->Prepare(path, rules, error)) {
        if (failure)
            *failure = file->Failure();
        return nullptr;
    }
    return std::make_shared<TDeviceHandle>(std::move(file));
}

}  // namespace

TDeviceHandle::TDeviceHandle(int fd, const QString& path, bool fifo) : m_fd(fd), m_path(path), m_bFifo(fifo) {}

TDeviceHandle::TDeviceHandle(std::unique_ptr<TDeferredOutputFile> file)
    : m_path(file->Path()), m_pFile(std::move(file))
{
}

TDeviceHandle::~TDeviceHandle()
{
    if (m_fd < 0)
        return;
    if (m_bExclusive)
        ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
}

bool TDeviceHandle::SetExclusive(int& error)
{
    if (::ioctl(m_fd, TIOCEXCL) != 0) {
        error = errno;
        return false;
    }
    m_bExclusive = true;
    error = 0;
    return true;
}

bool ResolvePortDevice(const QString& portName, QString& path, bool& overridden, bool& filePort, QString& error)
{
    path.clear();
    overridden = false;
    filePort = false;
    error.clear();
    int kind = 0;
    int number = 0;
    if (!ParseDevicePortName(portName, kind, number) || !GetPortDevicePath(portName, path, overridden)) {
        error = QStringLiteral("ungültiger Portname >%1<").arg(portName);
        return false;
    }
    if (kind == pkUsb && !overridden && !GetUsbDevicePath(portName, path, error))
        return false;
    QString filePath;
    if (overridden && GetFilePortPath(portName, filePath)) {
        filePort = true;
        path = filePath;
    }
    return true;
}

std::shared_ptr<TDeviceHandle> OpenPortDevice(const QString& portName, QString& error, TOutputFileFailure* fileFailure)
{
    QString path;
    bool overridden = false;
    bool filePort = false;
    if (!ResolvePortDevice(portName, path, overridden, filePort, error))
        return nullptr;
    if (filePort)
        return OpenFilePort(path, error, fileFailure);

    const int fd = OpenRetryingOnSignal(QFile::encodeName(path), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, SystemErrorText(errno));
        return nullptr;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !(S_ISCHR(st.st_mode) || (overridden && S_ISFIFO(st.st_mode)))) {
        ::close(fd);
        error = overridden ? QStringLiteral("%1: kein Gerät (eine Datei braucht den Eintrag \"file:\")").arg(path)
                           : QStringLiteral("%1: kein Gerät").arg(path);
        return nullptr;
    }
    // A terminal (a USB serial adapter, a pseudo-terminal) starts in cooked mode, which
    // would swallow or rewrite bytes both ways (the ETX that ends a status reply flushes
    // the input there): every terminal goes into raw mode, whatever the port's kind. A
    // serial port then sets its line on top.
    if (::isatty(fd)) {
        termios t{};
        if (::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    return std::make_shared<TDeviceHandle>(fd, path, S_ISFIFO(st.st_mode));
}
