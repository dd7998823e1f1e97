/*
 * Imitates the network side of a print server: it answers HTTP requests for a root page and a
 * server page, and optionally UDP datagrams on port 4201. Start opens the sockets, after which
 * Qt's signals drive everything, so an event loop has to run. Each request is first put into a
 * list guarded by a mutex and then answered as the options say, normally or with a chosen
 * misbehaviour. A caller looks at that list through Snapshot, or lets WaitFor process events until
 * the list satisfies a condition.
 */
#include "SimPrintServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cstring>
#include <memory>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray DefaultPage(const char* tag, const QString& text)
{
    return QByteArray("<HTML><HEAD><") + tag + ">" + text.toLatin1() + "</" + tag + "></HEAD><BODY></BODY></HTML>";
}

// Finds the first header of that name, ignoring case, and gives an empty value when there is none.
// Splitting at the first colon keeps later colons in the value, and trimming removes the carriage
// return left by the split at line feeds.
QByteArray HeaderValue(const QByteArray& request, const QByteArray& name)
{
    for (const QByteArray& line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

}  // namespace

TSimPrintServer::TSimPrintServer(const TSimPrintServerOptions& options, QObject* parent)
    : QObject(parent), m_options(options)
{
}

// The servers and sockets are children of this object, so QObject deletes them.
TSimPrintServer::~TSimPrintServer() = default;

// Returns false with a text in error, if one is given, as soon as a socket cannot be bound.
// Without the udp option only the HTTP side is opened.
bool TSimPrintServer::Start(QString* error)
{
    const QHostAddress own(m_options.address);
    m_http = new QTcpServer(this);
    if (!m_http->listen(own, m_options.httpPort)) {
        if (error)
            *error = QStringLiteral("HTTP %1:%2: %3").arg(m_options.address).arg(m_options.httpPort).arg(m_http->errorString());
        return false;
    }
    connect(m_http, &QTcpServer::newConnection, this, &TSimPrintServer::AcceptHttp);
    if (!m_options.udp)
        return true;
    m_listen = new QUdpSocket(this);
    m_answer = new QUdpSocket(this);
    const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    // Two sockets share the port. The one bound to any address can receive broadcasts; the one
    // bound to the server's own address makes the answers carry that address as their source. Both
    // need the sharing mode, or the second bind would fail.
    if (!m_listen->bind(QHostAddress::AnyIPv4, 4201, mode) || !m_answer->bind(own, 4201, mode)) {
        if (error)
            *error = QStringLiteral("UDP 4201: %1 %2").arg(m_listen->errorString(), m_answer->errorString());
        return false;
    }
    connect(m_listen, &QUdpSocket::readyRead, this, &TSimPrintServer::ReadBroadcasts);
    return true;
}

// The port really bound, which differs from the option when that is 0 and the system picks one; 0
// before Start.
quint16 TSimPrintServer::GetHttpPort() const { return m_http ? m_http->serverPort() : 0; }

void TSimPrintServer::ReadBroadcasts()
{
    // Takes every waiting datagram, since one readyRead may stand for several and Qt does not
    // signal again while some are left unread.
    while (m_listen->hasPendingDatagrams()) {
        QByteArray data(int(m_listen->pendingDatagramSize()), '\0');
        QHostAddress sender;
        quint16 port = 0;
        m_listen->readDatagram(data.data(), data.size(), &sender, &port);
        TSimRequest r;
        r.kind = QStringLiteral("udp");
        r.bytes = data;
        // Going through the IPv4 number gives the plain dotted form even if Qt holds the address
        // as an IPv6-mapped one.
        r.sender = QHostAddress(sender.toIPv4Address()).toString();
        Record(r);
        // Each datagram gets udpAnswers identical answers of udpAnswerBytes bytes; with 0 answers
        // it is only recorded.
        const QByteArray answer(m_options.udpAnswerBytes, 'A');
        for (int i = 0; i < m_options.udpAnswers; ++i)
            m_answer->writeDatagram(answer, sender, port);
    }
}

void TSimPrintServer::AcceptHttp()
{
    while (QTcpSocket* socket = m_http->nextPendingConnection()) {
        socket->setParent(this);
        // Owned by the read handler, so it goes with the connection whichever of the
        // socket and the server ends first.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request may arrive in several pieces, so nothing happens until the blank line that
            // ends the headers is there.
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QByteArray request = *buffer;
            // Emptied so that a further request on the same connection, possible while it is left
            // unanswered, is read from its own start.
            buffer->clear();
            TSimRequest r;
            r.kind = QStringLiteral("http");
            // The request line "GET /server HTTP/1.1" splits into three parts, of which the second
            // is the path; a line without a blank gives an empty path.
            const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
            r.path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            r.userAgent = QString::fromLatin1(HeaderValue(request, "User-Agent"));
            r.accept = QString::fromLatin1(HeaderValue(request, "Accept"));
            r.sender = socket->peerAddress().toString();
            // Recorded before it is answered, so a client that has its answer can rely on the
            // request being in the list.
            Record(r);
            socket->setProperty("path", r.path);
            ServeHttp(socket);
        });
    }
}

