// Loading and saving the printer list: registry, INI files and the mapping of old data.

#include "printing/ZwPrinters.h"

#include "core/ProgramMessage.h"
#include "core/SaveAccess.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "printing/PrinterModels.h"
#include "printing/ZwPrinter.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

const QString kProductKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA");
const QString kListName = QStringLiteral("Printer");
const QLatin1String kCountName("Anzahl");
const QLatin1String kVersionName("Version");
const QString kTraceSource = QStringLiteral("Printer");

// A flag: stored as the number 0 or 1, read as true when the number is not 0.
struct TFlag {
    bool on = false;
};

// One printer as stored, every value holding its default until read.
struct TStoredPrinter {
    QString name;
    QString model;
    QString port;
    QString portParameter;
    int dpi = 0;  // dots per inch, not the resolution code
    int width = 0;
    TFlag isDefault;
    TFlag overridePrintType;
    TFlag overrideLabelMaterial;
    TFlag overridePrintMode;
    TFlag overrideDarkness;
    TFlag overrideSpeeds;
    int printType = 0;
    int printMode = 0;
    int labelMaterial = 1;
    int darkness = 20;
    int printSpeed = 0;
    int slewSpeed = 4;
    int backfeedSpeed = 0;
    TFlag cutterPause;
    int cutterCount = 1;
    int triumvirateKit = 0;
    int universKit = 0;
    int cyrillicKit = 0;
    QString firmware;

    // Calls f(name, value) for every value in the stored order.
    template <class Self, class F>
    static void ForEachValue(Self& p, F&& f)
    {
        f(QLatin1String("Name"), p.name);
        f(QLatin1String("Modell"), p.model);
        f(QLatin1String("Port"), p.port);
        f(QLatin1String("PortParameter"), p.portParameter);
        f(QLatin1String("DPI"), p.dpi);
        f(QLatin1String("Breite"), p.width);
        f(QLatin1String("Default"), p.isDefault);
        f(QLatin1String("DruckverfahrenUebersteuern"), p.overridePrintType);
        f(QLatin1String("EtikettenmaterialUebersteuern"), p.overrideLabelMaterial);
        f(QLatin1String("DruckmodusUebersteuern"), p.overridePrintMode);
        f(QLatin1String("SchwaerzungUebersteuern"), p.overrideDarkness);
        f(QLatin1String("GeschwindigkeitenUebersteuern"), p.overrideSpeeds);
        f(QLatin1String("Druckverfahren"), p.printType);
        f(QLatin1String("Druckmodus"), p.printMode);
        f(QLatin1String("Etikettenmaterial"), p.labelMaterial);
        f(QLatin1String("Schwaerzung"), p.darkness);
        f(QLatin1String("Druckgeschwindigkeit"), p.printSpeed);
        f(QLatin1String("Vorschubgeschwindigkeit"), p.slewSpeed);
        f(QLatin1String("Rueckzuggeschwindigkeit"), p.backfeedSpeed);
        f(QLatin1String("SchneidwerkPause"), p.cutterPause);
        f(QLatin1String("SchneidwerkAnzahl"), p.cutterCount);
        f(QLatin1String("SchriftTriumvirateInstalliert"), p.triumvirateKit);
        f(QLatin1String("SchriftUniversInstalliert"), p.universKit);
        f(QLatin1String("SchriftCyrillicInstalliert"), p.cyrillicKit);
        f(QLatin1String("Firmware"), p.firmware);
    }
};

