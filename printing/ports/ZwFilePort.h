#pragma once
// The file port: a port name of the grammar (COMn, LPTn, USBnnn) whose override entry
// is "file:" and an absolute path. Its sender thread opens the file (never through a
// symbolic link; it must be a regular file), keeps what it holds until the first
// print data, which empties or creates it (status requests and cancel commands before
// that are dropped, DevicePortThreads.h), and writes the queued texts in order,
// whatever the queues hold in one write of at most kBlockBytes (a file takes any
// amount at once; a write per printer command would cost a system call per command); there is no receiver, since nothing can answer, and the
// port reports itself unidirectional. Nothing else makes a port write into a regular
// file: a port name without such an entry only ever opens a device.

#include "printing/ports/DevicePortThreads.h"
#include "printing/ports/ZwComDevice.h"

class TZwFilePort : public TZwComDevice {
public:
    explicit TZwFilePort(TZwPrinter* pOwner) : TZwComDevice(pOwner) {}
    ~TZwFilePort() override = default;

protected:
    std::shared_ptr<TDeviceSenderThread> MakeSender() override;
};

class TFileSenderThread : public TDeviceSenderThread {
public:
    TFileSenderThread(std::shared_ptr<TZwComState> state, const QString& portName);

    static constexpr qsizetype kBlockBytes = 256 * 1024;

protected:
    // A file has no line to set up: anything the port opens that is not a file port
    // (its override changed meanwhile) is refused.
    bool SetUp(TDeviceHandle& device) override { return device.IsFilePort(); }
    std::shared_ptr<TDeviceRecieverThread> MakeReceiver() override { return nullptr; }
    bool SendLoop() override;
};
