/*
 * Runs the two halves of a device port: a sender that opens the device and writes the queued
 * texts, and a receiver that polls the same descriptor and feeds what it reads through a framer
 * into the shared port state. The sender sets the open flag before it starts the receiver, and
 * stops the receiver before it drops its own hold on the device. The flag is also the way back:
 * the receiver clears it when its loop ends, and SendLoop then returns.
 */
#include "printing/ports/DevicePortThreads.h"

#include "core/TraceThread.h"
#include "printing/ports/PortTrace.h"
#include "printing/ports/ReplyFramer.h"

#include <cerrno>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 500;
constexpr int kSenderSettleMs = 500;
constexpr int kReceiverStopMs = 1000;

}  // namespace

// ---------------------------------------------------------------------------------
// Receiver

TDeviceRecieverThread::TDeviceRecieverThread(const TDevicePortKind& kind, std::shared_ptr<TZwComState> state,
                                             std::shared_ptr<TDeviceHandle> device)
    : TPortThread(kind.receiverName, std::move(state)), m_kind(kind), m_pDevice(std::move(device))
{
}

void TDeviceRecieverThread::Execute()
{
    BeginExecute();
    m_pState->SignalReady();
    TReplyFramer framer(QString::fromLatin1(m_kind.receiveSource));
    std::vector<char> buffer(std::size_t(m_kind.readSize));
    const int fd = m_pDevice->Fd();
    bool anyRead = false;
    bool idle = false;
    bool gone = false;
    TRepeatCounter errors;
    while (!Terminated()) {
        if (idle) {
            // Waits here rather than returning, because leaving the loop clears the open flag
            // below and that would end the sender's loop as well.
            Pause(kWaitSlice);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (!PollOrStop(&p, 1, kWaitSlice))
            break;
        if (!p.revents)
            continue;
        if (p.revents & POLLNVAL) {
            gone = true;
            break;
        }
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            anyRead = true;
            if (TraceWanted(9))
                Trace(9, "I", QStringLiteral("%1 Bytes empfangen").arg(n));
            framer.FeedTo(buffer.data(), n, *m_pState);
            continue;
        }
        const int error = n < 0 ? errno : 0;
        if (n == 0 && (p.revents & POLLHUP)) {
            // A terminal that was hung up (its device or the other side is gone).
            Trace(1, "E", QStringLiteral("Gerät nicht mehr vorhanden: aufgelegt"));
            gone = true;
            break;
        }
        // With only POLLIN set, EAGAIN or EINTR goes straight back to poll, which does the
        // waiting. With a hang-up or error bit set poll returns at once, so the pause is what
        // slows the loop.
        if (n == 0 || error == EAGAIN || error == EINTR) {
            // Nothing to read although poll said so: do not spin.
            if (n == 0 || (p.revents & (POLLHUP | POLLERR)))
                Pause(kWaitSlice);
            continue;
        }
        if (error == ENODEV || error == EIO) {
            Trace(1, "E", QStringLiteral("Gerät nicht mehr vorhanden: %1").arg(SystemErrorText(error)));
            gone = true;
            break;
        }
        // Once a read has brought bytes, the same error codes count as passing faults and go to
        // the retry below.
        if (!anyRead && (error == EINVAL || error == EOPNOTSUPP)) {
            Trace(1, "W", QStringLiteral("Das Gerät kann nicht gelesen werden (%1); keine Antworten vom Drucker")
                              .arg(SystemErrorText(error)));
            idle = true;
            continue;
        }
        if (errors.Next()) {
            const QStringList args = m_kind.receiveErrorHasCode
                                         ? QStringList{QString::number(error), SystemErrorText(error)}
                                         : QStringList{SystemErrorText(error)};
            Trace(1, "E", PortMessage(m_kind.receiveError, args));
        }
        Pause(kWaitSlice);
    }
    m_pState->SetOpen(false);
    if (gone)
        OnDeviceGone();
    EndExecute();
}

// ---------------------------------------------------------------------------------
// Sender

