// The print-server search: which answers count, the texts taken from the servers'
// pages, the host names, the bounded page reads against fake print servers, and the
// search broadcast in a network namespace of the test's own.

#include "NetNamespace.h"
#include "SimPrintServer.h"
#include "core/TraceThread.h"
#include "platform/Registry.h"
#include "printing/ports/NameLookup.h"
#include "printing/ports/PrintServerSearch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>


namespace {

// Stores the broadcast address the search will read. The ASSERT_TRUE leaves just this helper when
// the key cannot be opened; the calling test carries on with whatever setting is in force.
void SetBroadcastSetting(const QString& address)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Netzwerksuche"), true));
    reg.WriteString(QStringLiteral("Broadcastadresse"), address);
    reg.CloseKey();
}

// A free TCP port on loopback for the HTTP side of servers run outside a namespace.
quint16 FreePort()
{
    // Listening on port 0 makes the system pick an unused port. The probe closes when the function
    // returns, so the fake servers can then bind that number. One number is enough for several
    // servers because each listens on its own 127.0.0.x address.
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

// Each comparison adds 0 or 1, so the sum is the number of requests of that kind. It counts one
// snapshot; requests that arrive later are not in it.
int CountRequests(const TSimPrintServer& server, const char* kind)
{
    int n = 0;
    for (const TSimRequest& r : server.Snapshot())
        n += r.kind == QLatin1String(kind);
    return n;
}

// The name lookup is global state, so the destructor clears it even when an ASSERT leaves the test
// early. The scope does not own the lookup: declare the lookup before the scope, so that it is
// destroyed after the pointer to it is gone. Scopes do not nest, since leaving one sets null and
// not the previous lookup.
class TLookupScope {
public:
    explicit TLookupScope(INameLookup* lookup) { SetNameLookup(lookup); }
    ~TLookupScope() { SetNameLookup(nullptr); }
};

// Redirects page reads to the fake servers' port, which needs no privileges as port 80 would. The
// destructor puts back 80, the HTTP default, so a later test does not inherit this one's port.
class TPortScope {
public:
    explicit TPortScope(quint16 port) { SetPrintServerHttpPort(port); }
    ~TPortScope() { SetPrintServerHttpPort(80); }
};

}  // namespace

TEST(PrintServerSearchTest, RequestIsTheSixSearchBytes)
{
    // The bytes are written out here instead of being taken from the code under test, so a change
    // to the request shows up. The namespace test at the end compares what arrives at the servers
    // with the same bytes.
    EXPECT_EQ(PrintServerSearchRequest(), QByteArray::fromHex("2e2c3a010000"));
}

TEST(PrintServerSearchTest, AnswerSendersThatCount)
{
    struct Case {
        const char* sender;
        const char* broadcast;
        bool ignored;
        const char* why;
    };
    const Case cases[] = {
        {"192.168.1.20", "255.255.255.255", false, "an ordinary LAN address"},
        {"10.1.2.3", "10.1.255.255", false, "a directed broadcast of the sender's network"},
        {"0.0.0.0", "255.255.255.255", true, "this-network range"},
        {"0.1.2.3", "255.255.255.255", true, "this-network range"},
        {"224.0.0.1", "255.255.255.255", true, "multicast"},
        {"239.255.255.250", "255.255.255.255", true, "multicast"},
        {"240.0.0.1", "255.255.255.255", true, "reserved"},
        {"255.255.255.255", "255.255.255.255", true, "the limited broadcast"},
        {"10.1.255.255", "10.1.255.255", true, "the broadcast address itself"},
        {"127.0.0.1", "255.255.255.255", true, "loopback while searching a LAN"},
        {"127.0.0.2", "192.168.1.255", true, "loopback while searching a LAN"},
        {"127.0.0.2", "127.255.255.255", false, "loopback while searching loopback"},
        {"127.255.255.255", "127.255.255.255", true, "the loopback broadcast itself"},
        {"fe80::1", "255.255.255.255", true, "not IPv4"},
        {"::ffff:192.168.1.20", "255.255.255.255", false, "IPv4 in an IPv6 socket address"},
    };
    // The message names the pair and the reason because every row fails at the same source line.
    for (const Case& c : cases)
        EXPECT_EQ(IsIgnoredAnswerSender(QHostAddress(QString::fromLatin1(c.sender)),
                                        QHostAddress(QString::fromLatin1(c.broadcast))),
                  c.ignored)
            << c.sender << " to " << c.broadcast << ": " << c.why;
}

