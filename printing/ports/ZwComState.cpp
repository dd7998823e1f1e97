#include "printing/ports/ZwComState.h"

#include "printing/ports/PortTrace.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Counters are 32-bit and wrap like the unsigned sums they are.
int AddWrapped(int a, qsizetype b) { return int(quint32(a) + quint32(b)); }

// Waits on the event until look() finds something or timeoutMs have passed. A signal
// left from an element that was taken without waiting wakes the wait once more; the
// wait then goes on for the rest of the time instead of giving up early.
template <class Look>
bool WaitAndLook(TPollEvent& event, int timeoutMs, Look look)
{
    using TClock = std::chrono::steady_clock;
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return look();
        event.WaitFor(int(left));
        if (look())
            return true;
    }
}

}  // namespace

bool TZwComState::Enqueue(const QByteArray& text, bool priority, bool force)
{
    if (!m_bOpen.load())
        return false;
    if (m_bCancelling.load() && !force)
        return true;
    QByteArray copy(text);
    copy.detach();
    bool wasEmpty = false;
    RunSeam(TSeam::EnqueueBeforeLock);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Looked at again under the lock: a cancel between the first look and here
        // must not have its "~JA" overtaken by this text.
        if (m_bCancelling.load() && !force)
            return true;
        // A sender waits only after it found both queues empty: a text behind others
        // needs no wake-up (which costs a system call per text), nor one while held.
        wasEmpty = m_normalQueue.empty() && m_priorityQueue.empty();
        if (wasEmpty && m_sendEventHolds > 0 && !force) {
            m_bSendEventPending = true;
            wasEmpty = false;
        }
        if (priority) {
            m_pendingPriorityBytes = AddWrapped(m_pendingPriorityBytes, copy.size());
            m_priorityQueuedTotal += copy.size();
            m_priorityQueue.push_back(std::move(copy));
        } else {
            m_pendingNormalBytes = AddWrapped(m_pendingNormalBytes, copy.size());
            m_normalQueuedTotal += copy.size();
            m_normalQueue.push_back(std::move(copy));
        }
    }
    if (wasEmpty)
        m_sendEvent.Set();
    return true;
}

bool TZwComState::LookAtSendQueues(bool resetPendingNormal)
{
    bool drained = false;
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (resetPendingNormal && m_normalQueue.empty() && m_pendingNormalBytes != 0) {
            m_pendingNormalBytes = 0;
            drained = true;
        }
        any = !m_normalQueue.empty() || !m_priorityQueue.empty();
    }
    if (drained)
        m_drainEvent.Set();
    return any;
}

bool TZwComState::GetNextToSend(QByteArray& text, bool& isPriority, int timeoutMs)
{
    text.clear();
    isPriority = false;
    if (!LookAtSendQueues(true)) {
        if (timeoutMs <= 0 || !WaitAndLook(m_sendEvent, timeoutMs, [this] { return LookAtSendQueues(false); }))
            return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    std::deque<QByteArray>& queue = m_priorityQueue.empty() ? m_normalQueue : m_priorityQueue;
    if (queue.empty())
        return false;  // taken by Cancel in between
    isPriority = &queue == &m_priorityQueue;
    text = std::move(queue.front());
    queue.pop_front();
    return true;
}

bool TZwComState::GetQueuedBlock(QByteArray& block, int& normalBytes, int& priorityBytes, qsizetype maxBytes,
                                  int timeoutMs)
{
    block.clear();
    normalBytes = priorityBytes = 0;
    if (!LookAtSendQueues(true)) {
        if (timeoutMs <= 0 || !WaitAndLook(m_sendEvent, timeoutMs, [this] { return LookAtSendQueues(false); }))
            return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    bool taken = false;
    for (std::deque<QByteArray>* queue : {&m_priorityQueue, &m_normalQueue}) {
        while (!queue->empty() && (!taken || block.size() + queue->front().size() <= maxBytes)) {
            taken = true;
            const qsizetype n = queue->front().size();
            if (block.isEmpty())
                block.reserve(std::max(n, std::min(maxBytes, n * 8)));
            block += queue->front();
            queue->pop_front();
            (queue == &m_priorityQueue ? priorityBytes : normalBytes) += int(n);
        }
        // Priority texts go first: normal ones join only behind all of them.
        if (!m_priorityQueue.empty())
            break;
    }
    return taken;  // false only when Cancel took everything in between
}

void TZwComState::AccountSent(int count, bool isPriority)
{
    bool drained = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (isPriority) {
            m_pendingPriorityBytes = AddWrapped(m_pendingPriorityBytes, -qsizetype(count));
            m_priorityWrittenTotal += count;
        } else {
            m_pendingNormalBytes = AddWrapped(m_pendingNormalBytes, -qsizetype(count));
            m_normalWrittenTotal += count;
            drained = m_normalQueue.empty() && m_pendingNormalBytes <= 0;
        }
        m_sentBytes = AddWrapped(m_sentBytes, count);
    }
    if (drained)
        m_drainEvent.Set();
}

void TZwComState::DropUnwritten(int normalBytes)
{
    bool drained = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pendingNormalBytes = AddWrapped(m_pendingNormalBytes, -qsizetype(normalBytes));
        if (m_bCancelling.load())
            m_normalTakenAtCancel -= normalBytes;
        drained = m_normalQueue.empty() && m_pendingNormalBytes <= 0;
    }
    if (drained)
        m_drainEvent.Set();
}

void TZwComState::GetCounters(bool& open, int& sent, int& pendingNormal, int& received, int& pendingReceived,
                              int& pendingPriority)
{
    std::lock_guard<std::mutex> lock(m_lock);
    open = m_bOpen.load();
    sent = m_sentBytes;
    pendingNormal = m_pendingNormalBytes;
    received = m_receivedBytes;
    pendingReceived = m_pendingReceivedBytes;
    pendingPriority = m_pendingPriorityBytes;
}

