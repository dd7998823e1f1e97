#pragma once
// Opening the device behind a port name, with the checks that keep a port name from
// reaching anything but a device:
// - the name must be of the port-name grammar; its device comes from the override map
//   or the device table (USB ports through the USB printer search);
// - the device is opened for reading and writing, without becoming the controlling
//   terminal, never through a symbolic link, non-blocking, closed on exec;
// - it must be a character device, except a FIFO named by an override entry;
// - an override entry "file:<absolute path>" names a regular file: a file port,
//   written in order and never read. Opening it checks the file and keeps what it
//   holds; the first print data empties it, or creates it (mode 0644)
//   (DeferredOutputFile.h). A missing device is never created as a file, and a port
//   name without such an entry never writes into a regular file.

#include "printing/ports/DeferredOutputFile.h"

#include <QString>

#include <memory>

// The descriptor of an open device, shared by a sender and its receiver: closed when
// the last holder lets go, so that a receiver left running after its stop bound never
// reads a descriptor number that was reused.
class TDeviceHandle {
public:
    TDeviceHandle(int fd, const QString& path, bool fifo = false);
    // A file port's file, checked and not yet started.
    explicit TDeviceHandle(std::unique_ptr<TDeferredOutputFile> file);
    ~TDeviceHandle();
    TDeviceHandle(const TDeviceHandle&) = delete;
    TDeviceHandle& operator=(const TDeviceHandle&) = delete;

    // A file port's descriptor exists once its file was started (-1 before, when the
    // file was missing).
    int Fd() const { return m_pFile ? m_pFile->Fd() : m_fd; }
    const QString& Path() const { return m_path; }
    bool IsFilePort() const { return m_pFile != nullptr; }
    // A file port's file: whether the first print data emptied or created it, and
    // doing so (true for a device).
    bool IsFileStarted() const { return !m_pFile || m_pFile->IsStarted(); }
    bool StartFile(QString& error) { return !m_pFile || m_pFile->Start(error); }
    // A FIFO named by an override: no line to set up.
    bool IsFifo() const { return m_bFifo; }
    // Serial lines: exclusive use while open (TIOCEXCL), released before the close.
    bool SetExclusive(int& error);

private:
    int m_fd = -1;
    QString m_path;
    std::unique_ptr<TDeferredOutputFile> m_pFile;
    bool m_bFifo = false;
    bool m_bExclusive = false;
};

// The path a port name opens. false with an error text for a name outside the grammar
// or a USB port whose printer is not found. filePort: an override "file:" entry (the
// path without the marker).
bool ResolvePortDevice(const QString& portName, QString& path, bool& overridden, bool& filePort, QString& error);

// Opens the device of a port name as described above; null with an error text (the
// system's text where the system failed) otherwise, and for a file port's file that
// could not be opened, why in fileFailure. A terminal device is put into raw mode at
// once, whatever the port's kind.
std::shared_ptr<TDeviceHandle> OpenPortDevice(const QString& portName, QString& error,
                                              TOutputFileFailure* fileFailure = nullptr);