TEST(PrintServerSearchTest, FoundAddressesKeepFirstArrivalOnceAndAtMost32)
{
    TFoundAddresses found(QHostAddress(QStringLiteral("255.255.255.255")));
    EXPECT_TRUE(found.Offer(QHostAddress(QStringLiteral("192.168.1.9"))));
    EXPECT_TRUE(found.Offer(QHostAddress(QStringLiteral("192.168.1.3"))));
    EXPECT_FALSE(found.Offer(QHostAddress(QStringLiteral("192.168.1.9")))) << "a repeated answer counts once";
    // The IPv4-mapped form must be reduced to plain IPv4 before the comparison, otherwise one
    // server could take two of the places.
    EXPECT_FALSE(found.Offer(QHostAddress(QStringLiteral("::ffff:192.168.1.3")))) << "same address, other form";
    EXPECT_FALSE(found.Offer(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_EQ(found.GetAddresses(), (QStringList{QStringLiteral("192.168.1.9"), QStringLiteral("192.168.1.3")}));

    for (int i = 10; i < 60; ++i)
        found.Offer(QHostAddress(QStringLiteral("192.168.1.%1").arg(i)));
    ASSERT_EQ(found.GetAddresses().size(), kMaxFoundAddresses);
    EXPECT_EQ(found.GetAddresses().last(), QStringLiteral("192.168.1.39")) << "the first 32 to arrive are kept";
}

TEST(PrintServerSearchTest, BroadcastAddressSetting)
{
    struct Case {
        const char* stored;  // nullptr: no value
        const char* used;
    };
    // Blanks around an address are tolerated, while anything that is not a complete dotted IPv4
    // address falls back to the limited broadcast. "10.1.1" is in the table because some address
    // parsers accept three parts and expand them.
    const Case cases[] = {
        {nullptr, "255.255.255.255"},
        {"192.168.7.255", "192.168.7.255"},
        {" 127.255.255.255 ", "127.255.255.255"},
        {"printers.example", "255.255.255.255"},
        {"300.1.1.1", "255.255.255.255"},
        {"10.1.1", "255.255.255.255"},
        {"", "255.255.255.255"},
    };
    for (const Case& c : cases) {
        TRegistry reg;
        // Deleting the key first keeps a value from the previous row, or from an earlier test,
        // from deciding this one.
        reg.DeleteKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Netzwerksuche"));
        // This tests the pointer and not the text: nullptr leaves the value absent, while "" is
        // stored as an empty value. Both have to end at the default address.
        if (c.stored)
            SetBroadcastSetting(QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadSearchBroadcastAddress().toString(), QString::fromLatin1(c.used)) << (c.stored ? c.stored : "(none)");
    }
}

TEST(PrintServerSearchTest, TextsTakenFromPages)
{
    struct Case {
        // A QByteArray and not a C string, because two of the pages contain a NUL that must reach
        // the function under test.
        QByteArray body;
        const char* open;
        const char* close;
        QString text;
        const char* why;
    };
    // The bodies with a NUL carry explicit lengths, 20 and 30 bytes, since a plain literal would
    // end at the NUL; recount them when changing the text. Literals such as "\xfc" "cker" are
    // split because a hex escape takes in every hex digit after it, and the "c" would become part
    // of the number.
    const Case cases[] = {
        {"<HTML><TITLE>PS-1 - Home</TITLE>", "<TITLE>", "</TITLE>", QStringLiteral("PS-1"), "cut before \" - \""},
        {"<H1>Office - Floor 2</H1><H1>x</H1>", "<H1>", "</H1>", QStringLiteral("Office"), "first heading, cut"},
        {"<TITLE>PS-1-Home</TITLE>", "<TITLE>", "</TITLE>", QStringLiteral("PS-1-Home"), "a dash without blanks stays"},
        {"</TITLE>x<TITLE>late", "<TITLE>", "</TITLE>", QString(), "closing tag first"},
        {"<HTML>no title</HTML>", "<TITLE>", "</TITLE>", QString(), "tags missing"},
        {"<TITLE>open only", "<TITLE>", "</TITLE>", QString(), "closing tag missing"},
        {"<title>lower</title>", "<TITLE>", "</TITLE>", QString(), "tags are case-sensitive"},
        {QByteArray("<TITLE>PS\0-1</TITLE>", 20), "<TITLE>", "</TITLE>", QString(), "NUL inside: the rest is gone"},
        {QByteArray("<TITLE>PS-7</TITLE>\0<H1>x</H1>", 30), "<TITLE>", "</TITLE>", QStringLiteral("PS-7"), "NUL after"},
        {"<TITLE>A\tB\r\nC\x1b[2J\x7f" "D</TITLE>", "<TITLE>", "</TITLE>", QStringLiteral("ABC[2JD"), "controls removed"},
        {"<TITLE>Dr\xfc" "cker</TITLE>", "<TITLE>", "</TITLE>", QStringLiteral(u"Drücker"), "Latin-1"},
        {"<TITLE>" + QByteArray(300, 'x') + "</TITLE>", "<TITLE>", "</TITLE>", QString(128, QLatin1Char('x')), "128 at most"},
    };
    // An empty result covers missing tags, tags in the wrong order and a page that a NUL cuts off
    // before its closing tag. For "A\tB\r\nC\x1b[2J\x7fD" the control characters go but the
    // printable rest of the escape sequence stays, giving "ABC[2JD".
    for (const Case& c : cases)
        EXPECT_EQ(ExtractTaggedText(c.body, c.open, c.close), c.text) << c.why;
}

TEST(PrintServerSearchTest, DnsNameOnlyWhenItResolvesBack)
{
    TNameLookupTable table;
    const QHostAddress a(QStringLiteral("192.168.1.20"));
    const QHostAddress b(QStringLiteral("192.168.1.21"));
    const QHostAddress c(QStringLiteral("192.168.1.22"));
    const QHostAddress d(QStringLiteral("192.168.1.23"));
    table.AddReverse(a.toString(), QStringLiteral("ps1.lan"));
    // The matching address stands second on purpose: one match anywhere in the forward answer
    // confirms the name. The same order lets the ResolveLastIPv4 check below tell the last address
    // from the first.
    table.AddForward(QStringLiteral("ps1.lan"), {QHostAddress(QStringLiteral("10.0.0.1")), a});
    table.AddReverse(b.toString(), QStringLiteral("evil.example"));
    table.AddForward(QStringLiteral("evil.example"), {QHostAddress(QStringLiteral("10.9.9.9"))});
    table.AddReverse(c.toString(), QStringLiteral("bad_name;rm"));
    // This name does resolve back to its address, so nothing but the host name rule can be what
    // rejects it.
    table.AddForward(QStringLiteral("bad_name;rm"), {c});
    TLookupScope scope(&table);

    EXPECT_EQ(ConfirmedDnsName(a), QStringLiteral("ps1.lan"));
    EXPECT_EQ(ConfirmedDnsName(b), QString()) << "forward lookup gives another address";
    EXPECT_EQ(ConfirmedDnsName(c), QString()) << "not a host name";
    EXPECT_EQ(ConfirmedDnsName(d), QString()) << "no reverse entry";
    EXPECT_EQ(ResolveLastIPv4(QStringLiteral("PS1.lan")).toString(), a.toString()) << "the last address";
    EXPECT_TRUE(ResolveLastIPv4(QStringLiteral("unknown.lan")).isNull());
}

// A resolver whose reverse lookups each wait until all of them have started: done one
// after another, the first one runs into the bound and names nothing.
class TGatheringLookup : public INameLookup {
public:
    explicit TGatheringLookup(int expected) : m_expected(expected) {}
    QString ReverseLookup(const QHostAddress& address) override
    {
        // Lookups may arrive on several threads at once, so the count is changed and read under
        // the mutex. The wait releases the mutex, which lets the next lookup enter and be counted.
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
        // The predicate is checked before sleeping and after each wake-up, so the lookup that
        // completes the count does not wait at all and spurious wake-ups do no harm. After 20
        // seconds without enough lookups the answer is an empty name.
        if (!m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_started >= m_expected; }))
            return {};
        return QStringLiteral("ps%1.lan").arg(address.toIPv4Address() & 0xff);
    }
    QList<QHostAddress> ForwardLookup(const QString& name) override
    {
        // Inverts ReverseLookup so that the name passes the resolve-back check: in "ps2.lan" the
        // dot is at index 3, mid(2, 1) gives "2", and the result is 127.0.0.2. It touches no
        // shared state and needs no lock.
        return {QHostAddress(QStringLiteral("127.0.0.") + name.mid(2, name.indexOf(QLatin1Char('.')) - 2))};
    }

private:
    const int m_expected;
    int m_started = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

TEST(PrintServerSearchTest, NameLookupsOfAllAddressesRunSideBySide)
{
    // The number must match the addresses passed below. With a larger one the lookups would wait
    // for a partner that never comes, and the names would be empty.
    TGatheringLookup lookup(3);
    TLookupScope scope(&lookup);
    TPortScope ports(FreePort());  // nothing listens: every page read is refused at once

    QStringList names, titles, headings;
    // The result is false although every name was found, so names alone do not make the call
    // succeed.
    EXPECT_FALSE(ReadPrintServerInfo({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4")},
                                     names, titles, headings));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ps2.lan"), QStringLiteral("ps3.lan"), QStringLiteral("ps4.lan")}))
        << "names in the order of the addresses";
    EXPECT_EQ(titles, QStringList(3, QStringLiteral("???")));
}

TEST(PrintServerSearchTest, HostNameRule)
{
    // The last two rows probe the total length. Four groups of 63 letters and a dot make 256
    // characters; the first 253 are valid. Taking 254 and adding a letter gives 255 with a last
    // label of exactly 63, so the label limit is kept and just the total is too long. The single
    // label of 64 letters fails on the label limit.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("ps1"), true},
        {QStringLiteral("ps-1.office.example"), true},
        {QString(), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("under_score"), false},
        {QString(64, QLatin1Char('a')), false},
        {(QString(63, QLatin1Char('a')) + QLatin1Char('.')).repeated(4).left(253), true},
        {(QString(63, QLatin1Char('a')) + QLatin1Char('.')).repeated(4).left(254) + QLatin1Char('a'), false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidHostName(name), valid) << name.toStdString();
}

TEST(PrintServerSearchTest, ReadsTitlesAndHeadingsWithTheClientHeaders)
{
    TNameLookupTable table;
    // Only the second server gets a name. The first must still yield an empty entry, because
    // names, titles and headings are matched to the addresses by index.
    table.AddReverse(QStringLiteral("127.0.0.3"), QStringLiteral("ps3.lan"));
    table.AddForward(QStringLiteral("ps3.lan"), {QHostAddress(QStringLiteral("127.0.0.3"))});
    TLookupScope lookups(&table);
    const quint16 port = FreePort();
    TPortScope ports(port);

    TSimPrintServerOptions o1;
    o1.address = QStringLiteral("127.0.0.2");
    o1.httpPort = port;
    o1.udp = false;
    o1.title = QStringLiteral("PS-1 - Home");
    o1.heading = QStringLiteral("Office - Floor 2");
    // Copied after the port and the disabled UDP side are set, so both servers share them and
    // differ in address and texts.
    TSimPrintServerOptions o3 = o1;
    o3.address = QStringLiteral("127.0.0.3");
    o3.title = QStringLiteral("Store");
    o3.heading = QStringLiteral("Back room");
    TSimPrintServer s1(o1), s3(o3);
    QString error;
    ASSERT_TRUE(s1.Start(&error)) << error.toStdString();
    ASSERT_TRUE(s3.Start(&error)) << error.toStdString();

    QStringList names, titles, headings;
    EXPECT_TRUE(ReadPrintServerInfo({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, names, titles, headings));
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("ps3.lan")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("PS-1"), QStringLiteral("Store")}));
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Office"), QStringLiteral("Back room")}));
    for (const TSimRequest& r : s1.Snapshot()) {
        ASSERT_EQ(r.kind, QStringLiteral("http"));
        EXPECT_EQ(r.userAgent, QStringLiteral("Mozilla/3.0 (compatible)"));
        EXPECT_EQ(r.accept, QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
    }
    // The order shows the two steps of a read: the title comes from "/" and then the heading from
    // "/server".
    QStringList paths;
    for (const TSimRequest& r : s1.Snapshot())
        paths << r.path;
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/"), QStringLiteral("/server")}));
}

TEST(PrintServerSearchTest, HostileServersGiveBoundedCleanTexts)
{
    const quint16 port = FreePort();
    TPortScope ports(port);
    TNameLookupTable table;  // no names at all
    TLookupScope lookups(&table);

    auto options = [port](const char* address) {
        TSimPrintServerOptions o;
        o.address = QString::fromLatin1(address);
        o.httpPort = port;
        o.udp = false;
        return o;
    };
    // The checks below address servers by position: servers[1] is the silent one and back() is the
    // redirect's target, so the order of the start calls matters.
    std::vector<std::unique_ptr<TSimPrintServer>> servers;
    auto start = [&](TSimPrintServerOptions o) {
        servers.push_back(std::make_unique<TSimPrintServer>(o));
        QString error;
        ASSERT_TRUE(servers.back()->Start(&error)) << error.toStdString();
    };
    TSimPrintServerOptions huge = options("127.0.0.2");
    huge.httpMode = TSimPrintServerOptions::hmHugeBody;
    huge.title = QStringLiteral("Big");
    start(huge);
    TSimPrintServerOptions silent = options("127.0.0.3");
    silent.httpMode = TSimPrintServerOptions::hmSilent;
    start(silent);
    TSimPrintServerOptions redirect = options("127.0.0.4");
    redirect.httpMode = TSimPrintServerOptions::hmRedirect;
    redirect.redirectTo = QStringLiteral("127.0.0.9");
    start(redirect);
    TSimPrintServerOptions reversed = options("127.0.0.5");
    reversed.rootPage = "</TITLE>oops<TITLE>";
    start(reversed);
    TSimPrintServerOptions controls = options("127.0.0.6");
    controls.title = QStringLiteral("Evil\x1b[31m\r\nInjected") + QString(300, QLatin1Char('y'));
    start(controls);
    TSimPrintServerOptions missing = options("127.0.0.7");
    missing.httpMode = TSimPrintServerOptions::hm404;
    start(missing);
    start(options("127.0.0.9"));  // only a redirect would reach it

    QStringList names, titles, headings;
    EXPECT_FALSE(ReadPrintServerInfo({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4"),
                                      QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.6"), QStringLiteral("127.0.0.7"),
                                      QStringLiteral("0.0.0.0")},
                                     names, titles, headings));
    const QStringList expectedTitles{QStringLiteral("Big"), QStringLiteral("???"), QStringLiteral("???"), QString(),
                                     (QStringLiteral("Evil[31mInjected") + QString(300, QLatin1Char('y'))).left(128),
                                     QStringLiteral("???"), QStringLiteral("???")};
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_EQ(headings[0], QString()) << "the huge server answers every page with its title page, cut at 64 KiB";
    EXPECT_EQ(headings[1], QStringLiteral("???")) << "no second read after a failed first";
    // The one request is the one for "/": once it has failed, "/server" is not asked for.
    EXPECT_EQ(CountRequests(*servers[1], "http"), 1);
    EXPECT_EQ(CountRequests(*servers.back(), "http"), 0) << "a redirect to another host is not followed";
    EXPECT_EQ(names, QStringList(7, QString()));
}

// A server whose pages moved answers with a Location that names no host: a path ("/moved/")
// or a reference relative to the page ("moved/server"). Both are resolved against the
// page's own address; a target on another host, also one written without a scheme
// ("//host:port/..."), is not followed.
TEST(PrintServerSearchTest, RelativeRedirectsAreFollowedOnTheSameServer)
{
    const quint16 port = FreePort();
    TPortScope ports(port);
    TNameLookupTable table;
    TLookupScope lookups(&table);
    std::vector<std::unique_ptr<TSimPrintServer>> servers;
    auto start = [&](const char* address, const QByteArray& rootLocation, const char* title) {
        TSimPrintServerOptions o;
        o.address = QString::fromLatin1(address);
        o.httpPort = port;
        o.udp = false;
        o.httpMode = TSimPrintServerOptions::hmMoved;
        o.rootLocation = rootLocation;
        o.title = QString::fromLatin1(title);
        o.heading = QString::fromLatin1(title) + QStringLiteral(" heading");
        servers.push_back(std::make_unique<TSimPrintServer>(o));
        QString error;
        ASSERT_TRUE(servers.back()->Start(&error)) << error.toStdString();
    };
    start("127.0.0.2", "/moved/", "Moved");
    // The target really runs, as the third server, so a redirect followed by mistake would show up
    // both as the title "Other host" and in its request count.
    start("127.0.0.3", "//127.0.0.4:" + QByteArray::number(port) + "/moved/", "Elsewhere");
    start("127.0.0.4", "/moved/", "Other host");

    QStringList names, titles, headings;
    ReadPrintServerInfo({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, names, titles, headings);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Moved"), QStringLiteral("???")}));
    EXPECT_EQ(headings.value(0), QStringLiteral("Moved heading")) << "\"moved/server\" resolved against \"/server\"";
    QStringList paths;
    for (const TSimRequest& r : servers[0]->Snapshot())
        paths << r.path;
    // Each of the two pages costs two requests, the original path and the one its Location leads
    // to. The second page starts again at "/server" and not below "/moved/".
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/"), QStringLiteral("/moved/"), QStringLiteral("/server"),
                                  QStringLiteral("/moved/server")}));
    EXPECT_EQ(CountRequests(*servers[2], "http"), 0) << "a host named without a scheme is another server";
}