void TZwComState::GetNormalTotals(long long& queued, long long& written)
{
    std::lock_guard<std::mutex> lock(m_lock);
    queued = m_normalQueuedTotal;
    written = m_normalWrittenTotal;
}

void TZwComState::PutReceived(const QByteArray& text)
{
    bool dropped = false;
    unsigned droppedCount = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queuedReplyBytes >= kMaxQueuedReplyBytes) {
            dropped = true;
            droppedCount = ++m_droppedReplies;
        } else {
            QByteArray copy(text);
            copy.detach();
            m_queuedReplyBytes += copy.size();
            m_receivedBytes = AddWrapped(m_receivedBytes, copy.size());
            m_pendingReceivedBytes = AddWrapped(m_pendingReceivedBytes, copy.size());
            m_receiveQueue.push_back(std::move(copy));
        }
    }
    // Repeats of a full queue are traced once per hundred.
    if (dropped && droppedCount % 100 == 1)
        PortTrace(2, "W", QStringLiteral("Port"),
                  QStringLiteral("Empfangspuffer voll (%1 Bytes), Antwort verworfen (%2 verworfen)")
                      .arg(kMaxQueuedReplyBytes)
                      .arg(droppedCount));
    m_receiveEvent.Set();
}

bool TZwComState::LookAtReceiveQueue(bool resetPendingReceived)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (resetPendingReceived && m_receiveQueue.empty())
        m_pendingReceivedBytes = 0;
    return !m_receiveQueue.empty();
}

bool TZwComState::GetReceived(QByteArray& text, int timeoutMs)
{
    text.clear();
    if (!LookAtReceiveQueue(true)) {
        if (timeoutMs <= 0 || !WaitAndLook(m_receiveEvent, timeoutMs, [this] { return LookAtReceiveQueue(false); }))
            return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_receiveQueue.empty())
        return false;  // another reader took it in between
    text = std::move(m_receiveQueue.front());
    m_receiveQueue.pop_front();
    m_queuedReplyBytes -= text.size();
    return true;
}

void TZwComState::HoldSendEvent()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_sendEventHolds;
}

void TZwComState::ReleaseSendEvent()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_sendEventHolds > 0 && --m_sendEventHolds == 0) {
            wake = m_bSendEventPending;
            m_bSendEventPending = false;
        }
    }
    if (wake)
        m_sendEvent.Set();
}

bool TZwComState::Cancel(bool askStatus)
{
    RunSeam(TSeam::CancelBeforeLock);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The flag and what is derived from it change in one step: a sender that sees
        // the flag and gives up its unwritten data (DropUnwritten) finds the values of
        // this cancel, and an Enqueue that found the flag clear has queued its text
        // before the queues are dropped here.
        if (m_bCancelling.exchange(true))
            return false;
        m_cancelAt = std::chrono::steady_clock::now();
        m_normalTakenAtCancel = m_normalQueuedTotal;
        if (!m_bOpen.load())
            return true;
        for (const QByteArray& text : m_normalQueue)
            m_normalTakenAtCancel -= text.size();
        m_normalQueue.clear();
        for (const QByteArray& text : m_priorityQueue)
            m_priorityQueuedTotal -= text.size();
        m_priorityQueue.clear();
        // With the status request, one text: one write, so that nothing the printer
        // does comes between its answer and "~JA".
        const std::vector<QByteArray> commands =
            askStatus ? std::vector<QByteArray>{QByteArrayLiteral("~DN~HS~JA")}
                      : std::vector<QByteArray>{QByteArrayLiteral("~DN"), QByteArrayLiteral("~JA")};
        // Queued in the same step as the queues are dropped: nothing can come between.
        for (const QByteArray& command : commands) {
            m_pendingPriorityBytes = AddWrapped(m_pendingPriorityBytes, command.size());
            m_priorityQueuedTotal += command.size();
            m_priorityQueue.push_back(command);
        }
        m_cancelEnd = m_priorityQueuedTotal;
    }
    RunSeam(TSeam::CancelAfterLock);
    m_sendEvent.Set();
    return true;
}

void TZwComState::SetSeam(TSeam seam, std::function<void()> step)
{
    m_seams[std::size_t(seam)] = std::move(step);
}

void TZwComState::RunSeam(TSeam seam)
{
    if (const std::function<void()>& step = m_seams[std::size_t(seam)])
        step();
}

long long TZwComState::NormalTakenAtCancel()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_normalTakenAtCancel;
}

std::chrono::steady_clock::time_point TZwComState::CancelDeliveryDeadline()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cancelAt + std::chrono::milliseconds(kCancelDeliveryMs);
}

bool TZwComState::CancelCommandsWritten()
{
    if (!m_bCancelling.load())
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_priorityWrittenTotal >= m_cancelEnd;
}

bool TZwComState::HasTakenPrintData()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_normalQueuedTotal > 0;
}

bool TZwComState::TakeCancelCommand(QByteArray& text)
{
    if (!m_bCancelling.load())
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_priorityQueue.empty())
        return false;
    text = std::move(m_priorityQueue.front());
    m_priorityQueue.pop_front();
    return true;
}

void TZwComState::BeginOpen()
{
    m_bOpenFailed.store(false);
    SetOutputFileFailure(TOutputFileFailure());
    m_readyEvent.Reset();
}

void TZwComState::SetOutputFileFailure(const TOutputFileFailure& failure)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_outputFileFailure = failure;
}

TOutputFileFailure TZwComState::GetOutputFileFailure()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_outputFileFailure;
}

void TZwComState::SignalOpenFailed()
{
    m_bOpenFailed.store(true);
    m_readyEvent.Set();
}
