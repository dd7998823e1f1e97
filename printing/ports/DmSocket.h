#pragma once
// The program's one TCP connection to a printer (raw printing port 9100). The sender
// thread "NET-TX" of the open TCP port owns and drives it: it binds its port, connects,
// writes, reads what the printer answers (at most 10000 bytes a read, framed into
// replies for the bound port's receive queue) and closes, all on its own thread, with
// a non-blocking socket polled together with its stop request.
//
// Connecting gives up after 10 s, or at once when the thread is asked to stop. A write
// that fails part-way keeps its offset, so a retry sends only the rest. Closing is
// graceful (shutdown for writing, then reading up to the printer's end for at most
// 1.5 s, within the sender's stop bound): nothing sent is thrown away by a reset -
// unless the caller wants just that (a cancelled job whose printer took nothing more).
//
// The main window owns the module (Services()->GetDmSocket()); a port thread holds it
// shared while it runs.

#include "printing/ports/ReplyFramer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class TPortThread;
class TZwComState;

class TdmSocket {
public:
    static constexpr int kReceiveBufferSize = 10000;
    static constexpr int kPrinterPort = 9100;
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kCloseDrainMs = 1500;

    TdmSocket();
    ~TdmSocket();
    TdmSocket(const TdmSocket&) = delete;
    TdmSocket& operator=(const TdmSocket&) = delete;

    // Binds the port that gets the replies (null unbinds). The module serves one port
    // at a time: binding while another is bound fails.
    bool SetPort(const std::shared_ptr<TZwComState>& port);
    // Connects to host (an IP address text or a DNS name) on port 9100; true when the
    // connection is up.
    bool Connect(const QString& host, const TPortThread& caller);
    // Writes text from offset on; true when every byte is out. On false offset tells
    // how far it came (the caller retries the rest); a stop request also ends it.
    bool Send(const QByteArray& text, qsizetype& offset, const TPortThread& caller);
    // The same without looking at a stop request, bounded by a deadline instead (the
    // cancel commands of a port that closes).
    bool SendUntil(const QByteArray& text, qsizetype& offset, std::chrono::steady_clock::time_point deadline);
    // One read of what the printer sent (the data event).
    void ReadAvailable();
    // Ends the connection gracefully, waiting for the printer's end until drainUntil
    // (what the printer sent meanwhile is read, so that no reset drops what it has
    // still to read); discardUnsent: at once with a reset instead, dropping what the
    // printer has not read yet.
    void Close() { Close(std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseDrainMs)); }
    void Close(std::chrono::steady_clock::time_point drainUntil, bool discardUnsent = false);

    // The connection's descriptor for polling; -1 when there is none or the printer
    // ended it (its end was read).
    int ReadableFd() const { return m_bPeerClosed ? -1 : m_socket; }
    bool IsConnected() const { return m_bConnected.load(); }
    // Whether a write failed for good (the printer reset or ended the connection):
    // nothing more can be sent on it.
    bool IsBroken() const { return m_bBroken; }
    bool IsBusy() const { return m_bBusy.load(); }
    // Reads done and the largest of them (bytes), since the module was made.
    int GetReadCount() const { return m_readCount.load(); }
    int GetLargestRead() const { return m_largestRead.load(); }

private:
    // Write loop shared by Send and SendUntil: wait() is called when the socket takes
    // nothing more for now, and returns false to give up.
    bool Write(const QByteArray& text, qsizetype& offset, const std::function<bool(struct pollfd&)>& wait);
    void CloseSocket();

    std::shared_ptr<TZwComState> m_pBoundPort;
    std::mutex m_bindLock;
    std::array<char, kReceiveBufferSize> m_receiveBuffer{};
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bBusy{false};
    TReplyFramer m_pendingReply;
    int m_socket = -1;
    bool m_bPeerClosed = false;
    bool m_bBroken = false;
    bool m_bClosing = false;
    std::atomic<int> m_readCount{0};
    std::atomic<int> m_largestRead{0};
};
