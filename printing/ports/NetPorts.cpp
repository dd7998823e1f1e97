/*
 * Holds an owning list of network ports and moves it between memory, the registry and INI files.
 * Every port added gets an id in a parallel vector, and Entries joins the two into the form the
 * stored-list merge works on. A registry load keeps what it read in m_stored as the base, against
 * which a later save finds this program's own changes. Both sources choose their entries through
 * EntryNumbers and EntriesToRead, so they follow the same numbering rules.
 */
#include "printing/ports/NetPorts.h"

#include "core/ProgramMessage.h"
#include "core/RegistryValues.h"
#include "core/SaveAccess.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kProgramKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA");
const QString kListName = QStringLiteral("Netport");
const QString kCount = QStringLiteral("Anzahl");
const QString kName = QStringLiteral("Name");
const QString kDescription = QStringLiteral("Beschreibung");
const QString kParameter = QStringLiteral("Parameter");

QString EntryName(int i) { return kListName + QString::number(i); }
QString RegistryKey(const QString& name) { return kProgramKey + QLatin1Char('\\') + name; }

// The numbers of the entries stored ("Netport1", "netport12", ...) among these names.
std::vector<int> EntryNumbers(const QStringList& names)
{
    // At most nine digits, so the number always fits an int. The first digit must not be 0, which
    // keeps out "Netport0" and "Netport01"; the list's own key "Netport" has no number and does
    // not match.
    static const QRegularExpression entry(QStringLiteral("^netport([1-9][0-9]{0,8})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<int> numbers;
    for (const QString& n : names) {
        const QRegularExpressionMatch m = entry.match(n);
        if (m.hasMatch())
            numbers.push_back(m.captured(1).toInt());
    }
    return numbers;
}

// The stored entry numbers worth reading, ascending and once each: a count beyond the
// stored entries reads nothing more.
std::vector<int> EntriesToRead(int count, std::vector<int> stored)
{
    // Sorting comes first because unique only drops neighbours and upper_bound needs an ordered
    // range. Stored 12, 2, 1, 2 with a count of 3 gives 1, 2; names that differ only in case, such
    // as "Netport2" and "netport2", are one source of duplicates. A count of 0 or less gives
    // nothing.
    std::sort(stored.begin(), stored.end());
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    stored.erase(std::upper_bound(stored.begin(), stored.end(), count), stored.end());
    return stored;
}

void TraceLeftOut(int leftOut, const QString& where)
{
    if (leftOut > 0)
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Netport"),
                   QStringLiteral("%1: mehr als %2 Netzwerkports, %3 ausgelassen")
                       .arg(where)
                       .arg(TNetPorts::kMaxPorts)
                       .arg(leftOut));
}

}  // namespace

TNetPorts::TNetPorts() { LoadFromRegistry(); }

TNetPorts::~TNetPorts()
{
    // Must come before Clear: the save takes its entries from the ports still in memory.
    SaveToRegistry();
    Clear();
}

TNetPort* TNetPorts::GetPort(int index) const
{
    return index >= 0 && index < GetCount() ? m_ports[std::size_t(index)] : nullptr;
}

TNetPort* TNetPorts::FindByName(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (TNetPort* p : m_ports)
        if (p->GetName().trimmed() == wanted)
            return p;
    return nullptr;
}

TNetPort* TNetPorts::FindByAddress(const QString& ipAddress) const
{
    // A port without an IP address has an empty first part, so an empty search text finds the
    // first such port.
    const QString wanted = ipAddress.trimmed();
    for (TNetPort* p : m_ports) {
        QString ip, dns, server;
        bool useIp = false;
        p->GetParameterParts(ip, dns, server, useIp);
        if (ip.trimmed() == wanted)
            return p;
    }
    return nullptr;
}

void TNetPorts::Add(TNetPort* port)
{
    if (!port)
        return;
    // Both vectors grow together, since Entries pairs them by index. Ids start at 1 and are not
    // reused, even after Clear, so a port added later is never taken for one that was removed.
    m_ports.push_back(port);
    m_ids.push_back(++m_nextId);
}

bool TNetPorts::DeleteByName(const QString& name)
{
    TNetPort* port = FindByName(name);
    if (!port)
        return false;
    const auto it = std::find(m_ports.begin(), m_ports.end(), port);
    // The position is worked out while the iterator into m_ports is still valid, so the id goes
    // first. The port is deleted last, once nothing in the list points to it.
    m_ids.erase(m_ids.begin() + (it - m_ports.begin()));
    m_ports.erase(it);
    delete port;
    return true;
}

