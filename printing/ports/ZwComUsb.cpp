/*
 * Sends texts to a USB printer in chunks with a short pause after each, and retries a failed chunk
 * until it is out or the sender is stopped. Sender and receiver share the device handle and can
 * end each other: the receiver terminates the sender when the device is gone, and the sender stops
 * the receiver before closing.
 */
#include "printing/ports/ZwComUsb.h"

#include "printing/ports/PortTrace.h"

#include <algorithm>

#include <unistd.h>

namespace {

const TDevicePortKind kUsbKind = {
    "USB-TX", "USB-RX", "Usb-DoRx", 4096,
    "IDT_ERRCOMUSB4", "IDT_ERRCOMUSB2", "IDT_ERRCOMUSB2", "IDT_ERRCOMUSB2",
    "IDT_ERRCOMUSB1", true, "IDT_ERRCOMUSB6",
};

constexpr int kChunkPauseMs = 10;
constexpr int kRetryMs = 500;

}  // namespace

std::shared_ptr<TDeviceSenderThread> TZwComUsb::MakeSender()
{
    return std::make_shared<TUsbSenderThread>(GetState(), GetPortName());
}

TUsbRecieverThread::TUsbRecieverThread(std::shared_ptr<TZwComState> state, std::shared_ptr<TDeviceHandle> device,
                                       std::weak_ptr<TThread> sender)
    : TDeviceRecieverThread(kUsbKind, std::move(state), std::move(device)), m_pSender(std::move(sender))
{
}

void TUsbRecieverThread::OnDeviceGone()
{
    // The weak pointer does not keep the sender alive; if it is already destroyed, nothing is left
    // to stop.
    if (const std::shared_ptr<TThread> sender = m_pSender.lock())
        sender->Terminate();
}

TUsbSenderThread::TUsbSenderThread(std::shared_ptr<TZwComState> state, const QString& portName)
    : TDeviceSenderThread(kUsbKind, std::move(state), portName)
{
}

bool TUsbSenderThread::SetUp(TDeviceHandle& device)
{
    Trace(6, "I", QStringLiteral("PortName: %1").arg(device.Path()));
    Trace(3, "I", QStringLiteral("USB-Port : %1 Device : %2").arg(m_portName, device.Path()));
    return true;
}

std::shared_ptr<TDeviceRecieverThread> TUsbSenderThread::MakeReceiver()
{
    // weak_from_this works only because MakeSender creates the sender through make_shared.
    return std::make_shared<TUsbRecieverThread>(m_pState, m_pDevice, weak_from_this());
}

TDeviceSenderThread::TWrite TUsbSenderThread::WriteText(const QByteArray& text, qsizetype& done, bool isPriority)
{
    while (done < text.size()) {
        const qsizetype chunkEnd = std::min<qsizetype>(done + TZwComUsb::kChunkSize, text.size());
        // Kept outside the retry loop, so that a retry goes on behind the bytes already written.
        qsizetype chunkDone = done;
        for (;;) {
            int error = 0;
            const TWrite result = WriteBytes(text.constData(), chunkEnd, chunkDone, std::nullopt, error);
            if (result == TWrite::Done)
                break;
            if (Terminated())
                return TWrite::Failed;
            Trace(1, "E", PortMessage(m_kind.sendError, {SystemErrorText(error)}));
            if (!Pause(kRetryMs))
                return TWrite::Failed;
        }
        // Accounted per chunk, so the pending count falls while a long text is still under way.
        m_pState->AccountSent(int(chunkEnd - done), isPriority);
        Trace(7, "I", QStringLiteral("%1 Bytes geschrieben").arg(chunkEnd - done));
        done = chunkEnd;
        // A pause cut short after the last chunk still counts as Done, because the whole text is
        // written.
        if (!Pause(kChunkPauseMs))
            return done == text.size() ? TWrite::Done : TWrite::Failed;
    }
    TraceSent(text);
    return TWrite::Done;
}

void TUsbSenderThread::BeforeReceiverStop()
{
    // Must come before the write: the receiver has to find the stop request when the answer wakes
    // it.
    m_pReceiver->Terminate();
    // The printer's answer is what ended a blocking read; the reply is not waited for.
    static const char kHi[] = "~HI";
    // The size less one leaves out the closing zero, so 3 bytes are sent.
    if (::write(m_pDevice->Fd(), kHi, sizeof kHi - 1) < 0)
        Trace(5, "W", QStringLiteral("~HI vor dem Schliessen nicht gesendet: %1").arg(SystemErrorText(errno)));
}