// Servers that send without end (an error page, a chunked page) are left as soon as
// their status is known or the page bound is read: what they manage to send stays
// within the socket buffers instead of filling memory until the page's time is up.
TEST(PrintServerSearchTest, EndlessBodiesAreNotBuffered)
{
    const quint16 port = FreePort();
    TPortScope ports(port);
    TNameLookupTable table;
    TLookupScope lookups(&table);
    std::vector<std::unique_ptr<TSimPrintServer>> servers;
    QStringList addresses;
    int n = 2;
    // Each mode is used by two servers, so an endless sender also has another of its kind beside
    // it in the same call.
    for (const auto mode : {TSimPrintServerOptions::hmEndless500, TSimPrintServerOptions::hmEndlessChunked,
                            TSimPrintServerOptions::hmEndless500, TSimPrintServerOptions::hmEndlessChunked}) {
        TSimPrintServerOptions o;
        o.address = QStringLiteral("127.0.0.%1").arg(n++);
        o.httpPort = port;
        o.udp = false;
        o.httpMode = mode;
        servers.push_back(std::make_unique<TSimPrintServer>(o));
        QString error;
        ASSERT_TRUE(servers.back()->Start(&error)) << error.toStdString();
        addresses << o.address;
    }
    QStringList names, titles, headings;
    EXPECT_FALSE(ReadPrintServerInfo(addresses, names, titles, headings));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("???"), QString(), QStringLiteral("???"), QString()}));
    EXPECT_EQ(headings, (QStringList{QStringLiteral("???"), QString(), QStringLiteral("???"), QString()}));
    for (const auto& server : servers) {
        // Loopback socket buffers hold a few megabytes; an unbounded read takes
        // hundreds within the page's five seconds.
        EXPECT_LT(server->EndlessBytesSent(), qint64(32) << 20)
            << server->GetOptions().address.toStdString() << " mode " << int(server->GetOptions().httpMode);
    }
}

