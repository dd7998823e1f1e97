/*
 * Derives printer port names from sysfs folder entries and the override names, and turns them into
 * list rows. The scan gathers names in a set and then adds descriptions; ListedPrinterPorts
 * prefers an installed source, held once for the whole process, over that scan. SortedPortListRows
 * joins name and description with a bar, and SplitPortListRow takes such a row apart again.
 */
#include "printing/ports/PortScan.h"

#include "platform/FileUtil.h"
#include "printing/PortNames.h"

#include <QDir>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The numbers k of the entries <prefix><k> of a sysfs class folder; k is written
// without leading zeros.
std::vector<int> ClassEntryNumbers(const QString& classDir, const QString& prefix)
{
    std::vector<int> numbers;
    const QDir dir(classDir);
    const QStringList entries =
        dir.entryList(QStringList() << prefix + QLatin1Char('*'),
                      QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString digits = entry.mid(prefix.size());
        bool ok = false;
        const int k = digits.toInt(&ok);
        // Writing the number back out must give the same digits: "ttyS01" parses as 1 but is
        // dropped, since "1" differs from "01". This also keeps one port from appearing under two
        // spellings.
        if (ok && k >= 0 && digits == QString::number(k))
            numbers.push_back(k);
    }
    return numbers;
}

// The UART type the serial driver reports; 0 (no UART) when it cannot be read.
int SerialUartType(const QString& ttyDir)
{
    QByteArray text;
    if (!tvfile::ReadRegularFile(ttyDir + QStringLiteral("/type"), text, 64))
        return 0;
    bool ok = false;
    const int type = QString::fromLatin1(text).trimmed().toInt(&ok);
    // Text that is no number counts as type 0, so EnumPrinterPorts leaves that port out.
    return ok ? type : 0;
}

TPrinterPortSource& PortSource()
{
    // Built on the first call, hence usable whatever the order of static initialisation; callers
    // get a reference so that SetPrinterPortSource can swap it in place.
    static TPrinterPortSource source;
    return source;
}

void AddIfDevicePortName(std::set<QString>& names, const QString& name)
{
    int kind = 0;
    int number = 0;
    if (ParseDevicePortName(name, kind, number))
        names.insert(name);
}

}  // namespace

std::vector<TPortListEntry> EnumPrinterPorts(const QString& sysRoot, const QStringList& overrideNames)
{
    const QString classRoot = sysRoot + QStringLiteral("/class/");
    // The set merges a port found in sysfs with an override of the same name: ttyS0 and an
    // override "COM1" give one entry.
    std::set<QString> names;
    for (int k : ClassEntryNumbers(classRoot + QStringLiteral("tty"), QStringLiteral("ttyS")))
        if (SerialUartType(classRoot + QStringLiteral("tty/ttyS%1").arg(k)) != 0)
            AddIfDevicePortName(names, QStringLiteral("COM%1").arg(k + 1));
    for (int k : ClassEntryNumbers(classRoot + QStringLiteral("lp"), QStringLiteral("lp")))
        AddIfDevicePortName(names, QStringLiteral("LPT%1").arg(k + 1));
    const QString usbClass = classRoot + QStringLiteral("usbmisc");
    for (int k : ClassEntryNumbers(usbClass, QStringLiteral("lp")))
        AddIfDevicePortName(names, QString::asprintf("USB%03d", k + 1));
    // Kept apart from names, which no longer tells whether a name came from the scan or from an
    // override.
    const std::set<QString> overridden(overrideNames.begin(), overrideNames.end());
    for (const QString& name : overrideNames)
        AddIfDevicePortName(names, name);

    std::vector<TPortListEntry> entries;
    entries.reserve(names.size());
    for (const QString& name : names) {
        TPortListEntry entry{name, QString()};
        if (GetPortKind(name) == pkUsb && !overridden.count(name))
            ReadUsbPortPrinterName(usbClass, name, entry.description);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<TPortListEntry> EnumPrinterPorts()
{
    return EnumPrinterPorts(QStringLiteral("/sys"), GetPortDeviceOverrideNames());
}

TPrinterPortSource SetPrinterPortSource(TPrinterPortSource source)
{
    return std::exchange(PortSource(), std::move(source));
}

std::vector<TPortListEntry> ListedPrinterPorts()
{
    return PortSource() ? PortSource()() : EnumPrinterPorts();
}

QStringList SortedPortListRows(const std::vector<TPortListEntry>& entries)
{
    QStringList rows;
    rows.reserve(qsizetype(entries.size()));
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    for (const TPortListEntry& entry : entries) {
        const QString row = entry.name + QLatin1Char('|') + entry.description;
        // Inserting at the lower bound keeps rows sorted after each step, so an equal row can only
        // stand at this position. The whole row is compared: "COM1|" and "com1|" collapse to the
        // first, while one name with two descriptions stays twice.
        const auto at = std::lower_bound(rows.begin(), rows.end(), row, less);
        if (at != rows.end() && at->compare(row, Qt::CaseInsensitive) == 0)
            continue;
        rows.insert(at, row);
    }
    return rows;
}

void SplitPortListRow(const QString& row, QString& name, QString& description)
{
    const qsizetype bar = row.indexOf(QLatin1Char('|'));
    // Without a bar the whole row is the name; "COM3|" gives "COM3" and an empty description.
    name = bar < 0 ? row : row.left(bar);
    description = bar < 0 ? QString() : row.mid(bar + 1);
}
