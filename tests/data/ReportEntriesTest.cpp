// The report entries do nothing until installed, then reach the installed report with
// the caller's arguments.

#include "data/Druckgeschichte.h"
#include "data/ReportEntries.h"
#include "data/Startwert.h"

#include <gtest/gtest.h>

// Lambdas that append to one string list stand in for the reports, so a single comparison at the
// end checks the order, arguments and number of calls. The installed table outlives the test body.
TEST(ReportEntriesTest, NothingUntilInstalledThenTheInstalledReport)
{
    TStartwert table;
    TDruckgeschichte history;
    ShowDrucklisteReport("Druckliste", table, true);  // nothing installed: no effect, no crash
    ShowDruckgeschichteReport("Druckrapport", history, false);

    QStringList calls;
    TReportEntryTable entries;
    entries.ShowDrucklisteReport = [&](const QString& title, const TStartwert& t, bool preview) {
        // The address comparison gives 1 only when the caller's own object arrives by reference; a
        // copy would give 0.
        calls << QStringLiteral("list %1 %2 %3").arg(title).arg(&t == &table).arg(preview);
    };
    entries.ShowDruckgeschichteReport = [&](const QString& title, const TDruckgeschichte& h, bool preview) {
        calls << QStringLiteral("history %1 %2 %3").arg(title).arg(&h == &history).arg(preview);
    };
    SetReportEntryTable(entries);
    ShowDrucklisteReport("Druckliste", table, true);
    ShowDruckgeschichteReport("Druckrapport", history, false);
    // The lambdas hold references to locals, so they must be uninstalled before the test returns.
    // The call after this must add no third entry.
    SetReportEntryTable({});
    ShowDrucklisteReport("Druckliste", table, true);

    EXPECT_EQ(calls, QStringList({"list Druckliste 1 1", "history Druckrapport 1 0"}));
}
