/*
 * Turns a copy of a label's print history into the bands of a printed report. The constructor
 * flattens each entry into a master row with its texts ready to print; BuildBands later walks
 * these rows and fetches the values of each pass through GetItemRows. The entry's index in
 * m_History is the key between the two, so the copy must stay unchanged once the rows are made.
 * The small helpers set frame, colour and columns, which keeps the layout in the constants.
 */
#include "data/ReportDruckgeschichte.h"

#include "core/TranslatedText.h"
#include "platform/DateTime.h"
#include "platform/Types.h"

namespace {

// Columns (mm from the band's left).
constexpr double kTimestampLeft = 2.1;
constexpr double kTimestampWidth = 38.0;
constexpr double kCountRight = 55.8;  // the count is right-aligned to here
constexpr double kCountWidth = 14.0;
constexpr double kResultLeft = 65.6;
constexpr double kResultWidth = 30.8;
constexpr double kNameLeft = 97.4;
// Takes what is left of the body, with the same 2.1 mm margin as on the left.
constexpr double kNameWidth = ReportPage::kBodyWidth - 2.1 - kNameLeft;
constexpr double kFieldLeft = 25.4;
constexpr double kFieldWidth = 49.8;
// The field column ends at 25.4 + 49.8 = 75.2 mm, which leaves a gap of 1 mm before the values.
constexpr double kValueLeft = 76.2;
constexpr double kValueWidth = ReportPage::kBodyWidth - 2.1 - kValueLeft;
constexpr double kRowHeight = 5.6;
constexpr double kTextTop = 0.8;
constexpr double kFooterHeight = 2.1;
constexpr double kSpace = 4.2;

// The parsed time wins: the stored text is used only when the time stamp is 0.0 as well.
QString TimestampText(const TDruckgeschichteZeile& zeile)
{
    // A time stamp the file held in no readable form is shown as the file has it.
    if (zeile.HasStoredTimestampText() && zeile.GetTimestamp() == 0.0)
        return zeile.GetStoredTimestampText();
    return LocaleDateTimeText(DateTimeToQDateTime(zeile.GetTimestamp()));
}

// Sets both side lines on every band it makes, so that stacked bands join into one box; the top
// and bottom lines are left to the caller. Without a colour the band gets an invalid QColor.
TReportBand Band(TReportBandKind kind, double height, QColor color = QColor())
{
    TReportBand band;
    band.kind = kind;
    band.height = height;
    band.color = color;
    band.frameLeft = band.frameRight = true;
    return band;
}

// The four columns of a pass: time stamp, count, result, user.
void AddPassColumns(TReportBand& band, const QString& timestamp, const QString& count, const QString& result,
                    const QString& name)
{
    const QFont font = ReportFont(10);
    band.fields.push_back({kTimestampLeft, kTextTop, kTimestampWidth, font, Qt::AlignLeft, timestamp});
    // A field is placed by its left edge even when right-aligned, hence 55.8 - 14.0 = 41.8 mm,
    // clear of the time stamp's end at 40.1 mm.
    band.fields.push_back({kCountRight - kCountWidth, kTextTop, kCountWidth, font, Qt::AlignRight, count});
    band.fields.push_back({kResultLeft, kTextTop, kResultWidth, font, Qt::AlignLeft, result});
    band.fields.push_back({kNameLeft, kTextTop, kNameWidth, font, Qt::AlignLeft, name});
}

// The two columns of a value: object name and value.
void AddValueColumns(TReportBand& band, const QString& field, const QString& value)
{
    const QFont font = ReportFont(10);
    band.fields.push_back({kFieldLeft, kTextTop, kFieldWidth, font, Qt::AlignLeft, field});
    band.fields.push_back({kValueLeft, kTextTop, kValueWidth, font, Qt::AlignLeft, value});
}

}  // namespace

TrptDruckgeschichte::TrptDruckgeschichte(const TDruckgeschichte* pDruckgeschichte, const QString& /*title*/)
    : TrptHochBase(QStringLiteral("Druckrapport"))
{
    TV_ASSERT(pDruckgeschichte, "pDruckgeschichte");
    m_History = *pDruckgeschichte;
    const QString cancelled = GetTranslatedText("IDT_ABGEBROCHEN");
    const QString printed = GetTranslatedText("IDT_AUSGEDRUCKT");
    m_aMasterRows.reserve(std::size_t(m_History.GetCount()));
    for (int i = 0; i < m_History.GetCount(); ++i) {
        TDruckgeschichteZeile zeile;
        m_History.GetZeile(i, zeile);
        // The loop index becomes the row's id, which GetItemRows hands back to GetZeile.
        m_aMasterRows.push_back(
            {i, TimestampText(zeile), zeile.GetItemsPrinted(), zeile.GetCanceled() ? cancelled : printed, zeile.GetName()});
    }
}

std::vector<TrptDruckgeschichte::TItemRow> TrptDruckgeschichte::GetItemRows(int id) const
{
    std::vector<TItemRow> rows;
    TDruckgeschichteZeile zeile;
    if (m_History.GetZeile(id, zeile)) {
        for (int i = 0; i < zeile.GetVariableDataCount(); ++i) {
            TItemRow row;
            zeile.GetVariableData(i, row.fieldName, row.fieldValue);
            rows.push_back(std::move(row));
        }
    }
    // Also reached when GetZeile finds no entry for id, so a caller gets at least one row and the
    // value headings never stand alone.
    if (rows.empty())
        rows.push_back({QStringLiteral("---"), GetTranslatedText("IDT_KEINEVARDATEN")});
    return rows;
}

// The order of the bands makes the box: column heads, the pass, value heads, its values, footer,
// gap. A pass with three values gives eight bands, 6 * 5.6 + 2.1 + 4.2 = 39.9 mm by the heights
// set here.
void TrptDruckgeschichte::BuildBands(std::vector<TReportBand>& bands) const
{
    for (const TMasterRow& pass : m_aMasterRows) {
        TReportBand heads = Band(TReportBandKind::GroupHeader, kRowHeight);
        heads.frameTop = true;
        AddPassColumns(heads, QStringLiteral("Datum/Zeit"), QStringLiteral("Anzahl"), QStringLiteral("Resultat"),
                       QStringLiteral("Bediener"));
        bands.push_back(std::move(heads));

        TReportBand detail = Band(TReportBandKind::Detail, kRowHeight, QColor(0xC0, 0xC0, 0xC0));
        AddPassColumns(detail, pass.timestamp, QString::number(pass.itemsPrinted), pass.resultat, pass.name);
        bands.push_back(std::move(detail));

        TReportBand valueHeads = Band(TReportBandKind::Child, kRowHeight, QColor(0xDF, 0xDF, 0xDF));
        AddValueColumns(valueHeads, QStringLiteral("Feld"), QStringLiteral("Wert bzw. Startwert"));
        bands.push_back(std::move(valueHeads));

        for (const TItemRow& item : GetItemRows(pass.id)) {
            TReportBand row = Band(TReportBandKind::SubDetail, kRowHeight, Qt::white);
            AddValueColumns(row, item.fieldName, item.fieldValue);
            bands.push_back(std::move(row));
        }

        TReportBand footer = Band(TReportBandKind::GroupFooter, kFooterHeight);
        // The number of value rows varies, so the closing line hangs on the footer and not on the
        // last row.
        footer.frameBottom = true;
        bands.push_back(std::move(footer));

        // Made without Band(), which would carry the side lines on through the gap between two
        // boxes.
        TReportBand space;
        space.kind = TReportBandKind::Spacing;
        space.height = kSpace;
        bands.push_back(space);
    }
}
