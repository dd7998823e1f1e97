/*
 * Drives one non-blocking TCP connection through its life: look up and connect, send with
 * resumable offsets, read replies into a framer, and close by draining or by reset. Sending and
 * reading are interwoven, since the write loop also reads whenever the socket is full and answers
 * are waiting. The socket and its closing flags are plain members for the one driving thread,
 * while the connected and busy flags and the read counters are atomic and the bound port has its
 * own lock.
 */
#include "printing/ports/DmSocket.h"

#include "printing/ports/HostLookup.h"
#include "printing/ports/PortThread.h"
#include "printing/ports/PortTrace.h"
#include "printing/ports/ZwComState.h"

#include <algorithm>
#include <cerrno>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Gives the next poll time: 30 ms left gives 30 unless the slice is shorter, and a passed deadline
// gives 0, never the negative value that poll takes as waiting forever. Fractions are cut off, so
// less than 1 ms left also counts as none.
int MsLeft(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, TPortThread::kWaitSlice));
}

}  // namespace

TdmSocket::TdmSocket() : m_pendingReply(QStringLiteral("TCP-SDA")) {}

TdmSocket::~TdmSocket() { CloseSocket(); }

bool TdmSocket::SetPort(const std::shared_ptr<TZwComState>& port)
{
    std::lock_guard<std::mutex> lock(m_bindLock);
    // Binding the same port again succeeds, and null is accepted whatever is bound; only a
    // different port is refused.
    if (port && m_pBoundPort && m_pBoundPort != port)
        return false;
    m_pBoundPort = port;
    return true;
}

bool TdmSocket::Connect(const QString& host, const TPortThread& caller)
{
    m_bConnected.store(false);
    m_bBusy.store(true);
    // Drops the start of a reply left from an earlier connection, which would otherwise be joined
    // to the first bytes of this one.
    m_pendingReply.Clear();
    CloseSocket();
    // One deadline covers the lookup and all addresses together: if the lookup takes 4 s, 6 s
    // remain for connecting, and an address that never answers can use up the rest.
    const auto deadline = TClock::now() + std::chrono::milliseconds(kConnectTimeoutMs);

    std::vector<THostAddress> addresses;
    const int lookup = LookupHost(host, kPrinterPort, deadline, [&caller] { return caller.Terminated(); }, caller.StopFd(),
                                  addresses);
    if (lookup != 0) {
        PortTrace(1, "E", QStringLiteral("TCP-DNS"), PortMessage("IDT_ERRCOMNET03", {QString::number(lookup)}));
        m_bBusy.store(false);
        return false;
    }

    int error = ETIMEDOUT;
    for (const THostAddress& a : addresses) {
        const int fd = ::socket(a.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            continue;
        }
        int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length);
        if (result != 0 && errno == EINPROGRESS) {
            for (;;) {
                pollfd p{fd, POLLOUT, 0};
                if (!caller.PollOrStop(&p, 1, MsLeft(deadline))) {
                    error = ECANCELED;
                    break;
                }
                // An event on the socket only says that the attempt is over, not that it
                // succeeded. SO_ERROR holds the outcome: 0 means connected, anything else is the
                // reason this address failed.
                if (p.revents) {
                    socklen_t len = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                        error = errno;
                    result = error == 0 ? 0 : -1;
                    break;
                }
                if (TClock::now() >= deadline) {
                    error = ETIMEDOUT;
                    break;
                }
            }
        } else if (result != 0) {
            error = errno;
        }
        if (result == 0) {
            // Every write leaves at once: a status request must not wait for the
            // acknowledgement of the print data before it (Nagle's rule), and two
            // requests must not reach the printer as one.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_socket = fd;
            m_bPeerClosed = false;
            m_bBroken = false;
            m_bConnected.store(true);
            break;
        }
        ::close(fd);
        // Other failures, such as a refused connection, go on to the next address; a stop or the
        // spent deadline ends the search.
        if (error == ECANCELED || TClock::now() >= deadline)
            break;
    }
    if (!m_bConnected.load())
        PortTrace(1, "E", QStringLiteral("TCP-CON"), PortMessage("IDT_ERRCOMNET04", {QString::number(error)}));
    m_bBusy.store(false);
    return m_bConnected.load();
}

