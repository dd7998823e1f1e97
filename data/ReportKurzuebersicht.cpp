/*
 * Turns a label's data into a report of captioned rows with a picture of the label at the end. The
 * constructor does the work that depends on sizes: it picks a whole-number reduction, scales the
 * picture, breaks the path into lines and keeps the results as members. BuildBands runs later,
 * when the base class first needs the bands, and only places those stored values. Path breaking
 * and row layout share ValueFont and kValueWidth, so the breaks chosen early still fit when the
 * field is laid out.
 */
#include "data/ReportKurzuebersicht.h"

#include <algorithm>
#include <cmath>

namespace {

// Screen pixels per mm at 100 %, as the picture's size is counted.
constexpr double kPixelsPerMm = 3.781;
// The widest picture, in those pixels.
constexpr int kMaxPictureWidth = 661;

// Both columns stay inside the 180 mm body: captions end at 31.1 mm, values at 31.8 + 146.3 =
// 178.1 mm.
constexpr double kCaptionLeft = 2.1;
constexpr double kCaptionWidth = 29.0;
constexpr double kValueLeft = 31.8;
constexpr double kRowHeight = 7.0;
constexpr double kTextTop = 1.0;
// The picture stands under the "Layout" caption.
constexpr double kPictureLeft = 2.1;
constexpr double kPictureTop = kRowHeight;
// The tallest picture that fits on a page under its caption.
constexpr int kMaxPictureHeight = int((ReportPage::kBandArea - kPictureTop) * kPixelsPerMm);

// Negative sizes count as 0, and the upper bound keeps the product within the range of int.
int Pixels(double mm) { return int(std::trunc(std::clamp(mm, 0.0, 1.0e6) * kPixelsPerMm)); }

}  // namespace

TKurzuebersichtPicture KurzuebersichtPictureSize(double widthMm, double heightMm)
{
    TKurzuebersichtPicture size{Pixels(widthMm), Pixels(heightMm), 1};
    // The divisor is rounded up so the result fits: 200 mm gives 756 pixels, (756 + 660) / 661 =
    // 2, and the width becomes 378.
    if (size.width > kMaxPictureWidth)
        size.divisor = (size.width + kMaxPictureWidth - 1) / kMaxPictureWidth;
    // A label taller than a page would run off it: it is reduced the same way.
    if (size.height > kMaxPictureHeight)
        size.divisor = std::max(size.divisor, (size.height + kMaxPictureHeight - 1) / kMaxPictureHeight);
    // Integer division can bring a very narrow side down to 0; the constructor then leaves the
    // picture out.
    size.width /= size.divisor;
    size.height /= size.divisor;
    return size;
}

QString KurzuebersichtFormat(double widthMm, double heightMm)
{
    // Padding inside the text survives the trim: 50 by 30 gives "50.00 mm x  30.00 mm" with two
    // blanks after the x.
    return QString::asprintf("%6.2f mm x %6.2f mm", widthMm, heightMm).trimmed();
}

