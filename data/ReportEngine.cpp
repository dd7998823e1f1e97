#include "data/ReportEngine.h"

#include "platform/DateTime.h"
#include "platform/LargeBufferScope.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

// The logo lives in a static library: its resources are registered explicitly.
static void InitReportResources() { Q_INIT_RESOURCE(reports); }

namespace {

using namespace ReportPage;

// The layout is made on a device of 0.01 mm per pixel (2540 dpi): fine enough that
// rounding does not move a line break, and the same for every target device.
constexpr double kUnitsPerMm = 100.0;
constexpr double kEpsilon = 1e-6;
constexpr double kPointInMm = 25.4 / 72.0;
// The header's and footer's lines are 2 points wide, frames of bands a fine line.
constexpr double kRuleWidth = 2.0 * kPointInMm;
constexpr double kFrameWidth = 0.25;

// Page header: the logo square, the line beside and under it.
constexpr double kLogoSize = 18.3;
constexpr double kHeaderLineAt = 19.1;
constexpr double kHeaderLineLength = 161.7;
// Page footer: texts below its line.
constexpr double kFooterTextTop = 1.5;

const QPaintDevice* LayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(kUnitsPerMm * 1000.0));
        image.setDotsPerMeterY(int(kUnitsPerMm * 1000.0));
        return image;
    }();
    return &device;
}

// The font resolved for the layout device, so that measuring it finds its glyphs at once.
const QFont& LayoutFont(const QFont& font)
{
    static QHash<QFont, QFont> fonts;
    auto it = fonts.find(font);
    if (it == fonts.end())
        it = fonts.insert(font, QFont(font, LayoutDevice()));
    return *it;
}

// Line breaks of every kind become the layout's line separator.
QString WithLineSeparators(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return out;
}

// One line of a field: its part of the text and its place below the field's top (mm).
struct TLine {
    int start = 0;
    int length = 0;
    double top = 0.0;
    double height = 0.0;
    double ascent = 0.0;
};

