#pragma once
// The print history of a label on paper: one framed box per print pass, oldest first,
// with its time, count, result and user, and under it the values the pass printed.

#include "data/Druckgeschichte.h"
#include "data/ReportEngine.h"

class TrptDruckgeschichte : public TrptHochBase {
public:
    // One print pass.
    struct TMasterRow {
        int id = 0;
        QString timestamp;  // date and time in the user's form (platform/DateTime.h)
        int itemsPrinted = 0;
        QString resultat;   // "cancelled" or "printed", translated
        QString name;       // the user
    };
    // One value the pass printed.
    struct TItemRow {
        QString fieldName;
        QString fieldValue;
    };

    // Takes a copy of the history. The title is not shown (the page header names the
    // report). A missing history is an internal error.
    TrptDruckgeschichte(const TDruckgeschichte* pDruckgeschichte, const QString& title);

    const std::vector<TMasterRow>& GetMasterRows() const { return m_aMasterRows; }
    // The values of one pass; one row "---" with the text for "no variable data" when
    // it has none.
    std::vector<TItemRow> GetItemRows(int id) const;

protected:
    void BuildBands(std::vector<TReportBand>& bands) const override;

private:
    TDruckgeschichte m_History;
    std::vector<TMasterRow> m_aMasterRows;
};
