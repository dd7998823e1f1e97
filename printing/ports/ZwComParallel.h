#pragma once
// The parallel port: the device as it is, written whole (a write waits as long as the
// printer takes, in slices that look at the stop request), read in chunks of up to
// 32000 bytes. Whether the printer is asked for its status ("BI" or "UNI") is the
// printer's decision, not the port's: its receiver always runs.

#include "printing/ports/DevicePortThreads.h"
#include "printing/ports/ZwComDevice.h"

class TZwComParallel : public TZwComDevice {
public:
    explicit TZwComParallel(TZwPrinter* pOwner) : TZwComDevice(pOwner) {}
    ~TZwComParallel() override = default;

protected:
    std::shared_ptr<TDeviceSenderThread> MakeSender() override;
};

class TParallelRecieverThread : public TDeviceRecieverThread {
public:
    TParallelRecieverThread(std::shared_ptr<TZwComState> state, std::shared_ptr<TDeviceHandle> device);
};

class TParallelSenderThread : public TDeviceSenderThread {
public:
    TParallelSenderThread(std::shared_ptr<TZwComState> state, const QString& portName);

protected:
    std::shared_ptr<TDeviceRecieverThread> MakeReceiver() override;
};