bool TNetPorts::NewPortName(QString& name) const
{
    // The number is padded to three digits, so 7 gives NET007. A gap left by a deleted port is
    // filled before higher numbers are used.
    for (int i = 1; i <= 998; ++i) {
        const QString candidate = QString::asprintf("NET%03d", i);
        if (!FindByName(candidate)) {
            name = candidate;
            return true;
        }
    }
    name.clear();
    return false;
}

// Deletes the ports but leaves m_stored and m_nextId as they are; LoadFromRegistry resets m_stored
// itself.
void TNetPorts::Clear()
{
    for (TNetPort* p : m_ports)
        delete p;
    m_ports.clear();
    m_ids.clear();
    m_leftOut = 0;
}

namespace {

// The key is left empty because an entry's number is only settled when saving, where
// StoredEntryChanges is given the key.
TStoredEntry EntryValues(const QString& name, const QString& description, const QString& parameter)
{
    return {TRegistryChange::String(QString(), kName, name),
            TRegistryChange::String(QString(), kDescription, description),
            TRegistryChange::String(QString(), kParameter, parameter)};
}

// The entry numbers a load visits: those the store holds up to its count. The list's
// key is open in reg; count receives the count it holds. None where the program's key
// cannot be opened.
std::vector<int> StoredEntryNumbers(TRegistry& reg, int& count)
{
    // The count has to be read while the list's key is still open. The same TRegistry then moves
    // to the program's key, whose subkeys are the entries, and is closed again so that
    // ReadStoredPort can open them one by one.
    count = ReadRegistryInteger(reg, kCount, 0);
    reg.CloseKey();
    if (!reg.OpenKeyReadOnly(kProgramKey))
        return {};
    std::vector<int> entries = EntriesToRead(count, EntryNumbers(reg.GetKeyNames()));
    reg.CloseKey();
    return entries;
}

struct TPortValues {
    QString name, description, parameter;
};

// One entry as stored; false where its key cannot be opened.
bool ReadStoredPort(TRegistry& reg, int number, TPortValues& port)
{
    if (!reg.OpenKeyReadOnly(RegistryKey(EntryName(number))))
        return false;
    port.name = ReadRegistryString(reg, kName, QString());
    port.description = ReadRegistryString(reg, kDescription, QString());
    port.parameter = ReadRegistryString(reg, kParameter, QString());
    reg.CloseKey();
    return true;
}

// The list as the store holds it (entries without a name left out, as a load leaves
// them out); none read beyond kMaxPorts is left out here.
TStoredList ReadStoredList()
{
    TStoredList list;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RegistryKey(kListName)))
        return list;
    // Set before the entries are read: a list that is there but empty or partly unreadable still
    // counts as existing, unlike a store without one.
    list.exists = true;
    try {
        int count = 0;
        for (int n : StoredEntryNumbers(reg, count)) {
            TPortValues port;
            // Stops at the first entry that cannot be opened, just as LoadFromRegistry does, so
            // both agree on where the list ends.
            if (!ReadStoredPort(reg, n, port))
                break;
            if (!port.name.isEmpty())
                list.entries.push_back(EntryValues(port.name, port.description, port.parameter));
        }
    } catch (const ERegistryException&) {
        // An entry that cannot be read ends the list, as it ends a load.
    }
    return list;
}

}  // namespace

void TNetPorts::LoadFromRegistry()
{
    Clear();
    // Reset before the early return below, so that without a stored list the base is empty and
    // nothing from an earlier load or import remains.
    m_stored = {};
    try {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(RegistryKey(kListName)))
            return;  // no list stored: the first save writes it
        int count = 0;
        // A gap shows as a difference in size: a count of 3 with only Netport1 and Netport3 stored
        // gives two entries, so the list is not whole.
        const std::vector<int> entries = StoredEntryNumbers(reg, count);
        // Whole: the entries 1..count, each with its name, as a save writes them.
        bool whole = int(entries.size()) == count;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            // The limit counts ports added, not entries visited, so nameless entries do not use it
            // up. With 1200 named entries the loop stops at e = 1000 and m_leftOut becomes 200.
            if (GetCount() >= kMaxPorts) {
                m_leftOut = int(entries.size() - e);
                // Those stay in the store: a save writes only what this program changed.
                TraceLeftOut(m_leftOut, QStringLiteral("Registry"));
                break;
            }
            TPortValues port;
            if (!ReadStoredPort(reg, entries[e], port)) {
                whole = false;
                break;
            }
            if (!port.name.isEmpty())
                Add(new TNetPort(port.name, port.description, port.parameter));
            else
                whole = false;
        }
        // A list not read whole is stored as read at the next save, as before.
        m_stored.rewrite = !whole;
    } catch (const ERegistryException& e) {
        // An entry that cannot be read ends the loading; what was read stays.
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Netport"),
                   QStringLiteral("Netzwerkports nicht vollständig gelesen: %1").arg(QString::fromStdString(e.what())));
        m_stored.rewrite = true;
    }
    // Taken from memory after the ports were added, so it carries their new ids. It is also
    // reached after an exception, so the ports read until then count as stored rather than as
    // added by this program.
    m_stored.base = Entries();
}

