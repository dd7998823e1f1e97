#pragma once
// The USB port: the printer's device found by the USB printer search (or an override),
// written in chunks of at most 4096 bytes, each accounted on its own and followed by a
// 10 ms pause; a failing chunk is retried every 500 ms from its unwritten rest until it
// is out or the port closes. Before its receiver is stopped the sender writes "~HI", so
// that the printer answers. A receiver that finds the device gone also stops the sender.

#include "printing/ports/DevicePortThreads.h"
#include "printing/ports/ZwComDevice.h"

class TZwComUsb : public TZwComDevice {
public:
    static constexpr int kChunkSize = 4096;

    explicit TZwComUsb(TZwPrinter* pOwner) : TZwComDevice(pOwner) {}
    ~TZwComUsb() override = default;

protected:
    std::shared_ptr<TDeviceSenderThread> MakeSender() override;
};

class TUsbRecieverThread : public TDeviceRecieverThread {
public:
    TUsbRecieverThread(std::shared_ptr<TZwComState> state, std::shared_ptr<TDeviceHandle> device,
                       std::weak_ptr<TThread> sender);

protected:
    void OnDeviceGone() override;

private:
    std::weak_ptr<TThread> m_pSender;
};

class TUsbSenderThread : public TDeviceSenderThread {
public:
    TUsbSenderThread(std::shared_ptr<TZwComState> state, const QString& portName);

protected:
    bool SetUp(TDeviceHandle& device) override;
    std::shared_ptr<TDeviceRecieverThread> MakeReceiver() override;
    TWrite WriteText(const QByteArray& text, qsizetype& done, bool isPriority) override;
    bool AccountsWholeText() const override { return false; }
    void BeforeReceiverStop() override;
};