TStoredPrinter FromPrinter(const TZwPrinter& p)
{
    TStoredPrinter s;
    s.name = p.GetName();
    s.model = p.GetModel();
    s.port = p.GetPort();
    s.portParameter = p.GetPortParameter();
    s.dpi = p.GetDpi();
    s.width = p.GetWidth();
    s.isDefault.on = p.IsDefault();
    s.overridePrintType.on = p.GetOverridePrintType();
    s.overrideLabelMaterial.on = p.GetOverrideLabelMaterial();
    s.overridePrintMode.on = p.GetOverridePrintMode();
    s.overrideDarkness.on = p.GetOverrideDarkness();
    s.overrideSpeeds.on = p.GetOverrideSpeeds();
    s.printType = p.GetPrintType();
    s.printMode = p.GetPrintMode();
    s.labelMaterial = p.GetLabelMaterial();
    s.darkness = p.GetDarkness();
    s.printSpeed = p.GetPrintSpeed();
    s.slewSpeed = p.GetSlewSpeed();
    s.backfeedSpeed = p.GetBackfeedSpeed();
    s.cutterPause.on = p.GetCutterPause();
    s.cutterCount = p.GetCutterCount();
    s.triumvirateKit = p.GetTriumvirateKit();
    s.universKit = p.GetUniversKit();
    s.cyrillicKit = p.GetCyrillicKit();
    s.firmware = p.GetConfiguredFirmware();
    return s;
}

TZwPrinter* ToPrinter(const TStoredPrinter& s)
{
    auto* p = new TZwPrinter();
    p->SetName(s.name);
    p->SetModel(s.model);
    p->SetPort(s.port);
    p->SetPortParameter(s.portParameter);
    p->SetDpi(s.dpi);
    p->SetWidth(s.width);
    p->SetDefault(s.isDefault.on);
    p->SetOverridePrintType(s.overridePrintType.on);
    p->SetOverrideLabelMaterial(s.overrideLabelMaterial.on);
    p->SetOverridePrintMode(s.overridePrintMode.on);
    p->SetOverrideDarkness(s.overrideDarkness.on);
    p->SetOverrideSpeeds(s.overrideSpeeds.on);
    p->SetPrintType(std::uint8_t(s.printType));
    p->SetPrintMode(std::uint8_t(s.printMode));
    p->SetLabelMaterial(std::uint8_t(s.labelMaterial));
    p->SetDarkness(s.darkness);
    p->SetPrintSpeed(std::uint8_t(s.printSpeed));
    p->SetSlewSpeed(std::uint8_t(s.slewSpeed));
    p->SetBackfeedSpeed(std::uint8_t(s.backfeedSpeed));
    p->SetCutterPause(s.cutterPause.on);
    p->SetCutterCount(s.cutterCount);
    p->SetTriumvirateKit(s.triumvirateKit);
    p->SetUniversKit(s.universKit);
    p->SetCyrillicKit(s.cyrillicKit);
    p->SetFirmware(s.firmware);
    return p;
}

bool IsStoredDpi(int dpi) { return dpi == 150 || dpi == 203 || dpi == 300 || dpi == 600; }

// Whether the stored entry becomes a printer; entries of old data have their model
// mapped first. where names the entry for the trace (none when empty: the load told).
bool AcceptEntry(TStoredPrinter& s, bool oldData, const QString& where)
{
    const bool complete = !s.name.isEmpty() && !s.model.isEmpty() && !s.port.isEmpty();
    if (oldData && !TZwPrinters::MapOldModel(s.model, s.dpi, s.width)) {
        // A model the table does not know (a newer printer configured by hand, a
        // trimmed table) keeps the entry as stored when it describes a printer.
        if (!complete || !IsStoredDpi(s.dpi) || s.width <= 0)
            return false;
        if (!where.isEmpty())
            WriteTrace(2, QStringLiteral("W"), kTraceSource,
                       QStringLiteral("%1: Modell \"%2\" steht nicht in printerinfo.txt; mit %3 dpi und %4 mm behalten")
                           .arg(where, s.model)
                           .arg(s.dpi)
                           .arg(s.width));
    }
    return complete && s.dpi > 0 && s.width > 0;
}

