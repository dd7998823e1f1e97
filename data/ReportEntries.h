#pragma once
// Entry functions of the three list reports (print list, label overview, print
// history). The declarations carry no widget types, so the document and the data
// dialogs call them headless; the windowed program installs the reports at start
// (SetReportEntryTable). An entry that is not installed does nothing.

#include <QString>

#include <functional>

class TBitmap;
class TDruckgeschichte;
class TEtikette;
class TStartwert;

// preview: show the report in a preview window (from which it can be printed);
// otherwise print it on the system's default printer.
void ShowDrucklisteReport(const QString& title, const TStartwert& table, bool preview);
void ShowKurzuebersichtReport(TEtikette* document, const TBitmap& picture, bool preview);
void ShowDruckgeschichteReport(const QString& title, const TDruckgeschichte& history, bool preview);

struct TReportEntryTable {
    std::function<void(const QString&, const TStartwert&, bool)> ShowDrucklisteReport;
    std::function<void(TEtikette*, const TBitmap&, bool)> ShowKurzuebersichtReport;
    std::function<void(const QString&, const TDruckgeschichte&, bool)> ShowDruckgeschichteReport;
};

// Replaces the whole table (an empty table restores "do nothing").
void SetReportEntryTable(TReportEntryTable table);
