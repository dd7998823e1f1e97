#pragma once
// A fake print server for the network search: answers the search broadcast on UDP
// port 4201 from its own address and serves the pages "/" and "/server" over HTTP.
// Runs on the event loop of the thread that made it. Modes make it misbehave the ways
// a hostile or broken server could.
//
// Receiving the broadcast: one socket bound to 0.0.0.0:4201 with address reuse (the
// kernel hands a broadcast to every such socket); answering: a second socket bound to
// the server's own address, so the answer's sender is that address.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>
#include <condition_variable>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

struct TSimPrintServerOptions {
    // hmEndless500 and hmEndlessChunked send a body without end (a 500 page, a chunked 200
    // page), as fast as the client takes it, until the client closes. hmMoved keeps its
    // pages below "/moved/": "/" answers 301 with rootLocation, "/server" 302 with the
    // relative reference "moved/server".
    enum THttpMode { hmNormal, hm404, hmSilent, hmHugeBody, hmRedirect, hmEndless500, hmEndlessChunked, hmMoved };
    QString address = QStringLiteral("127.0.0.2");
    quint16 httpPort = 80;
    QByteArray rootPage;    // body of "/"; a page with the title when empty
    QByteArray serverPage;  // body of "/server"; a page with the heading when empty
    QString title = QStringLiteral("Print Server");
    QString heading = QStringLiteral("Print Server");
    bool udp = true;              // false: HTTP only (no search port needed)
    int udpAnswers = 1;           // 0: no answer
    int udpAnswerBytes = 16;      // size of each answer
    THttpMode httpMode = hmNormal;
    QString redirectTo;           // hmRedirect: the address "/" points to
    QByteArray rootLocation = "/moved/";  // hmMoved: the Location header of "/", as it stands
};

// One request a server saw.
struct TSimRequest {
    QString kind;  // "udp" or "http"
    QByteArray bytes;  // the datagram
    QString sender;
    QString path, userAgent, accept;
};

class TSimPrintServer : public QObject {
public:
    explicit TSimPrintServer(const TSimPrintServerOptions& options, QObject* parent = nullptr);
    ~TSimPrintServer() override;

    // False (with the reason in error) when a socket could not be bound.
    bool Start(QString* error = nullptr);
    quint16 GetHttpPort() const;
    const TSimPrintServerOptions& GetOptions() const { return m_options; }

    std::vector<TSimRequest> Snapshot() const;
    // Bytes the endless modes handed to their connections' sockets so far.
    qint64 EndlessBytesSent() const { return m_endlessBytes; }
    // Waits (processing events) until pred holds for the records or the bound passed.
    bool WaitFor(const std::function<bool(const std::vector<TSimRequest>&)>& pred,
                 std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

    // Parses "ADDRESS[,title=T][,heading=H][,mode=M]" of the printersim program.
    static bool ParseOptions(const QString& text, TSimPrintServerOptions& options, QString* error);

private:
    void ReadBroadcasts();
    void AcceptHttp();
    void ServeHttp(QTcpSocket* socket);
    // The title page at "/", the server page at "/server", else 404.
    void ServePage(QTcpSocket* socket, const QString& path);
    void ServeEndless(QTcpSocket* socket, bool chunked);
    void Record(const TSimRequest& request);

    TSimPrintServerOptions m_options;
    QUdpSocket* m_listen = nullptr;
    QUdpSocket* m_answer = nullptr;
    QTcpServer* m_http = nullptr;
    mutable std::mutex m_mutex;
    std::vector<TSimRequest> m_requests;
    qint64 m_endlessBytes = 0;
};

// Brings up "lo" of the current network namespace (a fresh one starts with it down),
// where the fake servers of a test or benchmark listen. True when it is up.
bool BringUpLoopback();
