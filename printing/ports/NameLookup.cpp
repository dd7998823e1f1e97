/*
 * Looks up host names in both directions through a replaceable INameLookup and checks what comes
 * back. The system lookup turns the asynchronous QHostInfo answer into a blocking call by running
 * a local event loop. ConfirmedDnsName and ResolveLastIPv4 both ask GetNameLookup, so an installed
 * table answers for them too.
 */
#include "printing/ports/NameLookup.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

// QHostInfo answers on the calling thread's event loop; the loop waits for the answer
// or the bound, whichever comes first, and an unanswered lookup is aborted.
QHostInfo LookupBounded(const QString& nameOrAddress)
{
    QHostInfo result;
    result.setError(QHostInfo::HostNotFound);
    QEventLoop loop;
    bool answered = false;
    // The loop is also the context object: once it is destroyed on return, the callback can no
    // longer run and touch the captured locals.
    const int id = QHostInfo::lookupHost(nameOrAddress, &loop, [&](const QHostInfo& info) {
        result = info;
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(kNameLookupTimeoutMs, &loop, &QEventLoop::quit);
    // quit has no effect on a loop that is not running yet, so after an early answer exec would
    // sit until the timer fires.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!answered) {
        QHostInfo::abortHostLookup(id);
        result = QHostInfo();
        result.setError(QHostInfo::HostNotFound);
    }
    return result;
}

class TSystemNameLookup : public INameLookup {
public:
    QString ReverseLookup(const QHostAddress& address) override
    {
        const QHostInfo info = LookupBounded(address.toString());
        if (info.error() != QHostInfo::NoError)
            return {};
        // Without a reverse entry the resolver hands back the address text itself.
        const QString name = info.hostName();
        return QHostAddress(name).isNull() ? name : QString();
    }
    QList<QHostAddress> ForwardLookup(const QString& name) override
    {
        if (name.trimmed().isEmpty())
            return {};
        const QHostInfo info = LookupBounded(name.trimmed());
        return info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
    }
};

// Read and written without a lock, so a replacement has to be installed before other threads start
// looking names up.
INameLookup* g_installed = nullptr;

}  // namespace

INameLookup& GetNameLookup()
{
    static TSystemNameLookup system;
    return g_installed ? *g_installed : system;
}

void SetNameLookup(INameLookup* lookup) { g_installed = lookup; }

int TNameLookupTable::GetLookupCount() const
{
    std::lock_guard lock(m_mutex);
    return m_lookups;
}

QString TNameLookupTable::ReverseLookup(const QHostAddress& address)
{
    std::lock_guard lock(m_mutex);
    ++m_lookups;
    // The key is the text QHostAddress writes, so AddReverse has to be given the address in that
    // same form.
    const auto it = m_reverse.find(address.toString());
    return it == m_reverse.end() ? QString() : it->second;
}

QList<QHostAddress> TNameLookupTable::ForwardLookup(const QString& name)
{
    std::lock_guard lock(m_mutex);
    ++m_lookups;
    // Lower case matches the keys AddForward stores.
    const auto it = m_forward.find(name.trimmed().toLower());
    return it == m_forward.end() ? QList<QHostAddress>{} : it->second;
}

bool IsValidHostName(const QString& name)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9-]{1,63}$"));
    if (name.isEmpty() || name.size() > 253)
        return false;
    // Empty labels are kept by the split and fail the pattern, so "a..b" and "a.b." are both
    // refused.
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString& part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

QString ConfirmedDnsName(const QHostAddress& address)
{
    INameLookup& lookup = GetNameLookup();
    const QString name = lookup.ReverseLookup(address);
    // An empty name is not valid either, so this also covers an address without a reverse entry
    // and a lookup that timed out.
    if (!IsValidHostName(name))
        return {};
    const QList<QHostAddress> back = lookup.ForwardLookup(name);
    // The tolerant comparison lets an IPv4 address match its IPv4-mapped IPv6 form.
    for (const QHostAddress& a : back)
        if (a.isEqual(address, QHostAddress::TolerantConversion))
            return name;
    return {};
}

QHostAddress ResolveLastIPv4(const QString& name)
{
    const QList<QHostAddress> addresses = GetNameLookup().ForwardLookup(name);
    // Searched from the end: for IPv4 A, IPv4 B, IPv6 C the result is B.
    for (auto it = addresses.rbegin(); it != addresses.rend(); ++it)
        if (it->protocol() == QAbstractSocket::IPv4Protocol)
            return *it;
    return {};
}
