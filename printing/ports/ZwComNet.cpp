#include "printing/ports/ZwComNet.h"

#include "core/Services.h"
#include "printing/PrintRunWait.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/NetPort.h"
#include "printing/ports/PortTrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

#include <poll.h>

namespace {

constexpr int kRetryMs = 500;
// The most bytes written at once: small enough that a cancel waits for little.
constexpr qsizetype kBlockBytes = 16 * 1024;

}  // namespace

TNetSenderThread::TNetSenderThread(std::shared_ptr<TZwComState> state, const QString& portName,
                                   const QString& parameters, std::shared_ptr<TdmSocket> socketModule)
    : TPortThread("NET-TX", std::move(state)), m_portName(portName), m_parameters(parameters),
      m_pSocket(std::move(socketModule))
{
}

void TNetSenderThread::Execute()
{
    BeginExecute();
    QString ipAddress, dnsName, printServer;
    bool useIp = false;
    TNetPort::ParseParameter(m_parameters, ipAddress, dnsName, printServer, useIp);
    const QString host = useIp ? ipAddress : dnsName;

    bool connected = false;
    const bool bound = m_pSocket->SetPort(m_pState);
    if (!bound)
        Trace(1, "E", QStringLiteral("Die TCP-Verbindung ist von einem anderen Port belegt"));
    else
        connected = m_pSocket->Connect(host, *this);

    if (connected) {
        m_pState->SetOpen(true);
        m_pState->SignalReady();
        const bool ok = SendLoop();
        m_pState->SetOpen(false);
        if (!ok)
            Trace(1, "E", PortMessage("IDT_ERRCOMNET01"));
        DeliverCancelCommands();
        if (!m_pState->IsCancelling()) {
            m_pSocket->Close();
        } else if (m_pState->CancelCommandsWritten()) {
            // The printer has them (or will read them): its end is waited for no
            // longer than the cancel's own time.
            m_pSocket->Close(m_pState->CancelDeliveryDeadline());
        } else {
            // Cancel commands the printer did not take: what is still in the socket is
            // print data the cancel meant to drop, and a printer that reads nothing
            // would not see a graceful end either.
            m_pSocket->Close(std::chrono::steady_clock::now(), true);
        }
    } else {
        m_pState->SignalOpenFailed();
    }
    if (bound)
        m_pSocket->SetPort(nullptr);
    EndExecute();
}

bool TNetSenderThread::SendLoop()
{
    while (!Terminated() && m_pState->IsOpen()) {
        // What is queued goes out joined into blocks: the socket sends each write at
        // once (no delay for small writes, so that a status request is not held back
        // behind the print data before it), and the print lines of a format would
        // otherwise each make a packet of their own.
        QByteArray block;
        int normalBytes = 0, priorityBytes = 0;
        if (m_pState->GetQueuedBlock(block, normalBytes, priorityBytes, kBlockBytes, 0)) {
            qsizetype offset = 0;
            // A connection the printer reset or ended takes nothing more: the port
            // closes, and the run reports the lost connection instead of waiting it out.
            bool ok = true;
            // Written kBlockBytes at a time (a picture's download is one text of any
            // length): a cancel drops the rest of the print data, so that the cancel
            // commands wait for one chunk at most also when the printer reads slowly
            // ("~DN" ends a download the printer has begun to take).
            bool dropRest = false;
            while (ok && offset < block.size()) {
                if (offset >= priorityBytes && m_pState->IsCancelling()) {
                    dropRest = true;
                    break;
                }
                const QByteArray chunk =
                    QByteArray::fromRawData(block.constData() + offset, std::min(kBlockBytes, block.size() - offset));
                qsizetype written = 0;
                while (ok && !m_pSocket->Send(chunk, written, *this))
                    ok = !m_pSocket->IsBroken() && !Terminated() && Pause(kRetryMs);
                // Counted as it goes (the progress and the stall watch see a long text
                // move); priority first: the normal queue's drain is told last.
                const qsizetype priority = std::clamp<qsizetype>(priorityBytes - offset, 0, written);
                if (priority > 0)
                    m_pState->AccountSent(int(priority), true);
                if (written > priority)
                    m_pState->AccountSent(int(written - priority), false);
                offset += written;
            }
            if (block.isEmpty())
                m_pState->AccountSent(0, false);  // an empty text: its drain is told too
            if (dropRest)
                m_pState->DropUnwritten(int(block.size() - offset));
            if (!ok)
                return false;
            continue;
        }
        pollfd fds[2] = {{m_pState->SendEventFd(), POLLIN, 0}, {m_pSocket->ReadableFd(), POLLIN, 0}};
        if (!PollOrStop(fds, 2, kWaitSlice))
            break;
        if (fds[0].revents)
            m_pState->TakeSendEvent();
        if (fds[1].revents) {
            m_pSocket->ReadAvailable();
            if (m_pSocket->IsBroken())
                return false;
        }
    }
    return true;
}

void TNetSenderThread::DeliverCancelCommands()
{
    if (!m_pState->IsCancelling())
        return;
    // The cancel commands may leave up to kCancelDeliveryMs after the cancel, no later.
    const auto deadline = m_pState->CancelDeliveryDeadline();
    QByteArray text;
    while (m_pState->TakeCancelCommand(text)) {
        qsizetype offset = 0;
        if (!m_pSocket->SendUntil(text, offset, deadline))
            return;
        m_pState->AccountSent(int(text.size()), true);
    }
}

TZwComNet::~TZwComNet() { Close(); }

bool TZwComNet::Open()
{
    if (m_pSenderThread)
        return false;
    TProgramServices* services = Services();
    const std::shared_ptr<TdmSocket> socketModule = services ? services->GetDmSocket() : nullptr;
    if (!socketModule) {
        PortTrace(1, "E", QStringLiteral("NET-TX"), QStringLiteral("Kein Socket-Modul vorhanden"));
        return false;
    }
    GetState()->BeginOpen();
    m_pSenderThread = std::make_shared<TNetSenderThread>(GetState(), GetPortName(), GetPortParameters(), socketModule);
    m_pSenderThread->Start();

    // The application's events keep running while the connection comes up.
    QCoreApplication* app = QCoreApplication::instance();
    const bool pumpEvents = app && QThread::currentThread() == app->thread();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kOpenWaitMs && !QCoreApplication::closingDown()) {
        if (GetState()->WaitReady(kOpenStepMs)) {
            if (!GetState()->OpenFailed())
                return true;
            break;
        }
        // Within a silent run user input waits for the run's end, as in its other waits.
        if (pumpEvents)
            ProcessRunEvents(TSilentRunInputHold::Active());
    }
    Close();
    return false;
}

bool TZwComNet::Close() { return StopSender(m_pSenderThread, kSenderStopMs); }