// The numbers of the entries named "Printer<n>" among names (case-insensitive, n
// written without sign or leading zero), 1 <= n <= count, ascending.
std::vector<int> EntryNumbers(const QStringList& names, int count)
{
    std::vector<int> numbers;
    for (const QString& name : names) {
        if (!name.startsWith(kListName, Qt::CaseInsensitive))
            continue;
        const QString digits = name.mid(kListName.size());
        if (digits.isEmpty() || digits.startsWith(QLatin1Char('0')))
            continue;
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (ok && n >= 1 && n <= count && digits == QString::number(n))
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QString EntryName(int n) { return kListName + QString::number(n); }

// --- registry ----------------------------------------------------------------------

QString RegistryKey(const QString& name) { return kProductKey + QLatin1Char('\\') + name; }

// Reads the values of the open key; a missing value keeps its default, and so does
// one stored with another type (traced).
class TRegistryEntryReader {
public:
    TRegistryEntryReader(TRegistry& reg, const QString& where) : m_reg(reg), m_where(where) {}

    void operator()(QLatin1String name, QString& value)
    {
        Read(name, TRegDataType::rdString, [&] { value = m_reg.ReadString(name); });
    }
    void operator()(QLatin1String name, int& value)
    {
        Read(name, TRegDataType::rdInteger, [&] { value = m_reg.ReadInteger(name); });
    }
    void operator()(QLatin1String name, TFlag& flag)
    {
        int n = flag.on ? 1 : 0;
        (*this)(name, n);
        flag.on = n != 0;
    }

private:
    template <class F>
    void Read(QLatin1String name, TRegDataType type, F&& read)
    {
        const TRegDataType stored = m_reg.GetDataType(name);
        if (stored == type)
            read();
        else if (stored != TRegDataType::rdUnknown)
            WriteTrace(1, QStringLiteral("W"), kTraceSource,
                       QStringLiteral("%1: Wert %2 hat den falschen Typ; Vorgabe verwendet").arg(m_where, name));
    }

    TRegistry& m_reg;
    QString m_where;
};

// The printer's values as the registry stores them, in the stored order.
TStoredEntry EntryValues(const TStoredPrinter& s)
{
    TStoredEntry values;
    TStoredPrinter::ForEachValue(s, [&](QLatin1String value, const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, QString>)
            values << TRegistryChange::String(QString(), value, v);
        else if constexpr (std::is_same_v<T, TFlag>)
            values << TRegistryChange::Integer(QString(), value, v.on ? 1 : 0);
        else
            values << TRegistryChange::Integer(QString(), value, v);
    });
    return values;
}

// The names of the keys below the product key.
QStringList ProductSubkeys()
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(kProductKey))
        return {};
    return reg.GetKeyNames();
}

// --- INI files ---------------------------------------------------------------------

class TIniEntryReader {
public:
    TIniEntryReader(const TIniFile& ini, const QString& section) : m_ini(ini), m_section(section) {}

    void operator()(QLatin1String name, QString& value) { value = m_ini.ReadString(m_section, name, value); }
    void operator()(QLatin1String name, int& value) { value = m_ini.ReadInteger(m_section, name, value); }
    void operator()(QLatin1String name, TFlag& flag) { flag.on = m_ini.ReadInteger(m_section, name, flag.on) != 0; }

private:
    const TIniFile& m_ini;
    QString m_section;
};

// The changes that give the entry's section exactly the printer's values, in its place.
void AddIniContent(QList<TIniChange>& changes, const QString& name, const TStoredPrinter& s)
{
    changes << TIniChange::Clear(name);
    TStoredPrinter::ForEachValue(s, [&](QLatin1String value, const auto& v) {
        using T = std::decay_t<decltype(v)>;
        QString text;
        if constexpr (std::is_same_v<T, QString>)
            text = v;
        else if constexpr (std::is_same_v<T, TFlag>)
            text = v.on ? QStringLiteral("1") : QStringLiteral("0");
        else
            text = QString::number(v);
        changes << TIniChange::Write(name, value, text);
    });
}

}  // namespace

