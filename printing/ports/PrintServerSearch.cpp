/*
 * Finds print servers by UDP broadcast and reads names and page texts from given addresses.
 * TPrintServerSearch sends one request, offers each answer's sender to TFoundAddresses until its
 * timer ends, then emits Finished. ReadPrintServerInfo is a separate step that blocks its caller
 * in a local event loop: page reads run as TPageRead objects on that thread, name lookups on
 * threads of their own, and a shared count of pending work ends the loop.
 */
#include "printing/ports/PrintServerSearch.h"

#include "core/RegistryValues.h"
#include "core/TraceThread.h"
#include "printing/ports/NameLookup.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kTraceSource = QStringLiteral("Netsearch");
const QString kSearchKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Netzwerksuche");
const QString kBroadcastValue = QStringLiteral("Broadcastadresse");
const QString kFailedText = QStringLiteral("???");

quint16 g_httpPort = 80;

bool IsDottedIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        // The conversion runs before ok is read, so the order of these tests matters: "256" fails
        // on its value, "12a" converts to 0 and fails on ok.
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

bool InRange(const QHostAddress& a, const char* network, int prefix)
{
    return a.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefix);
}

}  // namespace

QByteArray PrintServerSearchRequest()
{
    // The length is given explicitly because the request ends in zero bytes, at which a length
    // taken from the C string would stop.
    return QByteArray("\x2E\x2C\x3A\x01\x00\x00", 6);
}

QHostAddress ReadSearchBroadcastAddress()
{
    const QString fallback = QStringLiteral("255.255.255.255");
    // The user's key goes before the machine's. The first one holding the value decides: if its
    // text is invalid, the fallback is used and the other key is not consulted.
    for (TRootKey root : {TRootKey::HKEY_CURRENT_USER, TRootKey::HKEY_LOCAL_MACHINE}) {
        TRegistry reg(root);
        if (!reg.OpenKeyReadOnly(kSearchKey) || !reg.ValueExists(kBroadcastValue))
            continue;
        const QString text = ReadRegistryString(reg, kBroadcastValue, QString()).trimmed();
        if (IsDottedIPv4(text))
            return QHostAddress(text);
        WriteTrace(1, QStringLiteral("W"), kTraceSource,
                   QStringLiteral("Broadcastadresse ungültig, %1 wird verwendet").arg(fallback));
        break;
    }
    return QHostAddress(fallback);
}

bool IsIgnoredAnswerSender(const QHostAddress& sender, const QHostAddress& broadcast)
{
    bool isV4 = false;
    // An IPv4-mapped IPv6 sender passes here as its IPv4 address; other IPv6 senders are ignored.
    const quint32 v4 = sender.toIPv4Address(&isV4);
    if (!isV4)
        return true;
    const QHostAddress a(v4);
    if (InRange(a, "0.0.0.0", 8) || InRange(a, "224.0.0.0", 3))
        return true;  // 224/3 also holds 255.255.255.255
    if (a.isEqual(broadcast, QHostAddress::TolerantConversion))
        return true;
    // Loopback senders count only when the search itself goes to a loopback address.
    if (InRange(a, "127.0.0.0", 8) && !InRange(broadcast, "127.0.0.0", 8))
        return true;
    return false;
}

bool TFoundAddresses::Offer(const QHostAddress& sender)
{
    if (IsIgnoredAnswerSender(sender, m_broadcast))
        return false;
    // Brought to plain IPv4 text before the comparison, so that a mapped and a plain form of one
    // sender count once.
    const QString text = QHostAddress(sender.toIPv4Address()).toString();
    if (m_addresses.contains(text))
        return false;
    // Checked after the duplicate test, so repeated answers from known servers do not set off the
    // warning, which is traced once until Clear.
    if (m_addresses.size() >= kMaxFoundAddresses) {
        if (!m_capTraced)
            WriteTrace(1, QStringLiteral("W"), kTraceSource,
                       QStringLiteral("Mehr als %1 Druckserver antworten; weitere werden ignoriert").arg(kMaxFoundAddresses));
        m_capTraced = true;
        return false;
    }
    m_addresses.append(text);
    return true;
}