std::vector<TLine> BreakLines(const TReportField& field)
{
    std::vector<TLine> lines;
    if (field.text.isEmpty())
        return lines;
    const QString text = WithLineSeparators(field.text);
    const double width = std::max(0.0, field.width) * kUnitsPerMm;
    const QFont& font = LayoutFont(field.font);
    const QFontMetricsF metrics(font, LayoutDevice());
    // Most fields hold one short line: that needs no layout.
    if (!text.contains(QChar::LineSeparator) && metrics.horizontalAdvance(text) <= width) {
        lines.push_back({0, int(text.size()), 0.0, metrics.height() / kUnitsPerMm, metrics.ascent() / kUnitsPerMm});
        return lines;
    }
    QTextLayout layout(text, font, LayoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        lines.push_back({line.textStart(), line.textLength(), y / kUnitsPerMm, line.height() / kUnitsPerMm,
                         line.ascent() / kUnitsPerMm});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

struct TBandLayout {
    double height = 0.0;
    std::vector<std::vector<TLine>> fieldLines;  // per field of the band
};

TBandLayout LayOutBand(const TReportBand& band)
{
    TBandLayout out;
    double stretch = 0.0;
    out.fieldLines.reserve(band.fields.size());
    for (const TReportField& field : band.fields) {
        std::vector<TLine> lines = BreakLines(field);
        if (lines.size() > 1)
            stretch = std::max(stretch, lines.back().top + lines.back().height - lines.front().height);
        out.fieldLines.push_back(std::move(lines));
    }
    out.height = band.height + stretch;
    for (const TReportPicture& picture : band.pictures)
        out.height = std::max(out.height, picture.top + picture.height);
    return out;
}

// Where the part of a band that starts at `from` ends on a page with `available` mm:
// as far down as it fits, moved up so that no line or picture is cut through. A single
// line or picture taller than the available height is cut through (the page clips it),
// so the layout always moves on.
double CutPosition(const TReportBand& band, const TBandLayout& layout, double from, double available)
{
    double cut = from + available;
    if (cut >= layout.height)
        return layout.height;
    bool moved = true;
    auto avoid = [&](double top, double bottom) {
        if (top < cut - kEpsilon && bottom > cut + kEpsilon && top > from + kEpsilon) {
            cut = top;
            moved = true;
        }
    };
    while (moved) {
        moved = false;
        for (std::size_t f = 0; f < band.fields.size(); ++f)
            for (const TLine& line : layout.fieldLines[f])
                avoid(band.fields[f].top + line.top, band.fields[f].top + line.top + line.height);
        for (const TReportPicture& picture : band.pictures)
            avoid(picture.top, picture.top + picture.height);
    }
    return cut > from + kEpsilon ? cut : from + available;
}

// A band, or the part of it between two cuts, placed on a page.
struct TPiece {
    int band = 0;
    double from = 0.0;  // mm within the band
    double to = 0.0;
    double y = 0.0;  // mm below the top of the page's band area
};

QString TrimmedLineText(const QString& text, const TLine& line)
{
    int length = line.length;
    while (length > 0 && text.at(line.start + length - 1).isSpace())
        --length;
    return text.mid(line.start, length);
}

// Paints on one device in millimetres. Fonts are resolved for the device once, and
// pen and font change only when they must: every change of state costs the PDF engine.
class TPagePainter {
public:
    TPagePainter(QPainter& painter, double pxPerMm) : m_painter(painter), k(pxPerMm) {}

    QPainter& Painter() { return m_painter; }

    void SetFont(const QFont& font)
    {
        auto it = m_fonts.find(font);
        if (it == m_fonts.end())
            it = m_fonts.insert(font, QFont(font, m_painter.device()));
        if (!m_hasFont || !(m_current == *it)) {
            m_current = *it;
            m_hasFont = true;
            m_painter.setFont(m_current);
        }
    }

    void SetPen(double widthMm)
    {
        if (widthMm != m_penWidth) {
            m_penWidth = widthMm;
            m_painter.setPen(QPen(Qt::black, widthMm * k));
        }
    }

    // One line of text in the current font, its left, right or centre at the field's edges.
    void DrawLine(const QString& text, double left, double width, Qt::Alignment alignment, double baseline)
    {
        double x = left * k;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double free = width * k - QFontMetricsF(m_current, m_painter.device()).horizontalAdvance(text);
            x += alignment & Qt::AlignRight ? free : free / 2.0;
        }
        m_painter.drawText(QPointF(x, baseline * k), text);
    }

    void Line(double x1, double y1, double x2, double y2)
    {
        m_painter.drawLine(QPointF(x1 * k, y1 * k), QPointF(x2 * k, y2 * k));
    }

    double Px(double mm) const { return mm * k; }

    QRectF Rect(double left, double top, double width, double height) const
    {
        return QRectF(left * k, top * k, width * k, height * k);
    }

    // The current font's metrics on the device.
    QFontMetricsF Metrics() const { return QFontMetricsF(m_current, m_painter.device()); }

private:
    QPainter& m_painter;
    const double k;
    QHash<QFont, QFont> m_fonts;
    QFont m_current;
    bool m_hasFont = false;
    double m_penWidth = -1.0;
};

void PaintPiece(TPagePainter& out, const TReportBand& band, const TBandLayout& layout, const TPiece& piece)
{
    QPainter& painter = out.Painter();
    const double top = kHeaderHeight + piece.y;  // mm on the page
    const double bandTop = top - piece.from;
    const double height = piece.to - piece.from;
    const QRectF area = out.Rect(0.0, top, kBodyWidth, height);
    if (band.color.isValid())
        painter.fillRect(area, band.color);

    // Only a band split over pages needs a clip: a whole band holds its texts.
    const bool clipped = piece.from > kEpsilon || piece.to < layout.height - kEpsilon;
    if (clipped)
        painter.setClipRect(area);
    for (std::size_t f = 0; f < band.fields.size(); ++f) {
        const TReportField& field = band.fields[f];
        const std::vector<TLine>& lines = layout.fieldLines[f];
        if (lines.empty())
            continue;
        const QString text = WithLineSeparators(field.text);
        out.SetFont(field.font);
        for (const TLine& line : lines) {
            const double lineTop = field.top + line.top;
            if (lineTop + line.height <= piece.from + kEpsilon || lineTop >= piece.to - kEpsilon)
                continue;
            out.DrawLine(TrimmedLineText(text, line), field.left, field.width, field.alignment,
                         bandTop + lineTop + line.ascent);
        }
    }
    for (const TReportPicture& picture : band.pictures) {
        if (picture.image.isNull() || picture.top + picture.height <= piece.from || picture.top >= piece.to)
            continue;
        // Scaled smoothly to the device: a line of one pixel, as the page's frame in a label's
        // picture, would otherwise fall between the pixels taken on some sides only.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(out.Rect(picture.left, bandTop + picture.top, picture.width, picture.height), picture.image);
        painter.restore();
    }
    if (clipped)
        painter.setClipping(false);

    out.SetPen(kFrameWidth);
    const double bottom = top + height;
    if (band.frameLeft)
        out.Line(0.0, top, 0.0, bottom);
    if (band.frameRight)
        out.Line(kBodyWidth, top, kBodyWidth, bottom);
    if (band.frameTop && piece.from <= kEpsilon)
        out.Line(0.0, top, kBodyWidth, top);
    if (band.frameBottom && piece.to >= layout.height - kEpsilon)
        out.Line(0.0, bottom, kBodyWidth, bottom);
}

const QImage& Logo()
{
    static const QImage logo = [] {
        InitReportResources();
        return QImage(QStringLiteral(":/trivanta/reports/logo.png"));
    }();
    return logo;
}

void PaintPageHeader(TPagePainter& out, const QString& title, const QDateTime& moment,
                     const std::vector<TReportField>& fields)
{
    out.Painter().drawImage(out.Rect(0.0, 0.0, kLogoSize, kLogoSize), Logo());
    out.SetPen(kRuleWidth);
    out.Line(kHeaderLineAt, kHeaderLineAt, kHeaderLineAt + kHeaderLineLength, kHeaderLineAt);

    // Title, date and time, right-aligned one under the other.
    const QFont titleFont = ReportFont(14, true);
    const QFont dateFont = ReportFont(11, true);
    const struct {
        const QFont& font;
        QString text;
    } stack[] = {
        {titleFont, title},
        {dateFont, QStringLiteral("Datum: ") + LocaleDateText(moment)},
        {dateFont, QStringLiteral("Zeit: ") + LocaleTimeText(moment)},
    };
    double top = 0.0;
    for (const auto& line : stack) {
        out.SetFont(line.font);
        out.DrawLine(line.text, 0.0, kBodyWidth, Qt::AlignRight, top + ReportAscent(line.font));
        top += ReportLineHeight(line.font);
    }

    for (const TReportField& field : fields) {
        out.SetFont(field.font);
        const QString firstLine = WithLineSeparators(field.text).section(QChar::LineSeparator, 0, 0);
        out.DrawLine(out.Metrics().elidedText(firstLine, Qt::ElideRight, out.Px(field.width)),
                     field.left, field.width, field.alignment, field.top + ReportAscent(field.font));
    }
}

void PaintPageFooter(TPagePainter& out, const QString& title, int page)
{
    const QFont font = ReportFont(10);
    const double top = kBodyHeight - kFooterHeight;
    out.SetPen(kRuleWidth);
    out.Line(0.0, top, kBodyWidth, top);
    out.SetFont(font);
    const double baseline = top + kFooterTextTop + ReportAscent(font);
    out.DrawLine(title, 0.0, kBodyWidth, Qt::AlignLeft, baseline);
    out.DrawLine(QStringLiteral("Seite: %1").arg(page), 0.0, kBodyWidth, Qt::AlignRight, baseline);
}

}  // namespace

