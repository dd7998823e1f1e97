#include "data/ReportEntries.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_tableLock;
TReportEntryTable g_table;

// A copy of the installed entry, taken under the lock and called without it, so a
// report may install entries itself.
template <class Entry>
Entry Installed(Entry TReportEntryTable::*entry)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    return g_table.*entry;
}

}  // namespace

void SetReportEntryTable(TReportEntryTable table)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_table = std::move(table);
}

void ShowDrucklisteReport(const QString& title, const TStartwert& table, bool preview)
{
    if (auto entry = Installed(&TReportEntryTable::ShowDrucklisteReport))
        entry(title, table, preview);
}

void ShowKurzuebersichtReport(TEtikette* document, const TBitmap& picture, bool preview)
{
    if (auto entry = Installed(&TReportEntryTable::ShowKurzuebersichtReport))
        entry(document, picture, preview);
}

void ShowDruckgeschichteReport(const QString& title, const TDruckgeschichte& history, bool preview)
{
    if (auto entry = Installed(&TReportEntryTable::ShowDruckgeschichteReport))
        entry(title, history, preview);
}
