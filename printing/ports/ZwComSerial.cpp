/*
 * Sets up and drives a serial line on top of the shared device threads. The port hands its
 * parameter text to the sender, whose SetUp turns it into terminal settings and write timeouts;
 * WriteText then depends on those timeouts for its deadline. The receiver only adds its table to
 * the base class and reads from the same device handle.
 */
#include "printing/ports/ZwComSerial.h"

#include "printing/ports/PortTrace.h"

#include <termios.h>

namespace {

const TDevicePortKind kSerialKind = {
    "SER-TX", "SER-RX", "Ser-DoRx", 4096,
    "IDT_ERRCOMSER11", "IDT_ERRCOMSER6", "IDT_ERRCOMSER8", "IDT_ERRCOMSER9",
    "IDT_ERRCOMSER2", false, "IDT_ERRCOMSER16",
};

}  // namespace

std::shared_ptr<TDeviceSenderThread> TZwComSerial::MakeSender()
{
    return std::make_shared<TSerialSenderThread>(GetState(), GetPortName(), GetPortParameters());
}

TSerialRecieverThread::TSerialRecieverThread(std::shared_ptr<TZwComState> state, std::shared_ptr<TDeviceHandle> device)
    : TDeviceRecieverThread(kSerialKind, std::move(state), std::move(device))
{
}

TSerialSenderThread::TSerialSenderThread(std::shared_ptr<TZwComState> state, const QString& portName,
                                         const QString& parameters)
    : TDeviceSenderThread(kSerialKind, std::move(state), portName), m_parameters(parameters)
{
}

bool TSerialSenderThread::SetUp(TDeviceHandle& device)
{
    int error = 0;
    // TCIFLUSH discards input that arrived but was not read, so old bytes are not taken for
    // replies.
    if (!device.SetExclusive(error) || ::tcflush(device.Fd(), TCIFLUSH) != 0) {
        // When the flush is what failed, error is still 0 and errno holds the reason.
        Trace(1, "E", PortMessage("IDT_ERRCOMSER12", {SystemErrorText(error ? error : errno)}));
        return false;
    }
    const TSerialSettings settings = SerialSettingsFromParameter(m_parameters);
    const QString text = SerialSettingsText(settings);
    TSerialLine line;
    // The line is built from the normalised text, not from the raw parameter, so the trace below
    // shows the settings that were applied.
    if (!BuildSerialLine(text, line)) {
        Trace(1, "E", PortMessage("IDT_ERRCOMSER13", {text}));
        return false;
    }
    if (!ApplySerialLine(device.Fd(), line, error)) {
        Trace(1, "E", PortMessage("IDT_ERRCOMSER14", {SystemErrorText(error)}));
        return false;
    }
    m_timeouts = SerialWriteTimeouts(settings.baud);
    Trace(3, "I", QStringLiteral("Port : %1 Device : %2 Einstellungen : %3").arg(m_portName, device.Path(), text));
    return true;
}

std::shared_ptr<TDeviceRecieverThread> TSerialSenderThread::MakeReceiver()
{
    return std::make_shared<TSerialRecieverThread>(m_pState, m_pDevice);
}

TDeviceSenderThread::TWrite TSerialSenderThread::WriteText(const QByteArray& text, qsizetype& done, bool)
{
    const qsizetype left = text.size() - done;
    // Counts only the unwritten rest: at 2 ms per byte, 300 bytes left and a constant of 500 ms,
    // the limit is 1100 ms from now.
    const auto deadline =
        TClock::now() + std::chrono::milliseconds(qint64(m_timeouts.msPerByte) * left + m_timeouts.constant);
    int error = 0;
    const TWrite result = WriteBytes(text.constData(), text.size(), done, deadline, error);
    if (result == TWrite::Done) {
        TraceSent(text);
    } else if (result == TWrite::Short) {
        TraceWriteFailure("IDT_ERRCOMSER8", QStringLiteral("%1 von %2 Bytes gesendet").arg(done).arg(text.size()),
                          text, 5);
    } else if (!Terminated()) {
        // A failure after a stop request is not traced, since ending the write is then expected.
        TraceWriteFailure(m_kind.sendError, SystemErrorText(error), text, 1);
    }
    return result;
}
