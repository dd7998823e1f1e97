#pragma once
// Finding print servers on the local network and reading their names.
//
// The search broadcasts a six-byte request to UDP port 4201 and collects for 2 s the
// IPv4 addresses the answers come from (the answers themselves are not interpreted).
// Every answer is outside input: senders that cannot be a print server of the local
// network are ignored, repeated senders count once and at most kMaxFoundAddresses are
// kept. Each new address is then read over plain HTTP (pages "/" and "/server") with
// bounded size and time; the texts taken from the pages are cleaned before they become
// a port's description and print server.
//
// Headless: QtCore and QtNetwork only; runs on the calling thread's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;
class QUdpSocket;

constexpr quint16 kPrintServerSearchPort = 4201;
constexpr int kPrintServerCollectMs = 2000;
constexpr int kMaxFoundAddresses = 32;
constexpr int kMaxAnswerBytes = 1024;
constexpr int kMaxPageBytes = 64 * 1024;
constexpr int kPageTimeoutMs = 5000;
constexpr int kMaxPageRedirects = 3;
constexpr int kMaxServerTextChars = 128;

// The request datagram.
QByteArray PrintServerSearchRequest();

// The broadcast address of the setting "Broadcastadresse" (key
// SOFTWARE\Zelvorn\TrivaNTA\Netzwerksuche, per user, else machine-wide); the limited
// broadcast 255.255.255.255 when unset or not a dotted IPv4 address (traced).
QHostAddress ReadSearchBroadcastAddress();

// True when an answer from sender must be ignored: not IPv4, 0.0.0.0/8, 224.0.0.0/3,
// 255.255.255.255, the broadcast address itself, or loopback unless the search itself
// broadcasts on loopback (a spoofed loopback sender would otherwise point the HTTP
// reads at services of this machine).
bool IsIgnoredAnswerSender(const QHostAddress& sender, const QHostAddress& broadcast);

// The addresses that answered, in order of first arrival, each once, at most
// kMaxFoundAddresses (one warning trace when more answer).
class TFoundAddresses {
public:
    explicit TFoundAddresses(const QHostAddress& broadcast) : m_broadcast(broadcast) {}
    // True when sender was added.
    bool Offer(const QHostAddress& sender);
    const QStringList& GetAddresses() const { return m_addresses; }
    void Clear();

private:
    QHostAddress m_broadcast;
    QStringList m_addresses;
    bool m_capTraced = false;
};

// The text between the first openTag and the first closeTag after it in body (taken
// as Latin-1 up to its first NUL byte; tags case-sensitive), cut before its first
// " - ", without control characters and at most kMaxServerTextChars long. Empty when
// a tag is missing.
QString ExtractTaggedText(const QByteArray& body, const QByteArray& openTag, const QByteArray& closeTag);

// One search: Start sends the request and collects answers until the collection time
// has passed, then closes the socket and emits Finished. A failed send is traced and
// ends with no addresses.
class TPrintServerSearch : public QObject {
    Q_OBJECT
public:
    explicit TPrintServerSearch(QObject* parent = nullptr);
    ~TPrintServerSearch() override;

    void Start();
    bool IsRunning() const;
    QStringList GetFoundAddresses() const { return m_found.GetAddresses(); }
    QHostAddress GetBroadcastAddress() const { return m_broadcast; }

Q_SIGNALS:
    void Finished();

private:
    void ReadDatagrams();
    void Finish();

    QHostAddress m_broadcast;
    TFoundAddresses m_found;
    QUdpSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
};

// DNS name (forward-confirmed, see NameLookup.h), title of "/" and heading of
// "/server" for each address, in the order given. All addresses are read side by
// side; the call returns when every read has ended, processing no user input
// meanwhile. A failed read gives "???" (a failed "/" also skips "/server"); the result
// is false when any read failed. The address 0.0.0.0 is never contacted.
bool ReadPrintServerInfo(const QStringList& addresses, QStringList& dnsNames, QStringList& titles,
                         QStringList& headings);

// The HTTP port the pages are read from (80); tests may move it.
quint16 GetPrintServerHttpPort();
void SetPrintServerHttpPort(quint16 port);
