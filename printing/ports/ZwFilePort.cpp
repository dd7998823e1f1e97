#include "printing/ports/ZwFilePort.h"

#include "printing/ports/PortTrace.h"

#include <poll.h>

namespace {

// A file port speaks for a printer that cannot answer, as a unidirectional parallel
// printer: its texts are the parallel port's.
const TDevicePortKind kFileKind = {
    "FILE-TX", "", "File-DoTx", 0,
    "IDT_ERRCOMPAR11", "IDT_ERRCOMPAR6", "IDT_ERRCOMPAR8", "IDT_ERRCOMPAR9",
    "IDT_ERRCOMPAR2", false, "IDT_ERRCOMPAR12",
};

}  // namespace

std::shared_ptr<TDeviceSenderThread> TZwFilePort::MakeSender()
{
    return std::make_shared<TFileSenderThread>(GetState(), GetPortName());
}

TFileSenderThread::TFileSenderThread(std::shared_ptr<TZwComState> state, const QString& portName)
    : TDeviceSenderThread(kFileKind, std::move(state), portName)
{
}

bool TFileSenderThread::SendLoop()
{
    while (!Terminated() && m_pState->IsOpen()) {
        QByteArray block;
        int normalBytes = 0, priorityBytes = 0;
        if (!m_pState->GetQueuedBlock(block, normalBytes, priorityBytes, kBlockBytes, 0)) {
            pollfd p{m_pState->SendEventFd(), POLLIN, 0};
            if (PollOrStop(&p, 1, kWaitSlice) && p.revents)
                m_pState->TakeSendEvent();
            continue;
        }
        if (!m_pDevice->IsFileStarted()) {
            // Status requests and cancel commands before the first print data are
            // dropped: the file keeps the last print until this one begins.
            const bool onlyPriority = priorityBytes > 0 && normalBytes == 0;
            if (priorityBytes > 0) {
                m_pState->AccountSent(priorityBytes, true);
                block.remove(0, priorityBytes);
                priorityBytes = 0;
            }
            if (block.isEmpty()) {
                if (!onlyPriority)
                    m_pState->AccountSent(0, false);  // empty texts: the queue has drained
                continue;
            }
            if (BeforeFileWrite(false, block.size()) == TFileStep::Failed)
                return false;
        }
        qsizetype done = 0;
        int error = 0;
        if (WriteBytes(block.constData(), block.size(), done, std::nullopt, error) != TWrite::Done) {
            if (!Terminated())
                TraceWriteFailure(m_kind.sendError, SystemErrorText(error), block, 1);
            // What did reach the file (a full disk takes part of a block) is counted,
            // so that the labels written whole before it count as printed.
            const int priorityDone = int(std::min<qsizetype>(done, priorityBytes));
            if (priorityDone > 0)
                m_pState->AccountSent(priorityDone, true);
            if (done > priorityDone)
                m_pState->AccountSent(int(done - priorityDone), false);
            return false;
        }
        TraceSent(block);
        // Priority first: the normal queue's drain is told last.
        if (priorityBytes > 0)
            m_pState->AccountSent(priorityBytes, true);
        if (normalBytes > 0 || priorityBytes == 0)
            m_pState->AccountSent(normalBytes, false);
    }
    return true;
}
