#pragma once
// The abstract printer port: three FIFO queues of texts (normal print data, priority
// requests, received replies), byte counters, one lock and three events. The concrete
// serial, parallel, USB and TCP ports derive from it and add their sender thread.
//
// This header holds the port's data; the queue operations and the concrete ports come
// with the port classes.

#include "platform/Threads.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>

class TZwPrinter;

class TZwComBase {
public:
    explicit TZwComBase(TZwPrinter* pOwner) : m_pOwner(pOwner) {}
    virtual ~TZwComBase() = default;
    TZwComBase(const TZwComBase&) = delete;
    TZwComBase& operator=(const TZwComBase&) = delete;

    // The base port opens and closes nothing.
    virtual bool Open() { return false; }
    virtual bool Close() { return false; }
    virtual bool IsOpen() { return m_bOpen.load(); }

    // Set by the owner before Open (the parameters for serial and TCP ports only).
    void SetPortName(const QString& name) { m_portName = name; }
    const QString& GetPortName() const { return m_portName; }
    void SetPortParameters(const QString& parameters) { m_portParameters = parameters; }
    const QString& GetPortParameters() const { return m_portParameters; }

protected:
    TAutoResetEvent m_readyEvent;
    TZwPrinter* m_pOwner = nullptr;
    QString m_portName;
    QString m_portParameters;
    std::atomic<bool> m_bOpen{false};
    int m_pendingNormalBytes = 0;
    int m_sentBytes = 0;
    int m_receivedBytes = 0;
    int m_pendingReceivedBytes = 0;
    int m_pendingPriorityBytes = 0;
    std::atomic<bool> m_bCancelling{false};
    std::deque<QByteArray> m_normalQueue;
    std::deque<QByteArray> m_priorityQueue;
    std::deque<QByteArray> m_receiveQueue;
    std::mutex m_lock;
    TAutoResetEvent m_sendEvent;
    TAutoResetEvent m_receiveEvent;
};