// --- the list's operations -----------------------------------------------------------

bool TZwPrinters::IsOldVersion(const QString& version)
{
    const QStringList stored = version.split(QLatin1Char('.'));
    const QStringList current = QString::fromLatin1(kVersion).split(QLatin1Char('.'));
    if (version.trimmed().isEmpty())
        return true;
    for (qsizetype i = 0; i < std::max(stored.size(), current.size()); ++i) {
        const int a = i < stored.size() ? LeadingNumber(stored[i]) : 0;
        const int b = i < current.size() ? LeadingNumber(current[i]) : 0;
        if (a != b)
            return a < b;
    }
    return false;
}

bool TZwPrinters::MapOldModel(QString& model, int& dpi, int& width)
{
    QStringList lines;
    ReadPrinterInfoLines(lines);  // an unreadable table is an empty one
    for (const QString& line : lines) {
        TPrinterModel entry;
        if (!ParsePrinterModelLine(line, entry))
            continue;
        if (entry.model == model || (!model.isEmpty() && entry.formerNames.contains(model))) {
            model = entry.model;
            dpi = entry.dpi;
            width = entry.width;
            return true;
        }
    }
    return false;
}

bool TZwPrinters::LeaveOutRest(const std::vector<int>& entries, std::size_t next, const QString& where)
{
    if (GetCount() < kMaxPrinters)
        return false;
    m_leftOut = int(entries.size() - next);
    WriteTrace(1, QStringLiteral("W"), kTraceSource,
               QStringLiteral("%1: mehr als %2 Drucker, %3 ausgelassen").arg(where).arg(kMaxPrinters).arg(m_leftOut));
    return true;
}

namespace {

// The entry numbers a load visits, the list's key open in reg (closed here); oldData
// tells that the list was written by an old version. Only entries that exist are
// visited: a missing one would read as defaults and be dropped, and a damaged count
// cannot make the loop run for ever.
std::vector<int> StoredEntryNumbers(TRegistry& reg, bool& oldData)
{
    int count = 0;
    QString version;
    TRegistryEntryReader list(reg, kListName);
    list(kCountName, count);
    list(kVersionName, version);
    reg.CloseKey();
    oldData = TZwPrinters::IsOldVersion(version);
    return EntryNumbers(ProductSubkeys(), count);
}

// The list as the store holds it, its entries brought up to date as a load does (those
// a load drops left out); none read beyond kMaxPrinters is left out here.
TStoredList ReadStoredList()
{
    TStoredList list;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RegistryKey(kListName)))
        return list;
    list.exists = true;
    bool oldData = false;
    for (int n : StoredEntryNumbers(reg, oldData)) {
        const QString name = EntryName(n);
        if (!reg.OpenKeyReadOnly(RegistryKey(name)))
            break;
        TStoredPrinter stored;
        TStoredPrinter::ForEachValue(stored, TRegistryEntryReader(reg, name));
        reg.CloseKey();
        if (AcceptEntry(stored, oldData, QString()))
            list.entries.push_back(EntryValues(stored));
    }
    return list;
}

}  // namespace

void TZwPrinters::LoadFromRegistry()
{
    Clear();
    m_stored = {};
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(RegistryKey(kListName)))
        return;  // no list stored: the first save writes it
    bool oldData = false;
    const std::vector<int> entries = StoredEntryNumbers(reg, oldData);
    bool whole = !oldData;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // The entries beyond the bound stay in the store: a save writes only what this
        // program changed.
        if (LeaveOutRest(entries, e, QStringLiteral("Registry")))
            break;
        const QString name = EntryName(entries[e]);
        if (!reg.OpenKeyReadOnly(RegistryKey(name))) {
            whole = false;
            break;  // an entry that exists but cannot be opened ends the load
        }
        TStoredPrinter stored;
        TStoredPrinter::ForEachValue(stored, TRegistryEntryReader(reg, name));
        reg.CloseKey();
        if (AcceptEntry(stored, oldData, name))
            Add(ToPrinter(stored));
        else
            whole = false;
    }
    m_stored.base = Entries();
    // What a load brought up to date or dropped is stored so at the next save, as before.
    m_stored.rewrite = !whole;
}