void TFoundAddresses::Clear()
{
    m_addresses.clear();
    m_capTraced = false;
}

QString ExtractTaggedText(const QByteArray& body, const QByteArray& openTag, const QByteArray& closeTag)
{
    // Text after a zero byte is ignored, as if the body were a C string.
    const qsizetype nul = body.indexOf('\0');
    const QByteArray text = nul < 0 ? body : body.left(nul);
    const qsizetype open = text.indexOf(openTag);
    if (open < 0)
        return {};
    const qsizetype from = open + openTag.size();
    // The first closing tag before the opening one gives nothing, not a negative span.
    const qsizetype close = text.indexOf(closeTag);
    // A missing closing tag (-1) ends here as well.
    if (close < from)
        return {};
    QString inner = QString::fromLatin1(text.mid(from, close - from));
    // Only the part before the first " - " is kept: "<TITLE>PS1 - Status</TITLE>" gives "PS1".
    const qsizetype dash = inner.indexOf(QLatin1String(" - "));
    if (dash >= 0)
        inner.truncate(dash);
    QString clean;
    clean.reserve(inner.size());
    for (QChar c : inner)
        if (c.unicode() >= 32 && c.unicode() != 127)
            clean.append(c);
    // Shortened last, so that dropped control characters do not use up the limit.
    return clean.left(kMaxServerTextChars);
}

// ---------------------------------------------------------------------------------

TPrintServerSearch::TPrintServerSearch(QObject* parent)
    : QObject(parent), m_found(QHostAddress()), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TPrintServerSearch::Finish);
}

TPrintServerSearch::~TPrintServerSearch() = default;

// The timer is the only running state; there is no separate flag to keep in step.
bool TPrintServerSearch::IsRunning() const { return m_timer->isActive(); }

void TPrintServerSearch::Start()
{
    // A second Start during a search drops the old socket with its unread answers, and starting
    // the timer below begins the collecting time anew.
    delete m_socket;
    m_broadcast = ReadSearchBroadcastAddress();
    m_found = TFoundAddresses(m_broadcast);
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &TPrintServerSearch::ReadDatagrams);
    // Port 0 lets the system choose a free port, to which the servers' answers return.
    if (!m_socket->bind(QHostAddress::AnyIPv4, 0)) {
        WriteTrace(1, QStringLiteral("W"), kTraceSource,
                   QStringLiteral("Suchsocket nicht gebunden: %1").arg(m_socket->errorString()));
    } else if (m_socket->writeDatagram(PrintServerSearchRequest(), m_broadcast, kPrintServerSearchPort) < 0) {
        // No route to the broadcast address: the search simply finds nothing.
        WriteTrace(1, QStringLiteral("W"), kTraceSource,
                   QStringLiteral("Suchanfrage an %1 nicht gesendet: %2")
                       .arg(m_broadcast.toString(), m_socket->errorString()));
    }
    // Started even when binding or sending failed, so the caller still gets Finished.
    m_timer->start(kPrintServerCollectMs);
}

void TPrintServerSearch::ReadDatagrams()
{
    // Drains the whole queue: QUdpSocket does not signal readyRead again while a datagram is left
    // unread.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        char data[kMaxAnswerBytes];
        QHostAddress sender;
        // Only the sender counts. The content is not looked at, so an empty or truncated answer is
        // as good as a full one.
        if (m_socket->readDatagram(data, sizeof data, &sender) >= 0)
            m_found.Offer(sender);
    }
}