QPageLayout ReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kLeftMargin, kTopMargin, kRightMargin, kBottomMargin), QPageLayout::Millimeter);
}

QFont ReportFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double ReportTextWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(LayoutFont(font), LayoutDevice()).horizontalAdvance(text) / kUnitsPerMm;
}

double ReportLineHeight(const QFont& font)
{
    return QFontMetricsF(LayoutFont(font), LayoutDevice()).height() / kUnitsPerMm;
}

double ReportAscent(const QFont& font)
{
    return QFontMetricsF(LayoutFont(font), LayoutDevice()).ascent() / kUnitsPerMm;
}

// ---------------------------------------------------------------------------------

struct TrptHochBase::TLayout {
    std::vector<TBandLayout> bands;
    std::vector<std::vector<TPiece>> pages;
};

TrptHochBase::TrptHochBase(const QString& reportTitle)
    : m_sReportTitle(reportTitle), m_PrintMoment(QDateTime::currentDateTime())
{
}

TrptHochBase::~TrptHochBase() = default;

const std::vector<TReportBand>& TrptHochBase::GetBands()
{
    if (!m_bBandsBuilt) {
        BuildBands(m_aBands);
        m_bBandsBuilt = true;
    }
    return m_aBands;
}

TrptHochBase::TLayout& TrptHochBase::Layout()
{
    if (m_pLayout)
        return *m_pLayout;
    const std::vector<TReportBand>& bands = GetBands();
    auto layout = std::make_unique<TLayout>();
    layout->bands.reserve(bands.size());
    layout->pages.emplace_back();
    double y = 0.0;
    auto newPage = [&] {
        layout->pages.emplace_back();
        y = 0.0;
    };
    for (std::size_t i = 0; i < bands.size(); ++i) {
        layout->bands.push_back(LayOutBand(bands[i]));
        const TBandLayout& band = layout->bands.back();
        const double height = band.height;
        if (height <= kEpsilon)
            continue;
        if (y + height > kBandArea + kEpsilon && y > kEpsilon)
            newPage();
        if (height <= kBandArea + kEpsilon) {
            layout->pages.back().push_back({int(i), 0.0, height, y});
            y += height;
            continue;
        }
        // Taller than a page: split at line boundaries, a page at a time.
        for (double from = 0.0; from < height - kEpsilon;) {
            if (from > 0.0)
                newPage();
            const double to = CutPosition(bands[i], band, from, kBandArea);
            layout->pages.back().push_back({int(i), from, to, 0.0});
            y = to - from;
            from = to;
        }
    }
    m_pLayout = std::move(layout);
    return *m_pLayout;
}

int TrptHochBase::PageCount() { return int(Layout().pages.size()); }

int TrptHochBase::Print(QPagedPaintDevice& device)
{
    const TLayout& layout = Layout();
    device.setPageLayout(ReportPageLayout());
    const TLargeBufferScope pdfPageBuffers;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    TPagePainter out(painter, device.logicalDpiY() / 25.4);
    const int pages = int(layout.pages.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        PaintPageHeader(out, m_sReportTitle, m_PrintMoment, m_aHeaderFields);
        for (const TPiece& piece : layout.pages[std::size_t(page)])
            PaintPiece(out, m_aBands[std::size_t(piece.band)], layout.bands[std::size_t(piece.band)], piece);
        PaintPageFooter(out, m_sReportTitle, page + 1);
    }
    painter.end();
    return pages;
}