std::vector<TIdentifiedEntry> TZwPrinters::Entries() const
{
    std::vector<TIdentifiedEntry> entries;
    entries.reserve(m_printers.size());
    for (std::size_t i = 0; i < m_printers.size(); ++i)
        entries.push_back({m_ids[i], EntryValues(FromPrinter(*m_printers[i]))});
    return entries;
}

QList<TRegistryChange> TZwPrinters::RegistryContent(const std::vector<TStoredEntry>& entries)
{
    const QString listKey = RegistryKey(kListName);
    QList<TRegistryChange> content;
    // Every numbered entry goes; the list's own key and the entries written are made
    // anew.
    for (int n : EntryNumbers(ProductSubkeys(), std::numeric_limits<int>::max()))
        content << TRegistryChange::DeleteKey(RegistryKey(EntryName(n)));
    content << TRegistryChange::DeleteKey(listKey) << TRegistryChange::Integer(listKey, kCountName, int(entries.size()))
            << TRegistryChange::String(listKey, kVersionName, QString::fromLatin1(kVersion));
    for (std::size_t i = 0; i < entries.size(); ++i)
        content << StoredEntryChanges(RegistryKey(EntryName(int(i) + 1)), entries[i]);
    return content;
}

bool TZwPrinters::SaveToRegistry() const
{
    if (SaveStoredList(m_stored, Entries(), RegistryKey(kListName), ReadStoredList, RegistryContent,
                       QStringLiteral("Default")))
        return true;
    WriteTrace(1, QStringLiteral("E"), kTraceSource,
               QStringLiteral("Die Druckerliste konnte nicht nach %1 geschrieben werden; die gespeicherte Liste ist "
                              "unverändert")
                   .arg(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER)));
    return false;
}

bool TZwPrinters::LoadFromIni(const QString& path)
{
    Clear();
    m_stored.replaceStored = true;  // an import replaces the stored list
    if (!QFileInfo::exists(path))
        return false;
    const TIniFile ini(path);
    const int count = ini.ReadInteger(kListName, kCountName, 0);
    const bool oldData = IsOldVersion(ini.ReadString(kListName, kVersionName, QString()));
    const std::vector<int> entries = EntryNumbers(ini.ReadSections(), count);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (LeaveOutRest(entries, e, path))
            break;
        const QString name = EntryName(entries[e]);
        TStoredPrinter stored;
        TStoredPrinter::ForEachValue(stored, TIniEntryReader(ini, name));
        if (AcceptEntry(stored, oldData, name))
            Add(ToPrinter(stored));
    }
    return true;
}

bool TZwPrinters::SaveToIni(const QString& path) const
{
    TIniFile ini(path);
    try {
        // One atomic write: every numbered entry goes and the entries written follow the
        // list's own section, which keeps its place.
        QList<TIniChange> changes;
        for (int n : EntryNumbers(ini.ReadSections(), std::numeric_limits<int>::max()))
            changes << TIniChange::Erase(EntryName(n));
        changes << TIniChange::Clear(kListName) << TIniChange::Write(kListName, kCountName, QString::number(GetCount()))
                << TIniChange::Write(kListName, kVersionName, QString::fromLatin1(kVersion));
        for (int i = 0; i < GetCount(); ++i)
            AddIniContent(changes, EntryName(i + 1), FromPrinter(*GetPrinter(i)));
        ini.WriteGroup(changes);
    } catch (const std::exception&) {
        ShowProgramMessage(GetTranslatedText(SaveErrorKey(path)).replace(QLatin1String("%s"), path),
                           TMsgIcon::Warning);
        return false;
    }
    return true;
}
