#pragma once
// The abstract printer port: the one object through which a printer talks to its
// device. Producers queue texts (the print job's normal queue, the status monitor's
// priority queue); the port's sender thread writes them, priority first; its receiver
// cuts the printer's answers into replies for the status monitor. The queues, counters
// and events live in a TZwComState that the port's threads share (see there for the
// queue rules).
//
// The concrete serial, parallel, USB and TCP ports add their sender thread. The owner
// sets the port name (and the parameters of serial and TCP ports), calls Open, later
// Close, and then deletes the port; a port's destructor closes it first.

#include "platform/Threads.h"
#include "printing/ports/ZwComState.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TZwPrinter;

class TZwComBase {
public:
    explicit TZwComBase(TZwPrinter* pOwner);
    virtual ~TZwComBase();
    TZwComBase(const TZwComBase&) = delete;
    TZwComBase& operator=(const TZwComBase&) = delete;

    // The base port opens and closes nothing.
    virtual bool Open() { return false; }
    virtual bool Close() { return false; }
    virtual bool IsOpen() const { return m_pState->IsOpen(); }

    TZwPrinter* GetOwner() const { return m_pOwner; }
    void SetPortName(const QString& name) { m_portName = name; }
    const QString& GetPortName() const { return m_portName; }
    void SetPortParameters(const QString& parameters) { m_portParameters = parameters; }
    const QString& GetPortParameters() const { return m_portParameters; }

    bool Enqueue(const QByteArray& text, bool priority, bool force) { return m_pState->Enqueue(text, priority, force); }
    bool Send(const QByteArray& text) { return Enqueue(text, false, false); }
    bool SendPriority(const QByteArray& text) { return Enqueue(text, true, false); }
    bool GetNextToSend(QByteArray& text, bool& isPriority, int timeoutMs)
    {
        return m_pState->GetNextToSend(text, isPriority, timeoutMs);
    }
    void AccountSent(int count, bool isPriority) { m_pState->AccountSent(count, isPriority); }
    // One consistent snapshot, in this argument order.
    void GetCounters(bool& open, int& sent, int& pendingNormal, int& received, int& pendingReceived,
                     int& pendingPriority) const
    {
        m_pState->GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
    }
    void GetNormalTotals(long long& queued, long long& written) const { m_pState->GetNormalTotals(queued, written); }
    void PutReceived(const QByteArray& text) { m_pState->PutReceived(text); }
    bool GetReceived(QByteArray& text, int timeoutMs) { return m_pState->GetReceived(text, timeoutMs); }
    bool Cancel(bool askStatus = false) { return m_pState->Cancel(askStatus); }
    void SignalReady() { m_pState->SignalReady(); }
    void SignalSend() { m_pState->SignalSend(); }
    void SignalReceived() { m_pState->SignalReceived(); }
    void SetOpen(bool open) { m_pState->SetOpen(open); }
    // True while the port writes into a file: nothing can answer.
    bool IsUnidirectional() const { return m_pState->IsUnidirectional(); }

    const std::shared_ptr<TZwComState>& GetState() const { return m_pState; }

protected:
    // Close of the concrete ports: asks the sender to stop, wakes it through the send
    // event and joins it within ms (a sender that does not end is traced and left to
    // end by itself); then forgets it. False without a sender.
    template <class TSender>
    bool StopSender(std::shared_ptr<TSender>& sender, int ms)
    {
        if (!sender)
            return false;
        sender->Terminate();
        SignalSend();
        StopSenderThread(sender, ms);
        sender.reset();
        return true;
    }

private:
    static void StopSenderThread(const std::shared_ptr<TThread>& sender, int ms);

    TZwPrinter* m_pOwner = nullptr;
    QString m_portName;
    QString m_portParameters;
    std::shared_ptr<TZwComState> m_pState;
};
