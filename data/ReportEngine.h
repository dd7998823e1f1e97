#pragma once
// A small banded report engine for the program's paper reports: an A4 page with a
// common page header (logo, report title, date and time) and footer (title, page
// number), and between them a run of bands, each a strip across the page with texts and
// pictures at fixed places. Texts wrap at word boundaries (a word wider than its field is
// broken where it must) and stretch their band; a band that does not fit on the rest
// of a page moves to the next one, and a band taller than a whole page is split at line
// boundaries, so the layout always ends and no text leaves the page. Texts are drawn
// as plain text, never read as markup.
//
// Everything is measured in millimetres. The layout is made once, at a fixed fine
// resolution, and painted on any paged device (a PDF writer, a printer, the preview),
// so the page breaks do not depend on the device.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The page: A4 portrait with these margins; the page header at the top and the page
// footer at the bottom of the area inside them.
namespace ReportPage {
constexpr double kWidth = 210.0;
constexpr double kHeight = 297.0;
constexpr double kTopMargin = 10.0;
constexpr double kBottomMargin = 10.0;
constexpr double kLeftMargin = 20.0;
constexpr double kRightMargin = 10.0;
constexpr double kBodyWidth = kWidth - kLeftMargin - kRightMargin;      // 180
constexpr double kBodyHeight = kHeight - kTopMargin - kBottomMargin;    // 277
constexpr double kHeaderHeight = 29.1;
constexpr double kFooterHeight = 13.0;
// The height the bands of one page share.
constexpr double kBandArea = kBodyHeight - kHeaderHeight - kFooterHeight;
}  // namespace ReportPage

// A4 portrait with the margins above.
QPageLayout ReportPageLayout();

// The reports' font family ("Arial"; fontconfig serves a metric-compatible font) at a
// size in points. Hinting is off, so widths scale with the size on every device.
QFont ReportFont(double pointSize, bool bold = false);
// The width in mm of a text on one line, as the layout measures it.
double ReportTextWidth(const QString& text, const QFont& font);
// The height in mm of one line of a font, and the part of it above the baseline.
double ReportLineHeight(const QFont& font);
double ReportAscent(const QFont& font);

// A text at a place in its band. Line breaks in the text (CR LF, LF or CR) start new
// lines; long lines wrap within the width.
struct TReportField {
    double left = 0.0;  // mm from the band's left edge
    double top = 0.0;   // mm from the band's top edge
    double width = 0.0;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;  // AlignLeft, AlignRight or AlignHCenter
    QString text;
};

// A picture stretched into its rectangle (mm in the band); never split over pages.
struct TReportPicture {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    QImage image;
};

// What a band stands for in its report; the engine lays every kind out the same way.
enum class TReportBandKind { GroupHeader, Detail, SubDetail, Child, GroupFooter, Spacing };

struct TReportBand {
    TReportBandKind kind = TReportBandKind::Detail;
    // The height before its texts stretch it: a text of n lines adds the height of its
    // lines after the first.
    double height = 0.0;
    QColor color;  // background; invalid: none
    bool frameLeft = false;
    bool frameTop = false;
    bool frameRight = false;
    bool frameBottom = false;
    std::vector<TReportField> fields;
    std::vector<TReportPicture> pictures;
};

// The base of every report: the page set-up, the page header and the page footer. A
// report describes its bands; the base lays them out on pages and paints them.
class TrptHochBase {
public:
    explicit TrptHochBase(const QString& reportTitle);
    virtual ~TrptHochBase();
    TrptHochBase(const TrptHochBase&) = delete;
    TrptHochBase& operator=(const TrptHochBase&) = delete;

    QString GetReportTitle() const { return m_sReportTitle; }
    // The moment the page header shows ("Datum: ", "Zeit: "); the report's creation.
    QDateTime GetPrintMoment() const { return m_PrintMoment; }
    void SetPrintMoment(const QDateTime& moment) { m_PrintMoment = moment; }

    // The report's bands, in order (described on first use).
    const std::vector<TReportBand>& GetBands();
    // The number of pages; at least one (an empty report prints its header and footer).
    int PageCount();
    // Sets A4 portrait with the report's margins on the device and paints every page.
    // Returns the number of pages painted, 0 when the device cannot be painted on.
    int Print(QPagedPaintDevice& device);

protected:
    // Appends the report's bands; called once.
    virtual void BuildBands(std::vector<TReportBand>& bands) const = 0;
    // A text the report adds to its page header, kept on one line (cut with an ellipsis
    // when it is wider than its field).
    void AddHeaderField(const TReportField& field) { m_aHeaderFields.push_back(field); }

private:
    struct TLayout;
    TLayout& Layout();

    QString m_sReportTitle;
    QDateTime m_PrintMoment;
    std::vector<TReportField> m_aHeaderFields;
    std::vector<TReportBand> m_aBands;
    bool m_bBandsBuilt = false;
    std::unique_ptr<TLayout> m_pLayout;
};