namespace {

// One whole answer, after which the server closes.
void Reply(QTcpSocket* socket, const QByteArray& status, const QByteArray& extra, const QByteArray& body)
{
    // Each header line passed in extra must bring its own line end, because "Connection: close"
    // follows directly.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n");
    socket->write(body);
    // Closes only after the bytes still waiting in the socket have been written, so the body is
    // not cut off.
    socket->disconnectFromHost();
}

}  // namespace

// Answers one request according to httpMode; the path comes from the property that the read
// handler set just before.
void TSimPrintServer::ServeHttp(QTcpSocket* socket)
{
    const QString path = socket->property("path").toString();
    auto reply = [socket](const QByteArray& status, const QByteArray& extra, const QByteArray& body) {
        Reply(socket, status, extra, body);
    };
    switch (m_options.httpMode) {
    case TSimPrintServerOptions::hmSilent:
        // The request stays on record, but the connection is left open without a byte sent, so the
        // client has to give up by itself.
        return;
    case TSimPrintServerOptions::hm404:
        return reply("404 Not Found", {}, "<HTML>not here</HTML>");
    case TSimPrintServerOptions::hmHugeBody:
        // The usual title comes first, followed by 5 MiB of filler, so a client that reads only
        // the beginning still finds the title.
        return reply("200 OK", {}, DefaultPage("TITLE", m_options.title) + QByteArray(5 * 1024 * 1024, 'x'));
    case TSimPrintServerOptions::hmRedirect:
        // Sends the client to the same path and the same port at another address, so the server
        // there has to listen on the port given in these options.
        return reply("302 Found",
                     "Location: http://" + m_options.redirectTo.toLatin1() + ":" +
                         QByteArray::number(m_options.httpPort) + path.toLatin1() + "\r\n",
                     {});
    case TSimPrintServerOptions::hmEndless500:
        return ServeEndless(socket, false);
    case TSimPrintServerOptions::hmEndlessChunked:
        return ServeEndless(socket, true);
    case TSimPrintServerOptions::hmMoved:
        if (path == QLatin1String("/"))
            return reply("301 Moved Permanently", "Location: " + m_options.rootLocation + "\r\n", {});
        // This location is relative: seen from "/server" it resolves to "/moved/server", which the
        // branch below serves.
        if (path == QLatin1String("/server"))
            return reply("302 Found", "Location: moved/server\r\n", {});
        if (!path.startsWith(QLatin1String("/moved/")))
            return reply("404 Not Found", {}, {});
        // Drops the six characters of "/moved" and keeps the slash, so "/moved/server" is served
        // as "/server".
        return ServePage(socket, path.mid(6));
    case TSimPrintServerOptions::hmNormal:
        break;
    }
    ServePage(socket, path);
}

// Serves the two known paths, preferring a page given in the options over the generated one; other
// paths get a 404.
void TSimPrintServer::ServePage(QTcpSocket* socket, const QString& path)
{
    auto reply = [socket](const QByteArray& status, const QByteArray& extra, const QByteArray& body) {
        Reply(socket, status, extra, body);
    };
    if (path == QLatin1String("/"))
        return reply("200 OK", {}, m_options.rootPage.isEmpty() ? DefaultPage("TITLE", m_options.title) : m_options.rootPage);
    if (path == QLatin1String("/server"))
        return reply("200 OK", {},
                     m_options.serverPage.isEmpty() ? DefaultPage("H1", m_options.heading) : m_options.serverPage);
    reply("404 Not Found", {}, {});
}