void TPrintServerSearch::Finish()
{
    m_timer->stop();
    if (m_socket) {
        // Picks up answers already queued when the time ran out; closing the socket would discard
        // them.
        ReadDatagrams();
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Emitted last, with the timer stopped and the socket pointer cleared, so a slot may call
    // Start again at once.
    Q_EMIT Finished();
}

// ---------------------------------------------------------------------------------

quint16 GetPrintServerHttpPort() { return g_httpPort; }
// 0 restores the default port 80.
void SetPrintServerHttpPort(quint16 port) { g_httpPort = port ? port : 80; }

namespace {

// One page read with its bounds: body size, total time, redirects to the same origin.
class TPageRead : public QObject {
public:
    TPageRead(QNetworkAccessManager& manager, const QUrl& url, std::function<void(bool, QByteArray)> done)
        : m_manager(manager), m_origin(url), m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { Fail(); });
        // Started once for the whole read and not again in Get, so redirects share the same time
        // limit.
        m_timer.start(kPageTimeoutMs);
        Get(url);
    }
    ~TPageRead() override
    {
        if (m_reply) {
            // Disconnected first, because abort emits finished, which would call back into an
            // object being destroyed.
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void Get(const QUrl& url)
    {
        QNetworkRequest request(url);
        // Leaves redirects to FollowRedirect, which checks their origin and number, instead of to
        // Qt.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible)"));
        request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
        // After a redirect nothing of the former reply may remain in the body.
        m_body.clear();
        m_reply = m_manager.get(request);
        // Without a bound the reply buffers whatever the peer sends until the page's
        // time is up (an error page or a chunked body without end: gigabytes).
        m_reply->setReadBufferSize(kMaxPageBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { HeadersKnown(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { ReadBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { Finished(); });
    }

    // Ends a reply from within its own signals: the abort waits for the event loop,
    // where the reply is no longer in the middle of its work.
    void Discard(QNetworkReply* reply)
    {
        reply->disconnect(this);
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        reply->deleteLater();
    }

    // Gives 0 while no status line has arrived, as the attribute is then unset.
    int Status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    // As soon as the status is known, a page that is not one is left unread: only a
    // page's own body names the server, and a redirect needs only its target.
    void HeadersKnown()
    {
        if (m_reply && !m_ended)
            LeftAtStatus(false);
    }

    // Follows a redirect or fails a reply that is no page; true when it did either. A
    // status not known yet (0) decides nothing until the reply has finished.
    bool LeftAtStatus(bool finished)
    {
        const int status = Status();
        if (status >= 300 && status < 400) {
            FollowRedirect();
            return true;
        }
        // With status 0 the outcome depends on finished: a reply still under way goes on, one that
        // ended without any HTTP status, such as a refused connection, fails.
        if ((finished || status != 0) && (status < 200 || status > 299)) {
            Fail();
            return true;
        }
        return false;
    }

    void ReadBody()
    {
        if (!m_reply || m_ended)
            return;
        const int status = Status();
        if (status < 200 || status > 299)
            return HeadersKnown();
        // Reads no more than the room left, so m_body never grows beyond kMaxPageBytes.
        m_body += m_reply->read(kMaxPageBytes - m_body.size());
        if (m_body.size() >= kMaxPageBytes) {
            // Enough to name a print server; the rest is dropped.
            End(true);
        }
    }

    void FollowRedirect()
    {
        // Read raw: Qt's parsed location header is empty for a target without a scheme
        // ("/x", "index.html"), which is resolved against the page's own address.
        const QUrl location = QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed(), QUrl::StrictMode);
        const QUrl target = location.isValid() ? m_reply->url().resolved(location) : QUrl();
        // port(80) makes an address without a port equal to one that names port 80. An invalid
        // location leaves target empty, whose scheme cannot match.
        const bool sameOrigin = target.scheme() == m_origin.scheme() && target.host() == m_origin.host() &&
                                target.port(80) == m_origin.port(80);
        // The counter rises before the comparison: exactly kMaxPageRedirects redirects are
        // followed and the next one fails.
        if (!sameOrigin || ++m_redirects > kMaxPageRedirects || !target.isValid())
            return Fail();
        Discard(m_reply);
        m_reply = nullptr;
        Get(target);
    }

    void Finished()
    {
        if (!m_reply || m_ended || LeftAtStatus(true))
            return;
        // Reached only with a 2xx status; a transfer that broke off in the middle of the body
        // fails here.
        if (m_reply->error() != QNetworkReply::NoError)
            return Fail();
        ReadBody();
        End(true);
    }

    void Fail() { End(false); }

    void End(bool ok)
    {
        // Timer, reply signals and the size limit can each end the read; the first one decides,
        // and the callback runs once.
        if (m_ended)
            return;
        m_ended = true;
        m_timer.stop();
        if (m_reply) {
            Discard(m_reply);
            m_reply = nullptr;
        }
        // The callback may delete this object: nothing after it.
        auto done = std::move(m_done);
        // The callable sits in a local and the body is passed by value, so both outlast this
        // object.
        done(ok, m_body);
    }

    QNetworkAccessManager& m_manager;
    // The first address asked for; each redirect is compared with it, not with the page before.
    QUrl m_origin;
    std::function<void(bool, QByteArray)> m_done;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_timer;
    int m_redirects = 0;
    bool m_ended = false;
};

// 0.0.0.0 would reach this machine; anything but an IPv4 address is no print server.
bool IsContactable(const QHostAddress& host)
{
    return !host.isNull() && host.protocol() == QAbstractSocket::IPv4Protocol && host.toIPv4Address() != 0;
}

QUrl PageUrl(const QString& address, const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    // -1 leaves the port out of the address, as 80 is the default for http.
    url.setPort(g_httpPort == 80 ? -1 : g_httpPort);
    url.setPath(path);
    return url;
}

}  // namespace

bool ReadPrintServerInfo(const QStringList& addresses, QStringList& dnsNames, QStringList& titles,
                         QStringList& headings)
{
    const int count = int(addresses.size());
    titles = QStringList(count, kFailedText);
    headings = QStringList(count, kFailedText);

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    // Two fixed slots per address: for i = 3, slot 6 holds the start page and slot 7 "/server".
    // The second read thus never replaces the first, whose callback is still running when it is
    // created.
    std::vector<std::unique_ptr<TPageRead>> reads(std::size_t(count) * 2);
    // Counts lookups and page chains, a chain of two pages being one: a single contactable address
    // gives 2.
    int pending = 0;
    bool allOk = true;
    auto finishOne = [&] {
        if (--pending == 0)
            loop.quit();
    };

    // A name lookup blocks for up to its bound (twice: reverse, then forward), so each
    // address gets a thread of its own and the lookups run beside the page reads; one
    // after another they could take minutes for a network of silent resolvers.
    std::vector<QString> names(static_cast<std::size_t>(count));
    std::vector<std::unique_ptr<QThread>> lookups;
    for (int i = 0; i < count; ++i) {
        const QHostAddress host(addresses[i].trimmed());
        if (!IsContactable(host))
            continue;
        // The vector already has its full size, so this pointer stays valid while the thread
        // writes through it; each thread has its own element.
        QString* name = &names[std::size_t(i)];
        lookups.emplace_back(QThread::create([name, host] { *name = ConfirmedDnsName(host); }));
        ++pending;
        // Queued to the loop's thread, so pending is changed on one thread only and needs no lock.
        QObject::connect(lookups.back().get(), &QThread::finished, &loop, finishOne, Qt::QueuedConnection);
        lookups.back()->start();
    }
    for (int i = 0; i < count; ++i) {
        const QString address = addresses[i].trimmed();
        if (!IsContactable(QHostAddress(address))) {
            allOk = false;
            continue;
        }
        ++pending;
        reads[std::size_t(i) * 2] = std::make_unique<TPageRead>(
            manager, PageUrl(address, QStringLiteral("/")), [&, i, address](bool ok, const QByteArray& body) {
                if (!ok) {
                    allOk = false;
                    return finishOne();
                }
                titles[i] = ExtractTaggedText(body, "<TITLE>", "</TITLE>");
                // The second page is asked for only after the first succeeded. finishOne waits for
                // its end, as the chain is still pending.
                reads[std::size_t(i) * 2 + 1] = std::make_unique<TPageRead>(
                    manager, PageUrl(address, QStringLiteral("/server")), [&, i](bool ok2, const QByteArray& body2) {
                        if (ok2)
                            headings[i] = ExtractTaggedText(body2, "<H1>", "</H1>");
                        else
                            allOk = false;
                        finishOne();
                    });
            });
    }
    // With nothing pending no callback would ever quit the loop. User input is held back while it
    // runs.
    if (pending > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    reads.clear();
    for (const auto& thread : lookups)
        thread->wait();
    dnsNames.clear();
    // One entry per address, in the same order; an address that was not looked up gives an empty
    // name.
    for (const QString& name : names)
        dnsNames.append(name);
    return allOk;
}
