#pragma once
// The TCP port: a printer reached over the network on port 9100 through the program's
// socket module (DmSocket.h). Its sender thread "NET-TX" splits the port parameter text
// (NetPort.h), connects to the IP address (use-IP flag set) or the DNS name, and then
// writes the queued texts, priority first, while it reads the printer's answers. A
// failed write is retried every 500 ms from its unwritten rest until the port closes,
// also after the printer dropped the connection (there is no reconnect).
//
// Open waits up to 5 s in 50 ms steps, handling the application's pending events
// meanwhile, and returns false at once when the sender gave up; Close stops the sender
// within 2000 ms.

#include "printing/ports/PortThread.h"
#include "printing/ports/ZwComBase.h"

#include <memory>

class TdmSocket;

class TNetSenderThread : public TPortThread {
public:
    TNetSenderThread(std::shared_ptr<TZwComState> state, const QString& portName, const QString& parameters,
                     std::shared_ptr<TdmSocket> socketModule);

protected:
    void Execute() override;

private:
    bool SendLoop();
    void DeliverCancelCommands();

    QString m_portName;
    QString m_parameters;
    std::shared_ptr<TdmSocket> m_pSocket;
};

class TZwComNet : public TZwComBase {
public:
    static constexpr int kOpenWaitMs = 5000;
    static constexpr int kOpenStepMs = 50;
    static constexpr int kSenderStopMs = 2000;

    explicit TZwComNet(TZwPrinter* pOwner) : TZwComBase(pOwner) {}
    ~TZwComNet() override;

    bool Open() override;
    bool Close() override;

private:
    std::shared_ptr<TNetSenderThread> m_pSenderThread;
};