QString BreakPathLines(const QString& path, const QFont& font, double fieldWidthMm)
{
    QStringList lines;
    QString rest = path;
    while (ReportTextWidth(rest, font) >= fieldWidthMm) {
        qsizetype cut = -1;
        // The search runs from the last slash backwards, so the first part that fits is the
        // longest. A slash at index 0 must end it, since a start position of -1 would mean the
        // last character again.
        for (qsizetype slash = rest.lastIndexOf(QLatin1Char('/')); slash >= 0;
             slash = slash > 0 ? rest.lastIndexOf(QLatin1Char('/'), slash - 1) : -1) {
            if (ReportTextWidth(rest.left(slash + 1), font) < fieldWidthMm) {
                cut = slash + 1;
                break;
            }
        }
        if (cut < 0)
            break;
        // The cut is at least 1 and short of the end, so the rest shrinks on each pass and is not
        // left empty.
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    return lines.join(QStringLiteral("\r\n"));
}

QFont TrptKurzuebersicht::ValueFont() { return ReportFont(11); }

TrptKurzuebersicht::TrptKurzuebersicht(const TKurzuebersichtData& data) : TrptHochBase(QStringLiteral("Auftragsrapport"))
{
    const TKurzuebersichtPicture size = KurzuebersichtPictureSize(data.width, data.height);
    m_sLayoutCaption = QStringLiteral("Layout (1:%1)").arg(size.divisor);
    if (!data.picture.isNull() && size.width > 0 && size.height > 0)
        m_Picture = data.picture.convertToFormat(QImage::Format_RGB32)
                        .scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    m_Record.pfad = BreakPathLines(data.fileName, ValueFont(), kValueWidth);
    m_Record.format = KurzuebersichtFormat(data.width, data.height);
    m_Record.folie = data.folie;
    m_Record.laminat = data.laminat;
    m_Record.farbband = data.farbband;
    m_Record.stanze = data.stanze;
    m_Record.bemerkung = data.bemerkung;
    m_Record.folieLabel = data.captions[0];
    m_Record.laminatLabel = data.captions[1];
    m_Record.farbbandLabel = data.captions[2];
    m_Record.stanzeLabel = data.captions[3];
    m_Record.bemerkungLabel = data.captions[4];
}

void TrptKurzuebersicht::BuildBands(std::vector<TReportBand>& bands) const
{
    const QFont captionFont = ReportFont(10);
    const QFont valueFont = ValueFont();
    // Captions stand on the values' baseline.
    const double captionTop = kTextTop + ReportAscent(valueFont) - ReportAscent(captionFont);
    auto addRow = [&](TReportBand& band, double top, const QString& caption, const QString& value) {
        band.fields.push_back({kCaptionLeft, top + captionTop, kCaptionWidth, captionFont, Qt::AlignLeft, caption});
        band.fields.push_back({kValueLeft, top + kTextTop, kValueWidth, valueFont, Qt::AlignLeft, value});
    };
    // Each band is the child of the one before: one record, top to bottom.
    auto addBand = [&](double height) -> TReportBand& {
        TReportBand& band = bands.emplace_back();
        band.kind = bands.size() == 1 ? TReportBandKind::Detail : TReportBandKind::Child;
        band.height = height;
        return band;
    };
    addRow(addBand(kRowHeight), 0.0, QStringLiteral("Datei"), m_Record.pfad);
    // A wrapped text stretches the band but does not move the fields below it, so only the bottom
    // row of this band has room to wrap. Fill the band before the next addBand, which may
    // reallocate the vector and invalidate the reference.
    TReportBand& size = addBand(2 * kRowHeight);
    addRow(size, 0.0, QStringLiteral("Breite / Höhe"), m_Record.format);
    addRow(size, kRowHeight, m_Record.folieLabel, m_Record.folie);
    addRow(addBand(kRowHeight), 0.0, m_Record.laminatLabel, m_Record.laminat);
    addRow(addBand(kRowHeight), 0.0, m_Record.farbbandLabel, m_Record.farbband);
    addRow(addBand(kRowHeight), 0.0, m_Record.stanzeLabel, m_Record.stanze);
    addRow(addBand(kRowHeight), 0.0, m_Record.bemerkungLabel, m_Record.bemerkung);

    TReportBand& layout = addBand(kRowHeight);
    layout.fields.push_back({kCaptionLeft, kTextTop, kCaptionWidth, captionFont, Qt::AlignLeft, m_sLayoutCaption});
    // The engine grows the band to hold the picture: 378 pixels high is about 100 mm, so the band
    // becomes about 107 mm.
    if (!m_Picture.isNull())
        layout.pictures.push_back({kPictureLeft, kPictureTop, m_Picture.width() / kPixelsPerMm,
                                   m_Picture.height() / kPixelsPerMm, m_Picture});
}