// Starts an answer that has no end: no Content-Length is sent, and in the chunked form the closing
// chunk of size 0 never comes. It stops when the client disconnects.
void TSimPrintServer::ServeEndless(QTcpSocket* socket, bool chunked)
{
    socket->write(chunked ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n")
                          : QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n"
                                       "Connection: close\r\n\r\n"));
    constexpr qint64 kPiece = 64 * 1024;
    // A chunk starts with its size in hexadecimal, here "10000" for 65536 bytes, and the data is
    // followed by a line end of its own.
    const QByteArray piece = chunked ? QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, 'x') + "\r\n"
                                     : QByteArray(kPiece, 'x');
    // Refilled while less than a megabyte waits in the socket: only what the client
    // takes away is sent, so the server itself stays small.
    auto refill = [this, socket, piece] {
        // The state is tested as well because writes to a closed socket add nothing to
        // bytesToWrite, and the loop would then never end.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20)) {
            socket->write(piece);
            // Counts what was handed to the socket, chunk framing included, not what the client
            // has received.
            m_endlessBytes += piece.size();
        }
    };
    // Each time some bytes have gone out the buffer is topped up again; the direct call below
    // fills it for the first time.
    connect(socket, &QTcpSocket::bytesWritten, this, refill);
    refill();
}

void TSimPrintServer::Record(const TSimRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
}

// Returns a copy made under the lock, so the caller can go through it while further requests are
// recorded.
std::vector<TSimRequest> TSimPrintServer::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Processes events on the calling thread between checks, so the server's sockets must belong to
// that thread for requests to come in meanwhile. The condition is tested before the deadline, so
// even a bound of 0 gives it one chance.
bool TSimPrintServer::WaitFor(const std::function<bool(const std::vector<TSimRequest>&)>& pred,
                              std::chrono::milliseconds bound) const
{
    QDeadlineTimer deadline(bound.count());
    while (!pred(Snapshot())) {
        if (deadline.hasExpired())
            return false;
        // Returns after about 20 ms at the latest even under steady traffic, so condition and
        // deadline are looked at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Reads an IPv4 address followed by options such as "title=A,mode=404". The options are changed as
// they are read, so after a failure the ones before the faulty entry are already set.
bool TSimPrintServer::ParseOptions(const QString& text, TSimPrintServerOptions& options, QString* error)
{
    const QStringList parts = text.split(QLatin1Char(','));
    options.address = parts.value(0).trimmed();
    if (QHostAddress(options.address).protocol() != QAbstractSocket::IPv4Protocol) {
        if (error)
            *error = QStringLiteral("not an IPv4 address: ") + options.address;
        return false;
    }
    for (int i = 1; i < parts.size(); ++i) {
        const QString key = parts[i].section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first "=" is the value, so "title=a=b" sets "a=b"; a comma cannot
        // be part of it, since the text was split there.
        const QString value = parts[i].section(QLatin1Char('='), 1);
        if (key == QLatin1String("title"))
            options.title = value;
        else if (key == QLatin1String("heading"))
            options.heading = value;
        else if (key == QLatin1String("mode")) {
            static const std::pair<const char*, TSimPrintServerOptions::THttpMode> modes[] = {
                {"normal", TSimPrintServerOptions::hmNormal}, {"404", TSimPrintServerOptions::hm404},
                {"silent", TSimPrintServerOptions::hmSilent}, {"huge", TSimPrintServerOptions::hmHugeBody},
                {"endless500", TSimPrintServerOptions::hmEndless500},
                {"endlesschunked", TSimPrintServerOptions::hmEndlessChunked},
                {"moved", TSimPrintServerOptions::hmMoved}};
            bool found = false;
            for (const auto& [name, mode] : modes)
                if (value == QLatin1String(name)) {
                    options.httpMode = mode;
                    found = true;
                }
            // This mode silences only the UDP side and leaves httpMode alone, so
            // "mode=404,mode=noanswer" sets both.
            if (value == QLatin1String("noanswer")) {
                options.udpAnswers = 0;
                found = true;
            }
            if (!found) {
                if (error)
                    *error = QStringLiteral("unknown mode: ") + value;
                return false;
            }
        } else {
            if (error)
                *error = QStringLiteral("unknown option: ") + key;
            return false;
        }
    }
    return true;
}

// Marks the loopback interface as up and returns whether that worked. Changing the flags needs
// network administration rights; without them the second ioctl fails and the result is false.
bool BringUpLoopback()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    // The structure is zeroed and one byte is left out of the copy, so the name stays terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first and only IFF_UP is added, which keeps the others as they
    // were. The order of the tests makes sure nothing is written when the socket or the reading
    // failed.
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
        (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0)
        ::close(fd);
    return up;
}