bool TdmSocket::Write(const QByteArray& text, qsizetype& offset, const std::function<bool(pollfd&)>& wait)
{
    // Lets the failure trace count this call alone: entered at offset 400 and failing at 1000, it
    // reports 600 bytes sent.
    const qsizetype start = offset;
    int error = ENOTCONN;
    while (m_socket >= 0 && offset < text.size()) {
        const ssize_t n = ::send(m_socket, text.constData() + offset, std::size_t(text.size() - offset),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            offset += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            m_bBroken = true;
            break;
        }
        // The printer takes nothing more for now: go on reading its answers meanwhile,
        // so that neither side waits for the other.
        pollfd p{m_socket, short(POLLOUT | (m_bPeerClosed ? 0 : POLLIN)), 0};
        if (!wait(p))
            return false;
        if (p.revents & POLLIN)
            ReadAvailable();
    }
    // Also true for an empty text or an offset already at the end, even without a socket, because
    // the loop has nothing to send.
    if (offset == text.size()) {
        if (TraceWanted(4))
            PortTrace(4, "I", QStringLiteral("TCP-SM"),
                      QStringLiteral("Daten erfolgreich gesendet: %1").arg(BytesForTrace(text)));
        return true;
    }
    PortTrace(1, "E", QStringLiteral("TCP-SM"),
              PortMessage("IDT_ERRCOMNET02", {BytesForTrace(text), QString::number(offset - start)}) +
                  QStringLiteral(" (%1)").arg(SystemErrorText(error)));
    return false;
}

bool TdmSocket::Send(const QByteArray& text, qsizetype& offset, const TPortThread& caller)
{
    return Write(text, offset, [&caller](pollfd& p) { return caller.PollOrStop(&p, 1, TPortThread::kWaitSlice); });
}

bool TdmSocket::SendUntil(const QByteArray& text, qsizetype& offset, TClock::time_point deadline)
{
    return Write(text, offset, [deadline](pollfd& p) {
        const int ms = MsLeft(deadline);
        if (ms <= 0)
            return false;
        p.revents = 0;
        return ::poll(&p, 1, ms) >= 0 || errno == EINTR;
    });
}

void TdmSocket::ReadAvailable()
{
    if (m_socket < 0 || m_bPeerClosed)
        return;
    const ssize_t n = ::recv(m_socket, m_receiveBuffer.data(), m_receiveBuffer.size(), MSG_DONTWAIT);
    if (n > 0) {
        m_readCount.fetch_add(1);
        if (n > m_largestRead.load())
            m_largestRead.store(int(n));
        if (TraceWanted(9))
            PortTrace(9, "I", QStringLiteral("TCP-SDA"), QStringLiteral("%1 Bytes empfangen").arg(n));
        // The shared pointer is copied under the lock and used after it is released, so the port
        // stays alive while it is fed and SetPort is not held up by the framing.
        std::shared_ptr<TZwComState> port;
        {
            std::lock_guard<std::mutex> lock(m_bindLock);
            port = m_pBoundPort;
        }
        if (port)
            m_pendingReply.FeedTo(m_receiveBuffer.data(), n, *port);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // The printer ended the connection (or reset it): nothing more to read. After an
    // orderly end the first write that fails closes the port; a reset or another error
    // leaves nothing to write to, so the connection counts as broken at once and a run
    // waiting for replies learns of it now rather than from its silence.
    m_bPeerClosed = true;
    if (n < 0)
        m_bBroken = true;
    if (n == 0 && m_bClosing)
        return;  // the printer's answer to our own end
    PortTrace(1, "W", QStringLiteral("TCP-SDA"),
              n == 0 ? QStringLiteral("Verbindung vom Drucker beendet")
                     : QStringLiteral("Verbindung unterbrochen: %1").arg(SystemErrorText(errno)));
}

void TdmSocket::Close(TClock::time_point drainUntil, bool discardUnsent)
{
    if (m_socket < 0)
        return;
    if (discardUnsent) {
        // Linger switched on with a time of 0 makes close drop unsent data and send a reset
        // instead of the normal end.
        const linger reset{1, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        CloseSocket();
        return;
    }
    ::shutdown(m_socket, SHUT_WR);
    m_bClosing = true;
    // At least what has arrived is read, however short the time; a printer that keeps
    // sending does not hold the close beyond drainUntil.
    while (!m_bPeerClosed && m_socket >= 0) {
        // When the time is up the poll still runs once with 0 ms, so one read of waiting data is
        // made before the loop ends.
        const int ms = MsLeft(drainUntil);
        const bool last = ms <= 0;
        pollfd p{m_socket, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0)
            ReadAvailable();
        if (last)
            break;
    }
    CloseSocket();
}

void TdmSocket::CloseSocket()
{
    // Does nothing to the system when no socket is open, so Connect, Close and the destructor can
    // each call it without checking first.
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_bPeerClosed = false;
    m_bBroken = false;
    m_bClosing = false;
    m_bConnected.store(false);
}
