/*
 * Splits the print list into blocks of five series and lays out each block as a framed table. The
 * constructor copies the table, reads its dimensions once and prepares the blocks with their
 * column names; BuildBands then asks GetItemRows for the slice of values belonging to each block.
 * A block's id counts from zero, and 5 * id + i leads from a column back to the table's entry.
 */
#include "data/ReportDruckliste.h"

#include "core/TranslatedText.h"
#include "platform/Types.h"

namespace {

// Columns (mm from the band's left): the row names, then the five series.
constexpr double kNameLeft = 2.1;
constexpr double kNameWidth = 29.0;
// One left edge per series: a change of kSeriesPerBlock needs new edges here. With 25.7 mm per
// value about 4 mm stay free between columns, and the last one ends at 176.0 mm.
constexpr double kValueLeft[TrptDruckliste::kSeriesPerBlock] = {31.8, 61.4, 91.0, 120.7, 150.3};
constexpr double kValueWidth = 25.7;
constexpr double kRowHeight = 6.4;
constexpr double kTextTop = 1.2;
constexpr double kFooterHeight = 2.1;
constexpr double kSpace = 4.2;
// The page header's field with the title.
constexpr double kTitleLeft = 46.6;
constexpr double kTitleWidth = 95.5;
constexpr double kTitleTop = 6.0;

// Serves the heading and the value rows alike, which keeps their columns aligned; colour and top
// line are the caller's.
TReportBand RowBand(TReportBandKind kind, const QString& name, const std::array<QString, 5>& values)
{
    const QFont font = ReportFont(10);
    TReportBand band;
    band.kind = kind;
    band.height = kRowHeight;
    band.frameLeft = band.frameRight = true;
    band.fields.push_back({kNameLeft, kTextTop, kNameWidth, font, Qt::AlignLeft, name});
    for (int i = 0; i < TrptDruckliste::kSeriesPerBlock; ++i)
        band.fields.push_back({kValueLeft[i], kTextTop, kValueWidth, font, Qt::AlignLeft, values[std::size_t(i)]});
    return band;
}

}  // namespace

TrptDruckliste::TrptDruckliste(const TStartwert* pStartwert, const QString& title)
    : TrptHochBase(QStringLiteral("Druckliste")), m_sTitle(title)
{
    TV_ASSERT(pStartwert, "pStartwert");
    m_Table = *pStartwert;
    m_Table.GetDimensions(m_iRows, m_iEntries);
    const QString serie = GetTranslatedText("IDT_SERIE");
    // Rounds up, so a partly filled block counts: 12 entries give (12 + 4) / 5 = 3 blocks, 10 give
    // 2, none give 0.
    for (int k = 0; k < (m_iEntries + kSeriesPerBlock - 1) / kSeriesPerBlock; ++k) {
        THeaderRow row;
        row.id = k;
        for (int i = 0; i < kSeriesPerBlock; ++i)
            row.names[std::size_t(i)] = FillPlaceholders(serie, {QString::number(kSeriesPerBlock * k + i + 1)});
        m_aHeaderRows.push_back(row);
    }
    AddHeaderField({kTitleLeft, kTitleTop, kTitleWidth, ReportFont(14), Qt::AlignLeft, title});
}

std::vector<TrptDruckliste::TItemRow> TrptDruckliste::GetItemRows(int id) const
{
    std::vector<TItemRow> rows;
    rows.reserve(std::size_t(m_iRows));
    for (int r = 0; r < m_iRows; ++r) {
        TItemRow row;
        m_Table.GetZeileName(r, row.fieldName);
        int kind = 0;
        bool countRow = false;
        QString name;
        // The second condition ends the last block early: with 12 entries, block 2 reads entries
        // 10 and 11 and leaves three values empty. What GetZeileValue puts into name, kind and
        // countRow is not used.
        for (int i = 0; i < kSeriesPerBlock && kSeriesPerBlock * id + i < m_iEntries; ++i)
            m_Table.GetZeileValue(r, kSeriesPerBlock * id + i, name, kind, countRow, row.values[std::size_t(i)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

void TrptDruckliste::BuildBands(std::vector<TReportBand>& bands) const
{
    for (const THeaderRow& header : m_aHeaderRows) {
        // Has no fields and no frame; the box starts with the names band below, which therefore
        // carries the top line.
        TReportBand group;
        group.kind = TReportBandKind::GroupHeader;
        bands.push_back(group);

        TReportBand names = RowBand(TReportBandKind::Detail, QStringLiteral("Name"), header.names);
        names.color = QColor(0xC0, 0xC0, 0xC0);
        names.frameTop = true;
        bands.push_back(std::move(names));

        std::vector<TItemRow> items = GetItemRows(header.id);
        if (items.empty())
            items.emplace_back();  // the row band is printed even without rows
        for (const TItemRow& item : items) {
            TReportBand row = RowBand(TReportBandKind::SubDetail, item.fieldName, item.values);
            row.color = Qt::white;
            bands.push_back(std::move(row));
        }

        // Built by hand because RowBand would add text fields and the full row height.
        TReportBand footer;
        footer.kind = TReportBandKind::GroupFooter;
        footer.height = kFooterHeight;
        footer.frameLeft = footer.frameBottom = footer.frameRight = true;
        bands.push_back(footer);

        TReportBand space;
        space.kind = TReportBandKind::Spacing;
        space.height = kSpace;
        bands.push_back(space);
    }
}