TDeviceSenderThread::TDeviceSenderThread(const TDevicePortKind& kind, std::shared_ptr<TZwComState> state,
                                         const QString& portName)
    : TPortThread(kind.senderName, std::move(state)), m_kind(kind), m_portName(portName)
{
}

void TDeviceSenderThread::Execute()
{
    BeginExecute();
    QString error;
    TOutputFileFailure fileFailure;
    m_pDevice = OpenPortDevice(m_portName, error, &fileFailure);
    bool ready = false;
    if (!m_pDevice) {
        Trace(1, "E", PortMessage(m_kind.openError, {error}));
        if (fileFailure.IsSet())
            m_pState->SetOutputFileFailure(fileFailure);
    } else {
        m_pState->SetUnidirectional(m_pDevice->IsFilePort());
        // A plain file and a FIFO have no terminal line to configure, so SetUp is skipped for
        // them, though a FIFO still gets the settle time. If the pause is cut short, ready stays
        // false and the thread ends as after a failed open.
        const bool hasLine = !m_pDevice->IsFilePort() && !m_pDevice->IsFifo();
        // A file takes its first byte at once: only a device gets the settle time.
        ready = (!hasLine || SetUp(*m_pDevice)) && (m_pDevice->IsFilePort() || Pause(kSenderSettleMs));
    }
    if (!ready) {
        m_pDevice.reset();
        m_pState->SignalOpenFailed();
        EndExecute();
        return;
    }

    // Open before the receiver runs: the ready it signals means texts are taken.
    m_pState->SetOpen(true);
    // A file port has no receiver: nothing answers there.
    if (!m_pDevice->IsFilePort())
        m_pReceiver = MakeReceiver();
    if (m_pReceiver)
        m_pReceiver->Start();
    else
        m_pState->SignalReady();
    // False after a failed file start or write, or a stop during either the write or the retry
    // pause. A receiver that lost the device makes it return true, so no loop error is traced for
    // that.
    const bool ok = SendLoop();
    m_pState->SetOpen(false);
    if (!ok)
        Trace(1, "E", PortMessage(m_kind.loopError));
    DeliverCancelCommands();
    StopReceiver();
    m_pDevice.reset();  // closed once the receiver lets go too
    EndExecute();
}

bool TDeviceSenderThread::SendLoop()
{
    // The queue is asked without waiting. When it is empty the thread sleeps on the send event's
    // descriptor for one slice at most, so a fallen open flag is noticed even if no text arrives.
    while (!Terminated() && m_pState->IsOpen()) {
        QByteArray text;
        bool isPriority = false;
        if (!m_pState->GetNextToSend(text, isPriority, 0)) {
            pollfd p{m_pState->SendEventFd(), POLLIN, 0};
            if (PollOrStop(&p, 1, kWaitSlice) && p.revents)
                m_pState->TakeSendEvent();
            continue;
        }
        switch (BeforeFileWrite(isPriority, text.size())) {
        case TFileStep::Drop:
            m_pState->AccountSent(int(text.size()), true);
            continue;
        case TFileStep::Failed:
            return false;
        case TFileStep::Write:
            break;
        }
        // Kept outside the retry loop so that a retry resumes. If 600 of 1000 bytes were out when
        // WriteText returned Short, the next call starts at 600 and writes the last 400; starting
        // from 0 would send the first part twice.
        qsizetype done = 0;
        for (;;) {
            const TWrite result = WriteText(text, done, isPriority);
            if (result == TWrite::Done)
                break;
            if (result == TWrite::Failed || !Pause(kRetryMs))
                return false;
        }
        // A subclass that accounts its chunks as they leave returns false here, or the same bytes
        // would be counted twice.
        if (AccountsWholeText())
            m_pState->AccountSent(int(text.size()), isPriority);
    }
    return true;
}