std::vector<TIdentifiedEntry> TNetPorts::Entries() const
{
    std::vector<TIdentifiedEntry> entries;
    entries.reserve(m_ports.size());
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        entries.push_back(
            {m_ids[i], EntryValues(m_ports[i]->GetName(), m_ports[i]->GetDescription(), m_ports[i]->GetParameter())});
    return entries;
}

bool TNetPorts::SaveToRegistry()
{
    // Builds the complete set of changes for a list. The deletes come before the writes, since new
    // entries reuse the same numbers: with 1, 2 and 5 stored and two entries to save, all three
    // keys are deleted, the count becomes 2, and Netport1 and Netport2 are written afresh.
    const auto content = [](const std::vector<TStoredEntry>& entries) {
        QList<TRegistryChange> changes;
        {
            TRegistry reg;
            if (reg.OpenKeyReadOnly(kProgramKey))
                for (int n : EntryNumbers(reg.GetKeyNames()))
                    changes.append(TRegistryChange::DeleteKey(RegistryKey(EntryName(n))));
        }
        changes.append(TRegistryChange::Integer(RegistryKey(kListName), kCount, int(entries.size())));
        for (std::size_t i = 0; i < entries.size(); ++i)
            changes.append(StoredEntryChanges(RegistryKey(EntryName(int(i) + 1)), entries[i]));
        return changes;
    };
    // ReadStoredList and content are passed as functions, so the store is read and the changes are
    // built during the save, not from what was loaded earlier.
    if (SaveStoredList(m_stored, Entries(), RegistryKey(kListName), ReadStoredList, content))
        return true;
    WriteTrace(1, QStringLiteral("E"), QStringLiteral("Netport"),
               QStringLiteral("Netzwerkports konnten nicht gespeichert werden: %1")
                   .arg(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER)));
    return false;
}

bool TNetPorts::LoadFromIni(const QString& path)
{
    Clear();
    m_stored.replaceStored = true;  // an import replaces the stored list
    if (!QFileInfo::exists(path))
        return false;
    TIniFile ini(path);
    // A file without the count gives 0, and then no entry is read even if its sections are there.
    const int count = ini.ReadInteger(kListName, kCount, 0);
    const std::vector<int> entries = EntriesToRead(count, EntryNumbers(ini.ReadSections()));
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (GetCount() >= kMaxPorts) {
            m_leftOut = int(entries.size() - e);
            TraceLeftOut(m_leftOut, path);
            break;
        }
        const QString section = EntryName(entries[e]);
        const QString name = ini.ReadString(section, kName, QString());
        // A section without a name is passed over and the reading goes on with the next number.
        if (!name.isEmpty())
            Add(new TNetPort(name, ini.ReadString(section, kDescription, QString()),
                             ini.ReadString(section, kParameter, QString())));
    }
    return true;
}

bool TNetPorts::SaveToIni(const QString& path)
{
    TIniFile ini(path);
    QList<TIniChange> changes;
    // Old sections are erased first, so none outlives a shorter list: a file with five ports that
    // now gets three ends up without Netport4 and Netport5.
    for (int n : EntryNumbers(ini.ReadSections()))
        changes.append(TIniChange::Erase(EntryName(n)));
    changes.append(TIniChange::Write(kListName, kCount, QString::number(GetCount())));
    // Sections are numbered by position from 1, so the ports are stored without gaps whatever
    // numbers they were loaded from.
    for (int i = 0; i < GetCount(); ++i) {
        const QString section = EntryName(i + 1);
        changes.append(TIniChange::Write(section, kName, m_ports[std::size_t(i)]->GetName()));
        changes.append(TIniChange::Write(section, kDescription, m_ports[std::size_t(i)]->GetDescription()));
        changes.append(TIniChange::Write(section, kParameter, m_ports[std::size_t(i)]->GetParameter()));
    }
    try {
        // Erasures and writes go out as one group, so a failure is reported once for the whole
        // export.
        ini.WriteGroup(changes);
        return true;
    } catch (const EIniFileException&) {
        ShowProgramMessage(FormatTranslatedText(SaveErrorKey(path), {path}), TMsgIcon::Warning);
        return false;
    }
}