// The broadcast on loopback reaches every fake server; answers are collected, each
// sender once, at most 32, and each server saw exactly the request bytes.
TEST(PrintServerSearchTest, SearchCollectsAnsweringServersInOwnNamespace)
{
    QString skipReason;
    // False has two meanings here: with a reason the test is skipped, and without one there is
    // nothing left to do in this process. The setup below must run only after true.
    if (!tvtest::RunInOwnNetworkNamespace(skipReason)) {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        return;
    }
    SetBroadcastSetting(QStringLiteral("127.255.255.255"));
    std::vector<std::unique_ptr<TSimPrintServer>> servers;
    for (int i = 0; i < 40; ++i) {
        TSimPrintServerOptions o;
        o.address = QStringLiteral("127.0.0.%1").arg(2 + i);
        o.udpAnswers = i == 0 ? 3 : (i == 1 ? 0 : 1);  // one repeats, one stays silent
        o.udpAnswerBytes = i == 2 ? 2000 : 16;
        servers.push_back(std::make_unique<TSimPrintServer>(o));
        QString error;
        ASSERT_TRUE(servers.back()->Start(&error)) << error.toStdString();
    }
    TPrintServerSearch search;
    bool finished = false;
    QObject::connect(&search, &TPrintServerSearch::Finished, [&] { finished = true; });
    search.Start();
    // The server is used just for its bounded wait; the predicate ignores the server's state and
    // looks at the flag set by the Finished signal.
    EXPECT_TRUE(servers.back()->WaitFor([&](const auto&) { return finished; }, std::chrono::seconds(30)));
    const QStringList found = search.GetFoundAddresses();
    ASSERT_EQ(found.size(), kMaxFoundAddresses);
    EXPECT_EQ(found.count(QStringLiteral("127.0.0.2")), 1) << "three answers count once";
    EXPECT_FALSE(found.contains(QStringLiteral("127.0.0.3"))) << "the silent server";
    EXPECT_TRUE(found.contains(QStringLiteral("127.0.0.4"))) << "an oversized answer still counts";
    // This also covers the silent server and those whose answers came too late for the list: the
    // broadcast reaches all 40, once each. The size is asserted first because requests[0] must not
    // be read from an empty list.
    for (const auto& server : servers) {
        const auto requests = server->Snapshot();
        ASSERT_EQ(requests.size(), 1u) << server->GetOptions().address.toStdString();
        EXPECT_EQ(requests[0].bytes, QByteArray::fromHex("2e2c3a010000"));
    }
}
