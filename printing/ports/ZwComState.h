#pragma once
// What a printer port and its threads share: the three queues of texts (normal print
// data, priority requests, received replies), the byte counters, the lock and the
// ready, send and receive events. The port and each of its threads hold it shared, so
// that a thread left running after its stop bound never reaches freed memory.
//
// Queue rules: a pending count covers texts queued or in flight and falls only through
// AccountSent; the pending normal count returns to 0 when GetNextToSend finds the
// normal queue empty, the pending received count when GetReceived finds the receive
// queue empty. The lock is never held while waiting.
//
// Whenever the normal queue drains (its last text written, or found empty while bytes
// were still counted pending) the drain event is set, so that a waiter on the print
// data (the send loop) learns of it at once instead of at its next look.

#include "platform/PollEvent.h"
#include "printing/ports/OutputFileFailure.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

class TZwComState {
public:
    // Replies are dropped while the receive queue holds this many bytes.
    static constexpr qsizetype kMaxQueuedReplyBytes = 1024 * 1024;

    TZwComState() = default;
    TZwComState(const TZwComState&) = delete;
    TZwComState& operator=(const TZwComState&) = delete;

    // Queues a copy of text; false (nothing queued) while the port is not open. After
    // Cancel an unforced text is dropped and true returned.
    bool Enqueue(const QByteArray& text, bool priority, bool force);
    // Takes the next text, priority first; waits up to timeoutMs on the send event
    // when both queues are empty (0: just look). A wait that wakes without a text goes
    // on for the rest of its time.
    bool GetNextToSend(QByteArray& text, bool& isPriority, int timeoutMs);
    // Takes the queued texts, priority first, joined into one block of at most maxBytes
    // (at least one whole text, however long), for a device that takes any amount in
    // one write; waits like GetNextToSend when both queues are empty. normalBytes and
    // priorityBytes: how much of the block each queue gave, for AccountSent.
    bool GetQueuedBlock(QByteArray& block, int& normalBytes, int& priorityBytes, qsizetype maxBytes, int timeoutMs);
    // After a text (or a part of one) was written.
    void AccountSent(int count, bool isPriority);
    // A sender that gave up the rest of a taken block of print data for a cancel: those
    // bytes are neither pending nor written, nor taken ahead of the cancel commands.
    void DropUnwritten(int normalBytes);
    // Readable once the normal queue has drained; TakeDrainEvent clears it.
    int DrainEventFd() const { return m_drainEvent.Fd(); }
    bool TakeDrainEvent() { return m_drainEvent.TryTake(); }
    void GetCounters(bool& open, int& sent, int& pendingNormal, int& received, int& pendingReceived,
                     int& pendingPriority);
    // Bytes of print data queued and written in all (never wrapped):
    // a format whose end lies within written reached the device whole.
    void GetNormalTotals(long long& queued, long long& written);
    // Queues one reply (dropped while the queue is full) and sets the receive event.
    void PutReceived(const QByteArray& text);
    bool GetReceived(QByteArray& text, int timeoutMs);
    // While held (calls nest), queued texts wake no sender; the last release wakes it
    // once when texts came meanwhile. For a producer that queues many texts at once.
    void HoldSendEvent();
    void ReleaseSendEvent();
    // Drops both send queues (counters stay) and queues "~DN" and "~JA" with force;
    // with askStatus "~DN~HS~JA" as one text: the printer answers "~HS" right before
    // "~JA" empties it, so its reply is the printer's state at the cancel (after "~JA"
    // it could only report an empty printer). Only the first cancel of a port does so:
    // the printer has them already, and a second "~JA" would also drop what another
    // program sent after the first. False when the port was cancelled before.
    bool Cancel(bool askStatus = false);
    // True once a cancelled port has written its cancel commands (and every priority
    // text before them).
    bool CancelCommandsWritten();
    // Of a cancelled port: the print data (as counted by GetNormalTotals) its sender
    // had taken when the cancel dropped the rest. Taken data is written ahead of the
    // cancel commands; a format that ends beyond it never reached the printer.
    long long NormalTakenAtCancel();
    // Until when a cancelled port's sender may still try to deliver the cancel
    // commands while the port closes: kCancelDeliveryMs after the cancel. Past it a
    // printer that takes nothing is not waited for.
    static constexpr int kCancelDeliveryMs = 1000;
    std::chrono::steady_clock::time_point CancelDeliveryDeadline();
    // Whether the port has taken any print data since it was made.
    bool HasTakenPrintData();
    // Takes the next priority text of a cancelled port, for delivery while it closes.
    bool TakeCancelCommand(QByteArray& text);

