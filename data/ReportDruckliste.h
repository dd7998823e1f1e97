#pragma once
// The print list of a label on paper: its entries ("series") in blocks of five across
// the page, the rows (object values and counts) downwards, one framed box per block.

#include "data/ReportEngine.h"
#include "data/Startwert.h"

#include <array>

class TrptDruckliste : public TrptHochBase {
public:
    static constexpr int kSeriesPerBlock = 5;

    // One block: its number and the names of its five series ("Serie 1" .. "Serie 5"
    // for block 0), also for numbers beyond the last entry.
    struct THeaderRow {
        int id = 0;
        std::array<QString, kSeriesPerBlock> names;
    };
    // One row of the table within a block: its name and its values of the block's
    // entries (empty past the last entry).
    struct TItemRow {
        QString fieldName;
        std::array<QString, kSeriesPerBlock> values;
    };

    // Takes a copy of the table; the title is shown in the page header. A missing
    // table is an internal error.
    TrptDruckliste(const TStartwert* pStartwert, const QString& title);

    QString GetTitle() const { return m_sTitle; }
    // The blocks, in order; none for an empty list.
    const std::vector<THeaderRow>& GetHeaderRows() const { return m_aHeaderRows; }
    // The rows of one block, in table order.
    std::vector<TItemRow> GetItemRows(int id) const;

protected:
    void BuildBands(std::vector<TReportBand>& bands) const override;

private:
    TStartwert m_Table;
    QString m_sTitle;
    int m_iRows = 0;
    int m_iEntries = 0;
    std::vector<THeaderRow> m_aHeaderRows;
};
