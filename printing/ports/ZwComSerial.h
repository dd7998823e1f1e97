#pragma once
// The serial port: a terminal set up in raw mode from the port parameter text (see
// SerialSettings.h), held for exclusive use while open; a write of n bytes may take
// ms per byte x n + constant, after which it is a short write, retried from its rest.

#include "printing/ports/DevicePortThreads.h"
#include "printing/ports/SerialSettings.h"
#include "printing/ports/ZwComDevice.h"

class TZwComSerial : public TZwComDevice {
public:
    explicit TZwComSerial(TZwPrinter* pOwner) : TZwComDevice(pOwner) {}
    ~TZwComSerial() override = default;

protected:
    std::shared_ptr<TDeviceSenderThread> MakeSender() override;
};

class TSerialRecieverThread : public TDeviceRecieverThread {
public:
    TSerialRecieverThread(std::shared_ptr<TZwComState> state, std::shared_ptr<TDeviceHandle> device);
};

class TSerialSenderThread : public TDeviceSenderThread {
public:
    TSerialSenderThread(std::shared_ptr<TZwComState> state, const QString& portName, const QString& parameters);

protected:
    bool SetUp(TDeviceHandle& device) override;
    std::shared_ptr<TDeviceRecieverThread> MakeReceiver() override;
    TWrite WriteText(const QByteArray& text, qsizetype& done, bool isPriority) override;

private:
    QString m_parameters;
    TSerialTimeouts m_timeouts;
};