    void SignalReady() { m_readyEvent.Set(); }
    void SignalSend() { m_sendEvent.Set(); }
    void SignalReceived() { m_receiveEvent.Set(); }
    void SetOpen(bool open) { m_bOpen.store(open); }
    bool IsOpen() const { return m_bOpen.load(); }
    bool IsCancelling() const { return m_bCancelling.load(); }

    // Open's side of the start: the ready event is set by the port's threads when the
    // device works, or by the sender after SignalOpenFailed when it gave up.
    void BeginOpen();
    bool WaitReady(int ms) { return m_readyEvent.WaitFor(ms); }
    void SignalOpenFailed();
    bool OpenFailed() const { return m_bOpenFailed.load(); }
    // Why a file port's file could not be opened (set by its sender before it gives
    // up; empty otherwise), for the message of the print that wanted it.
    void SetOutputFileFailure(const TOutputFileFailure& failure);
    TOutputFileFailure GetOutputFileFailure();

    // The sender waits on this beside its device.
    int SendEventFd() const { return m_sendEvent.Fd(); }
    bool TakeSendEvent() { return m_sendEvent.TryTake(); }
    // A reader of replies waits on this beside its own stop request.
    int ReceiveEventFd() const { return m_receiveEvent.Fd(); }
    bool TakeReceiveEvent() { return m_receiveEvent.TryTake(); }

    // For tests of the order between threads: a step run on the calling thread at a
    // point of Cancel or Enqueue, without the lock held (another thread may take it
    // meanwhile). Set before the port's threads start; none is set in the program.
    enum class TSeam { CancelBeforeLock, CancelAfterLock, EnqueueBeforeLock, Count };
    void SetSeam(TSeam seam, std::function<void()> step);

    // A port without a way back (a file): the printer's status is synthesised.
    void SetUnidirectional(bool value) { m_bUnidirectional.store(value); }
    bool IsUnidirectional() const { return m_bUnidirectional.load(); }

private:
    bool LookAtSendQueues(bool resetPendingNormal);
    void RunSeam(TSeam seam);
    bool LookAtReceiveQueue(bool resetPendingReceived);

    TPollEvent m_readyEvent;
    std::atomic<bool> m_bOpen{false};
    int m_pendingNormalBytes = 0;
    int m_sentBytes = 0;
    long long m_normalQueuedTotal = 0;
    long long m_normalWrittenTotal = 0;
    int m_receivedBytes = 0;
    int m_pendingReceivedBytes = 0;
    int m_pendingPriorityBytes = 0;
    // Priority bytes that will be written in all (texts a cancel dropped do not count)
    // and that were written; the cancel commands are out once written reaches the end
    // the cancel noted.
    long long m_priorityQueuedTotal = 0;
    long long m_priorityWrittenTotal = 0;
    long long m_cancelEnd = 0;
    long long m_normalTakenAtCancel = 0;
    std::chrono::steady_clock::time_point m_cancelAt;
    // Written under m_lock, together with the values derived from it; read without
    // the lock by the sender's quick looks.
    std::atomic<bool> m_bCancelling{false};
    std::deque<QByteArray> m_normalQueue;
    std::deque<QByteArray> m_priorityQueue;
    std::deque<QByteArray> m_receiveQueue;
    qsizetype m_queuedReplyBytes = 0;
    unsigned m_droppedReplies = 0;
    std::mutex m_lock;
    TPollEvent m_sendEvent;
    int m_sendEventHolds = 0;        // under m_lock
    bool m_bSendEventPending = false;  // under m_lock
    TOutputFileFailure m_outputFileFailure;  // under m_lock
    TPollEvent m_receiveEvent;
    TPollEvent m_drainEvent;
    std::atomic<bool> m_bOpenFailed{false};
    std::atomic<bool> m_bUnidirectional{false};
    std::array<std::function<void()>, std::size_t(TSeam::Count)> m_seams;
};
