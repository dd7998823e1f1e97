#pragma once
// What the serial, parallel and USB ports share: Open starts the sender thread and
// waits up to 5000 ms for ready (returning false as soon as the sender gave up); Close
// asks the sender to stop, wakes it and joins it within 2000 ms (a sender that does not
// end is traced and left to end by itself, never killed).

#include "printing/ports/ZwComBase.h"

#include <memory>

class TDeviceSenderThread;

class TZwComDevice : public TZwComBase {
public:
    static constexpr int kOpenWaitMs = 5000;
    static constexpr int kSenderStopMs = 2000;

    explicit TZwComDevice(TZwPrinter* pOwner) : TZwComBase(pOwner) {}
    ~TZwComDevice() override;

    bool Open() override;
    bool Close() override;

protected:
    virtual std::shared_ptr<TDeviceSenderThread> MakeSender() = 0;

private:
    std::shared_ptr<TDeviceSenderThread> m_pSenderThread;
};