TDeviceSenderThread::TWrite TDeviceSenderThread::WriteText(const QByteArray& text, qsizetype& done, bool)
{
    int error = 0;
    // No deadline is given, so Short cannot come back: the result is Done, or Failed for a device
    // error or a stop. A stop is not traced as a write failure.
    const TWrite result = WriteBytes(text.constData(), text.size(), done, std::nullopt, error);
    if (result == TWrite::Done)
        TraceSent(text);
    else if (!Terminated())
        TraceWriteFailure(m_kind.sendError, SystemErrorText(error), text, 1);
    return result;
}

TDeviceSenderThread::TWrite TDeviceSenderThread::WriteBytes(const char* data, qsizetype size, qsizetype& done,
                                                            std::optional<TClock::time_point> deadline, int& error,
                                                            bool ignoreStop)
{
    const int fd = m_pDevice->Fd();
    error = 0;
    // EAGAIN or a write of 0 bytes falls through to the poll below. done moves only by what write
    // reported, so it is exact on every return, and an empty text is Done without a system call.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, std::size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            return TWrite::Failed;
        }
        int slice = kWaitSlice;
        if (deadline) {
            // The poll is cut to what is left: with 30 ms to go it waits no longer than 30. This
            // check follows a write attempt, so even a deadline that has passed allows one try.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - TClock::now()).count();
            if (left <= 0) {
                error = ETIMEDOUT;
                return TWrite::Short;
            }
            slice = int(std::min<long long>(left, kWaitSlice));
        }
        pollfd p{fd, POLLOUT, 0};
        // The cancel commands go out after the thread may have been asked to stop, when PollOrStop
        // would give up. The result of the plain poll is not needed, since the next write shows
        // whether the device takes data.
        if (ignoreStop) {
            ::poll(&p, 1, slice);
        } else if (!PollOrStop(&p, 1, slice)) {
            error = EINTR;
            return TWrite::Failed;
        }
    }
    return TWrite::Done;
}

void TDeviceSenderThread::TraceWriteFailure(const char* key, const QString& detail, const QByteArray& text, int level)
{
    if (!TraceWanted(level))
        return;
    Trace(level, "E", PortMessage(key, {detail}));
    Trace(level, "E", PortMessage(m_kind.sendFromError, {BytesForTrace(text), detail}));
}

TDeviceSenderThread::TFileStep TDeviceSenderThread::BeforeFileWrite(bool isPriority, qsizetype bytes)
{
    if (m_pDevice->IsFileStarted())
        return TFileStep::Write;
    if (isPriority)
        return TFileStep::Drop;
    if (bytes == 0)
        return TFileStep::Write;  // writes nothing: the file stays as it is
    QString error;
    if (m_pDevice->StartFile(error))
        return TFileStep::Write;
    Trace(1, "E", PortMessage(m_kind.openError, {error}));
    return TFileStep::Failed;
}

void TDeviceSenderThread::TraceSent(const QByteArray& text)
{
    if (TraceWanted(4))
        Trace(4, "I", QStringLiteral("Daten erfolgreich gesendet: %1").arg(BytesForTrace(text)));
}

void TDeviceSenderThread::DeliverCancelCommands()
{
    // A file that holds no print data of this port keeps what it holds.
    if (!m_pState->IsCancelling() || !m_pDevice || !m_pDevice->IsFileStarted())
        return;
    // The cancel commands may leave up to kCancelDeliveryMs after the cancel, no later.
    const auto deadline = m_pState->CancelDeliveryDeadline();
    QByteArray text;
    // The commands share one deadline, while done starts at 0 for each. The first that does not
    // get out in full ends the delivery, and those behind it are not taken.
    while (m_pState->TakeCancelCommand(text)) {
        qsizetype done = 0;
        int error = 0;
        if (WriteBytes(text.constData(), text.size(), done, deadline, error, true) != TWrite::Done) {
            Trace(1, "E", PortMessage(m_kind.sendError, {SystemErrorText(error)}));
            return;
        }
        m_pState->AccountSent(int(text.size()), true);
        TraceSent(text);
    }
}

void TDeviceSenderThread::StopReceiver()
{
    if (!m_pReceiver)
        return;
    BeforeReceiverStop();
    StopThreadWithTimeout(m_pReceiver, kReceiverStopMs);
    m_pReceiver.reset();
}
