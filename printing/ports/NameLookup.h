#pragma once
// Host-name lookups for naming print servers found on the network. Every lookup is
// bounded; tests replace the system resolver with a table.
//
// A reverse name is only trusted when it resolves back to the same address: the name,
// once stored in a port, decides at every later connect where print jobs go, so a
// name that whoever controls the reverse zone chose must not redirect them.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class INameLookup {
public:
    virtual ~INameLookup() = default;
    // The host name of address, empty when there is none or the bound passed.
    virtual QString ReverseLookup(const QHostAddress& address) = 0;
    // The addresses of name in the resolver's order; empty when it does not resolve.
    virtual QList<QHostAddress> ForwardLookup(const QString& name) = 0;
};

// Bound of one lookup through the system resolver.
constexpr int kNameLookupTimeoutMs = 5000;

// The lookup in use: the system resolver unless a test installed another. Lookups may
// be called from several threads at once. The
// installed object stays owned by the caller; nullptr restores the system resolver.
INameLookup& GetNameLookup();
void SetNameLookup(INameLookup* lookup);

// A table for tests: reverse names by address, addresses by name (case-insensitive).
// Safe to use from several threads (the lookups of a read run side by side).
class TNameLookupTable : public INameLookup {
public:
    void AddReverse(const QString& address, const QString& name)
    {
        std::lock_guard lock(m_mutex);
        m_reverse[address] = name;
    }
    void AddForward(const QString& name, const QList<QHostAddress>& addresses)
    {
        std::lock_guard lock(m_mutex);
        m_forward[name.toLower()] = addresses;
    }
    QString ReverseLookup(const QHostAddress& address) override;
    QList<QHostAddress> ForwardLookup(const QString& name) override;
    int GetLookupCount() const;

private:
    mutable std::mutex m_mutex;
    std::map<QString, QString> m_reverse;
    std::map<QString, QList<QHostAddress>> m_forward;
    int m_lookups = 0;
};

// At most 253 characters; labels of 1..63 letters, digits and "-" separated by ".".
bool IsValidHostName(const QString& name);

// The reverse name of address when it is a valid host name whose forward lookup
// contains address again; otherwise empty.
QString ConfirmedDnsName(const QHostAddress& address);

// The last IPv4 address name resolves to, or a null address.
QHostAddress ResolveLastIPv4(const QString& name);
