/*
 * Keeps a label page's size, margins, border and print settings, and draws, prints, saves and
 * loads them. The type decides the role on screen: one type draws the page with shadow, grid and
 * border, the other the torn-off start of the following label, using the sizes of the document's
 * current page. In printing, columns 0 and 1 send the format's length and width, and columns from
 * 1 on add the border when it is shown. SaveToXml and LoadFromXml are a pair that must agree on
 * attribute names, escaping and the order of the caption tables.
 */
#include "model/GraphLabel.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "core/ZwEinstellungen.h"
#include "labelfile/LabelFile.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Size, margins and print settings start from the defaults, so a new page has usable values
// without a file. The type is not set here; CreateFromXml sets it before loading.
TGraphLabel::TGraphLabel(TLabelContext* owner)
    : TGraphAtom(owner),
      m_dWidth(GetDefaultEtikettenBreite()),
      m_dHeight(GetDefaultEtikettenHoehe()),
      m_dLeft(GetDefaultEtikettenRand()),
      m_dSpace(GetDefaultEtikettenAbstand()),
      // The default printer's resolution; 300 dpi without a main window.
      m_iDefaultDpi(Services() ? Services()->GetDpi(true) : 300),
      m_PrintType(GetDefaultDruckverfahren()),
      m_PrintMode(GetDefaultDruckmodus()),
      m_LabelMaterial(GetDefaultEtikettenmaterial()),
      m_iDarkness(GetDefaultSchwaerzung()),
      m_PrintSpeed(GetDefaultDruckgeschwindigkeit()),
      m_SlewSpeed(GetDefaultVorschubgeschwindigkeit()),
      m_BackfeedSpeed(GetDefaultRueckzuggeschwindigkeit())
{
    SetPrintable(false);
}

// A print mode loaded from a file can be any byte, so codes above 4 have to be expected; they give
// an empty text.
QString GetPrintModeText(std::uint8_t code)
{
    switch (code) {
    case 0: return GetTranslatedText("IDT_PRINTMODEREWIND");
    case 1: return GetTranslatedText("IDT_PRINTMODEPEELOFF");
    case 2: return GetTranslatedText("IDT_PRINTMODETEAROFF");
    case 3: return GetTranslatedText("IDT_PRINTMODECUTTER");
    case 4: return GetTranslatedText("IDT_PRINTMODEAPPLICATOR");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------
// Design view

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);

// Columns carry the horizontal scroll offset inside the conversion, rows outside it;
// the label's top edge lies 10 pixels below the bitmap's top.
struct TPageCoords {
    double zoom;
    int scrollX;
    int scrollY;
    int X(double mm) const { return MmToDesignPixels(mm, zoom, scrollX); }
    int Y(double mm) const { return MmToDesignPixels(mm, zoom, 0) - scrollY + 10; }
};

// Grids of more lines than this along one axis (a damaged label's size, or a grid far
// finer than a pixel) are laid out by multiplication instead of summation.
constexpr long long kSummedGridLines = 1 << 20;

// The pixel positions, in order and each once, of the grid lines at origin + k * step
// (k = 1 .. length / step) that lie within lo..hi. The grid is drawn in a masking pen
// mode, so a line drawn twice looks as one: lines that fall on one pixel are drawn once.
// Up to kSummedGridLines lines the positions are summed step by step, as the grid has
// always been laid out; a longer row of lines is searched for the visible pixels, so
// the work follows the bitmap, not the label's size.
template <class ToPixel>
std::vector<int> GridPositions(double origin, double step, double length, ToPixel toPixel, int lo, int hi)
{
    std::vector<int> positions;
    // The number of whole steps that fit: 100 mm at 30 mm gives 3 lines, at 30, 60 and 90, and at
    // 25 mm gives 4, the last on the far edge. The negated comparison below also rejects a NaN
    // ratio, and the second test catches a step of 0, where the ratio is infinite.
    const double ratio = length / step;
    if (!(ratio >= 1.0) || !(step > 0.0))
        return positions;
    // Converting a double beyond the range of long long is undefined, so the count stops at 1e18,
    // well below the type's limit of about 9.2e18.
    const long long count = ratio < 1e18 ? (long long)ratio : (long long)1e18;
    // Comparing with the last entry is enough to drop duplicates, because positions arrive in
    // rising order.
    auto add = [&](int p) {
        if (p >= lo && p <= hi && (positions.empty() || positions.back() != p))
            positions.push_back(p);
    };
    if (count <= kSummedGridLines) {
        // The first line lies one step in, so the grid puts none on the origin edge. Sums and
        // products round differently and can land a pixel apart, so the two ways are not
        // interchangeable.
        double x = origin;
        for (long long k = 0; k < count; ++k) {
            x += step;
            add(toPixel(x));
        }
        return positions;
    }
    auto pixel = [&](long long k) { return toPixel(origin + double(k) * step); };
    // The first line at or after the pixel p (positions never decrease with k).
    auto firstFrom = [&](long long from, long long p) {
        // Binary search over from .. count + 1. Lines before a fall short of p; b is a line at or
        // after p, or count + 1, which is also the answer when no line reaches p.
        long long a = from, b = count + 1;
        while (a < b) {
            const long long m = a + (b - a) / 2;
            if (pixel(m) >= p)
                b = m;
            else
                a = m + 1;
        }
        return a;
    };
    // Each round jumps to the first line past the pixel just taken, so a thousand lines on one
    // pixel cost one search of at most about 60 probes. Adding 1 as long long keeps the largest
    // int from overflowing.
    for (long long k = firstFrom(1, lo); k <= count; k = firstFrom(k + 1, (long long)pixel(k) + 1)) {
        const int p = pixel(k);
        if (p > hi)
            break;
        add(p);
    }
    return positions;
}

}  // namespace

void TGraphLabel::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t /*mode*/)
{
    if (GetType() == TGraphAtomType::eActLabel)
        DrawPage(bitmap, dirty, scrollX, scrollY, zoom);
    else if (GetType() == TGraphAtomType::eNextLabel)
        DrawNextLabel(bitmap, dirty, scrollX, scrollY, zoom);
}

void TGraphLabel::DrawPage(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    const TPageCoords at{zoom, scrollX, scrollY};
    const int x1 = at.X(m_dLeft), x2 = at.X(m_dLeft + m_dWidth);
    const int y1 = at.Y(0), y2 = at.Y(m_dHeight);
    TCanvas* canvas = bitmap->Canvas();

    ResetCanvas(canvas);
    canvas->Brush.Style = bsClear;
    // Right and bottom are one past the last pixel, so the outline falls on x2 and y2 themselves.
    // The clear brush leaves the background inside the page as it is.
    const TRect page(x1, y1, x2 + 1, y2 + 1);
    canvas->Rectangle(page);

    // Shadow right of and below the page.
    const TRect rightShadow(x2 + 1, y1 + 4, x2 + 7, y2 + 5);
    // The shadow starts 4 rows down at the right and 6 columns in at the bottom, and extends 6
    // pixels right of and 4 below the outline. Both parts cover the corner, which shows no seam in
    // a solid colour.
    const TRect bottomShadow(x1 + 6, y2 + 1, x2 + 7, y2 + 5);
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = kGrey;
    canvas->FillRect(rightShadow);
    canvas->FillRect(bottomShadow);

    // The grid comes before the border so that the border's pen covers it along the edge. It can
    // leave the pen changed, and the shadow leaves a solid grey brush, hence the second
    // ResetCanvas below.
    DrawGrid(bitmap, dirty, scrollX, scrollY, zoom);

    if (m_bShowBorder) {
        ResetCanvas(canvas);
        int p = std::max(MmToDesignPixels(m_dBorderWidthMm, zoom, 0), 1);
        const int wp = MmToDesignPixels(m_dWidth, zoom, 0);
        const int hp = MmToDesignPixels(m_dHeight, zoom, 0);
        p = std::min(p, std::max(wp, hp) / 2);
        // Splits the pen around its centre line: width 5 gives a = 2 and b = 2, width 4 gives a =
        // 2 and b = 1, because an even pen reaches one pixel further to the left and top.
        const int a = p / 2;
        const int b = (p - 1) / 2;
        // A pen of width p centred on R stays inside the page.
        TRect R(x1 + a, y1 + a, x2 - b, y2 - b);
        canvas->Pen.Width = p;
        canvas->Brush.Style = bsClear;
        if (m_dBorderRadiusMm > 0) {
            // R runs along the middle of the pen, b pixels in from the right and bottom edges, so
            // the corner radius shrinks by b to keep the outer edge at the set radius.
            DrawRoundRect(canvas, R.left, R.top, R.right, R.bottom, MmToDesignPixels(m_dBorderRadiusMm, zoom, 0) - b);
            InflateRectClipped(R, 2);
        } else {
            canvas->Rectangle(R);
        }
        UniteRect(dirty, R);
    }

    UniteRect(dirty, page);
    UniteRect(dirty, rightShadow);
    UniteRect(dirty, bottomShadow);
}

void TGraphLabel::DrawGrid(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    const TZwEinstellungen* settings = ProgramSettings();
    if (!settings)
        return;
    if (!settings->GetRasterSichtbar())
        return;
    const TPageCoords at{zoom, scrollX, scrollY};
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen.Color = settings->GetRasterFarbe();
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Mode = pmMask;  // the grid darkens what lies below it
    const int style = settings->GetRasterDarstellung();
    // A step of 0 or less turns its axis off. With both steps set, the style chooses: 0 dots, 1
    // crosses, 2 full lines. With only one step set, full lines are drawn whatever the style is.
    const double gx = settings->GetRasterX();
    const double gy = settings->GetRasterY();
    // Only the lines and points that can reach the bitmap are drawn; a cross reaches 3
    // pixels beyond its point.
    const std::vector<int> columns =
        gx > 0 ? GridPositions(m_dLeft, gx, m_dWidth, [&at](double mm) { return at.X(mm); }, -3, bitmap->Width() + 3)
               : std::vector<int>();
    const std::vector<int> rows =
        gy > 0 ? GridPositions(0.0, gy, m_dHeight, [&at](double mm) { return at.Y(mm); }, -3, bitmap->Height() + 3)
               : std::vector<int>();

    auto verticalLines = [&]() {
        for (const int X : columns)
            DrawLine(canvas, X, at.Y(0), X, at.Y(m_dHeight));
    };
    auto horizontalLines = [&]() {
        for (const int Y : rows)
            DrawLine(canvas, at.X(m_dLeft), Y, at.X(m_dLeft + m_dWidth), Y);
    };
    int reach = 1;
    if (gx > 0 && gy > 0) {
        if (style == 0 || style == 1) {
            for (const int Y : rows) {
                for (const int X : columns) {
                    if (style == 0) {
                        DrawLine(canvas, X, Y, X + 1, Y);
                    } else {
                        DrawLine(canvas, X - 2, Y, X + 3, Y);
                        DrawLine(canvas, X, Y - 2, X, Y + 3);
                    }
                }
            }
            if (style == 1)
                reach = 3;
        } else if (style == 2) {
            horizontalLines();
            verticalLines();
        }
    } else if (gx > 0) {
        verticalLines();
    } else if (gy > 0) {
        horizontalLines();
    }
    // Crosses on the last row or column reach past the page's edge.
    TRect area(at.X(m_dLeft), at.Y(0), at.X(m_dLeft + m_dWidth) + 1, at.Y(m_dHeight) + 1);
    InflateRectClipped(area, reach);
    UniteRect(dirty, area);
    // Left in pmMask, later drawing would only darken what is below it. Pen colour and width are
    // not put back; DrawPage resets the canvas before the border.
    canvas->Pen.Mode = pmCopy;
}

void TGraphLabel::DrawNextLabel(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    // The outline takes the values of the document's current page.
    const TGraphLabel* page = GetEtikette() ? GetEtikette()->GetGraphLabel() : this;
    const TPageCoords at{zoom, scrollX, scrollY};
    const int x1 = at.X(page->m_dLeft), x2 = at.X(page->m_dLeft + page->m_dWidth);
    // The next label begins after the page and the gap: a height of 40 mm and a gap of 3 mm put
    // its top at 43 mm. Its sides are 30 pixels long at any zoom.
    const int yt = at.Y(page->m_dHeight + page->m_dSpace);
    const int yb = yt + 30;
    // The lower edge looks torn, bending at a third and two thirds of the width: up to yb - 7,
    // down to yb + 7, then back to yb. With x1 = 0 and x2 = 300 the bends are at 100 and 200.
    const int t = (x2 - x1) / 3;
    const int xa = x1 + t, xb = xa + t;
    const int ya = yb - 7, yc = yb + 7;
    TCanvas* canvas = bitmap->Canvas();

    ResetCanvas(canvas);
    canvas->Pen.Color = kGrey;
    canvas->Pen.Width = 4;
    // The grey strokes go first, shifted right and down, so that the black outline stays on top of
    // its shadow.
    DrawLine(canvas, x1 + 6, yb + 1, xa + 6, ya + 1);
    DrawLine(canvas, xb + 6, yc + 1, x2 + 4, yb + 1);

    canvas->Brush.Color = kGrey;
    canvas->FillRect(TRect(x2 + 1, yt + 4, x2 + 7, yb + 3));

    canvas->Pen.Color = clBlack;
    canvas->Pen.Width = 1;
    canvas->Polyline({TPoint(x1, yt), TPoint(x1, yb), TPoint(xa, ya), TPoint(xb, yc), TPoint(x2, yb), TPoint(x2, yt),
                      TPoint(x1, yt)});
    UniteRect(dirty, TRect(x1, yt, x2 + 10, yb + 10));
}

// ---------------------------------------------------------------------------------
// Dialog, copies

bool TGraphLabel::OffersPropertiesDialog() const { return GetType() == TGraphAtomType::eActLabel; }

bool TGraphLabel::ShowPropertiesDialog()
{
    if (ShowSeiteneigenschaftenDialog(GetEtikette(), -1) != mrOk)
        return false;
    // The standard printer may have changed: lay the label out for its resolution.
    if (TLabelContext* document = GetEtikette())
        document->RecalcForDpi(-1);
    return true;
}

TGraphAtom* TGraphLabel::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

// The first match wins: a field used for both copies and blank labels reports 2, not 3. 0 means
// that the page does not refer to the name.
int TGraphLabel::GetFieldReferenceKind(const QString& name) const
{
    if (name == m_sNumLabelsField)
        return 1;
    if (name == m_sCopyLabelsField)
        return 2;
    if (name == m_sBlankLabelsField)
        return 3;
    return 0;
}

void TGraphLabel::RenameFieldReference(const QString& oldName, const QString& newName)
{
    // The list holds pointers, so the assignment changes the page's own members. One field may
    // serve several counts, so the loop goes on after a match; a reference left behind would still
    // hold the old name.
    for (QString* reference : {&m_sNumLabelsField, &m_sCopyLabelsField, &m_sBlankLabelsField})
        if (*reference == oldName)
            *reference = newName;
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphLabel::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    if (GetType() != TGraphAtomType::eActLabel)
        return;
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    // Column 0 sends the format line without a border and column 1 sends both. Later columns add
    // only their border, because length and print width are already set.
    if (column >= 2) {
        if (m_bShowBorder)
            WriteBorderZpl(job, printer, column);
        return;
    }
    const double labelTop = GetEtikette() ? GetEtikette()->GetLabelTop() : 0.0;
    const std::uint8_t orientation = job->GetOrientation();
    const bool rotated = orientation == 2 || orientation == 4;
    // In orientations 2 and 4 the label lies sideways and its width runs along the feed. A label
    // 100 mm wide and 50 mm high with a 3 mm gap is then 103 mm long, otherwise 53 mm.
    const double along = rotated ? m_dWidth : m_dHeight;
    const double labelLength = along + m_dSpace;
    const int dpi = printer->GetDpi();
    const int LL = MmToDots(labelLength, dpi) + 1;
    int PW = MmToDots(GetPrintWidthMm(orientation), dpi) + 1;
    // A wider print line than the head holds makes printers refuse or misplace the
    // format; what lies beyond the head is lost either way (the job says so).
    if (const int head = PrinterWidthDots(*printer); head > 0)
        PW = std::min(PW, head);
    // Held to 64 dots either way: 20 mm at 300 dpi, about 236 dots, is sent as 64.
    const int LT = std::clamp(MmToDots(labelTop, dpi), -64, 64);
    job->AddLine(QStringLiteral("^LH0,0^LT") + QString::number(LT) + QStringLiteral("^LL") + QString::number(LL) +
                 QStringLiteral("^PW") + QString::number(PW));
    if (m_bShowBorder && column != 0)
        WriteBorderZpl(job, printer, column);
}

double TGraphLabel::GetPrintWidthMm(std::uint8_t orientation) const
{
    const TLabelContext* document = GetEtikette();
    return LabelPrintWidthMm(m_dWidth, m_dHeight, m_dLeft, document ? document->GetMultiLabels() : 1,
                             document ? document->GetXOffset() : 0.0, orientation);
}

void TGraphLabel::WriteBorderZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    const std::uint8_t orientation = job->GetOrientation();
    const bool rotated = orientation == 2 || orientation == 4;
    const int dpi = printer->GetDpi();
    int w = MmToDots(m_dWidth, dpi);
    int h = MmToDots(m_dHeight, dpi);
    if (rotated)
        std::swap(w, h);
    const int t = MmToDots(m_dBorderWidthMm, dpi);
    // The printer's corner rounding is 0..8, relative to the shorter side.
    int r = 0;
    // The radius is measured against half the shorter side in eighths, hence the factor 16: 3 mm
    // on 40 x 30 mm gives 48 / 30 = 1.6, rounded to 2. A positive radius gives at least 1, so a
    // slight rounding does not vanish.
    const double m = std::min(m_dWidth, m_dHeight);
    if (m_dBorderRadiusMm > 0 && m != 0) {
        // Clamped as a double: a radius of 1e300 mm must not overflow the int.
        const double rounding = std::floor(m_dBorderRadiusMm * 16 / m + 0.5);
        r = rounding >= 8.0 ? 8 : rounding <= 1.0 ? 1 : int(rounding);
    }
    // GetZplFieldOrigin is given no box, so the object's own box is first set to the whole page at
    // 0, 0. The qualified calls run the base class versions even where this class overrides them.
    TGraphAtom::SetXPos(0.0);
    TGraphAtom::SetYPos(0.0);
    TGraphAtom::SetWidth(m_dWidth);
    TGraphAtom::SetHeight(m_dHeight);
    QString line = GetZplFieldOrigin(dpi, column, orientation, job->GetHorizMirror(), 0, 0, false, 0.0, false, 0.0);
    // The sides were swapped above for a turned label, so the field itself is written unturned.
    line += QStringLiteral("^FWN");
    line += QString::asprintf("^GB%d,%d,%d,B,%d^FS", w, h, t, r);
    job->AddLine(line);
}

// ---------------------------------------------------------------------------------
// The "label" element

void TGraphLabel::SaveToXml(IXMLDocument document)
{
    IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    IXMLlabelType label = root->AddChildAs<TXMLlabelType>(QStringLiteral("label"));
    if (!label)
        return;
    label->Set_width(DoubleToText(m_dWidth));
    label->Set_height(DoubleToText(m_dHeight));
    label->Set_left(DoubleToText(m_dLeft));
    label->Set_space(DoubleToText(m_dSpace));
    label->Set_labeltop(DoubleToText(m_dLabelTop));
    label->Set_labelunit(IntToText(m_LabelUnit));
    label->Set_defaultdpi(IntToText(m_iDefaultDpi));
    label->Set_printtype(IntToText(m_PrintType));
    label->Set_printmode(IntToText(m_PrintMode));
    label->Set_labelmaterial(IntToText(m_LabelMaterial));
    // The attribute spelling "darknes" is what LoadFromXml asks for; changing it on one side would
    // lose the value.
    label->Set_darknes(IntToText(m_iDarkness));
    label->Set_printspeed(IntToText(m_PrintSpeed));
    label->Set_slewspeed(IntToText(m_SlewSpeed));
    label->Set_backfeedspeed(IntToText(m_BackfeedSpeed));
    label->Set_multilabels(IntToText(m_iMultiLabels));
    label->Set_emptylabels(IntToText(m_iEmptyLabels));
    label->Set_numcopies(IntToText(m_iNumCopies));
    label->Set_xoffset(DoubleToText(m_dXOffset));
    label->Set_orientation(IntToText(m_Orientation));
    label->Set_horizmirror(BoolToText(m_bHorizMirror));
    label->Set_cutterpause(BoolToText(m_bCutterPause));
    label->Set_cuttercount(IntToText(m_iCutterCount));
    label->Set_showborder(BoolToText(m_bShowBorder));
    label->Set_borderwidthmm(DoubleToText(m_dBorderWidthMm));
    label->Set_borderradiusmm(DoubleToText(m_dBorderRadiusMm));
    label->Set_showtextborder(BoolToText(m_bShowTextBorder));
    // Free texts are escaped here and unescaped in LoadFromXml; a new text member needs both.
    label->Set_folie(EscapeText(m_sFolie));
    label->Set_laminat(EscapeText(m_sLaminat));
    label->Set_farbband(EscapeText(m_sFarbband));
    label->Set_stanze(EscapeText(m_sStanze));
    label->Set_bemerkung(EscapeText(m_sBemerkung));
    label->Set_standarddrucker(EscapeText(m_sStandardDrucker));
    // Each caption flag is followed by its caption; a caption whose flag is off is
    // written empty.
    using FlagSetter = void (TXMLlabelType::*)(const QString&);
    // Entry i of both tables belongs to m_bLabelSpecInfo[i] and m_sLabelSpecInfoData[i];
    // LoadFromXml lists the names in the same order.
    static constexpr FlagSetter flagSetters[5] = {&TXMLlabelType::Set_labelspecinfo1, &TXMLlabelType::Set_labelspecinfo2,
                                                  &TXMLlabelType::Set_labelspecinfo3, &TXMLlabelType::Set_labelspecinfo4,
                                                  &TXMLlabelType::Set_labelspecinfo5};
    static constexpr FlagSetter dataSetters[5] = {
        &TXMLlabelType::Set_labelspecinfo1data, &TXMLlabelType::Set_labelspecinfo2data,
        &TXMLlabelType::Set_labelspecinfo3data, &TXMLlabelType::Set_labelspecinfo4data,
        &TXMLlabelType::Set_labelspecinfo5data};
    for (int i = 0; i < 5; ++i) {
        ((*label).*flagSetters[i])(BoolToText(m_bLabelSpecInfo[i]));
        ((*label).*dataSetters[i])(m_bLabelSpecInfo[i] ? EscapeText(m_sLabelSpecInfoData[i]) : QString());
    }
    label->Set_numlabels_field(EscapeText(m_sNumLabelsField));
    label->Set_copylabels_field(EscapeText(m_sCopyLabelsField));
    label->Set_blanklabels_field(EscapeText(m_sBlankLabelsField));
}

// Each further label adds its own extent plus the offset. Width 40, left 2 and three labels with
// offset 3 give 42 + 2 * 43 = 128 mm. Counts of 0 and 1 both mean one label.
double LabelPrintWidthMm(double width, double height, double left, int multiLabels, double xOffset,
                         std::uint8_t orientation)
{
    const double across = (orientation == 2 || orientation == 4) ? height : width;
    double printWidth = left + across;
    if (multiLabels > 1)
        printWidth += (multiLabels - 1) * (xOffset + across);
    return printWidth;
}

// 0 stands for a printer without a known width; WriteZpl then leaves the print width uncapped.
int PrinterWidthDots(const TZwPrinter& printer)
{
    return printer.GetWidth() > 0 ? MmToDots(printer.GetWidth(), printer.GetDpi()) : 0;
}

// The caller owns the returned page. One that fails to load is deleted here and gives null, so
// half-loaded values do not get out.
TGraphLabel* TGraphLabel::CreateFromXml(IXMLNode label, TLabelContext* owner)
{
    auto* page = new TGraphLabel(owner);
    page->SetType(TGraphAtomType::eActLabel);
    if (!page->LoadFromXml(label)) {
        delete page;
        return nullptr;
    }
    return page;
}

// Members are filled one after another without rollback, so after an exception the page can hold a
// mix of old and new values; CreateFromXml discards such a page. A missing attribute does not keep
// the constructor's default, since each assignment runs regardless.
bool TGraphLabel::LoadFromXml(IXMLNode label)
{
    try {
        if (!label || !label->IsAttached())
            return false;
        const pugi::xml_node node = label->Node();
        auto text = [&node](const char* name) { return ReadXmlAttribute(node, QString::fromLatin1(name)); };
        // Lengths beyond what the page dialog accepts are moved into its ranges. The
        // label top only has to be a number of the page's scale: its printer command is
        // held within the printer's range when it is written.
        auto length = [&](const char* name, TValueRange range) { return LoadedInRange(text(name), name, range); };
        auto integer = [&text](const char* name) { return TextToInt(text(name)); };
        // A byte keeps the low 8 bits.
        auto byte = [&text](const char* name) { return std::uint8_t(TextToInt(text(name))); };
        auto flag = [&text](const char* name) { return TextToBool(text(name), false); };
        auto escaped = [&text](const char* name) { return UnescapeText(text(name)); };

        m_dWidth = length("width", kPageLengthRange);
        m_dHeight = length("height", kPageLengthRange);
        m_dLeft = length("left", kPageLengthRange);
        m_dSpace = length("space", kPageLengthRange);
        m_dLabelTop = length("labeltop", TValueRange{-kMaxPageLengthMm, kMaxPageLengthMm});
        m_LabelUnit = byte("labelunit");
        m_iDefaultDpi = integer("defaultdpi");
        m_PrintType = byte("printtype");
        m_PrintMode = byte("printmode");
        m_LabelMaterial = byte("labelmaterial");
        m_iDarkness = integer("darknes");
        m_PrintSpeed = byte("printspeed");
        m_SlewSpeed = byte("slewspeed");
        m_BackfeedSpeed = byte("backfeedspeed");
        // A file without the attribute holds 0, which prints as 1; no more than the
        // dialog offers (the print line is held to the printer's width when printed).
        m_iMultiLabels = int(LoadedInRange(double(integer("multilabels")), "multilabels",
                                           TValueRange{0.0, double(kMaxLabelsAcross)}));
        m_iEmptyLabels = integer("emptylabels");
        m_iNumCopies = integer("numcopies");
        m_dXOffset = length("xoffset", kPageLengthRange);
        m_Orientation = byte("orientation");
        m_bHorizMirror = flag("horizmirror");
        m_bCutterPause = flag("cutterpause");
        m_iCutterCount = integer("cuttercount");
        m_bShowBorder = flag("showborder");
        m_dBorderWidthMm = length("borderwidthmm", kBorderRange);
        m_dBorderRadiusMm = length("borderradiusmm", kBorderRange);
        // The other flags fall back to false; this one falls back to true.
        m_bShowTextBorder = TextToBool(text("showtextborder"), true);
        m_sFolie = escaped("folie");
        m_sLaminat = escaped("laminat");
        m_sFarbband = escaped("farbband");
        m_sStanze = escaped("stanze");
        m_sBemerkung = escaped("bemerkung");
        m_sStandardDrucker = escaped("standarddrucker");
        static const char* const flags[5] = {"labelspecinfo1", "labelspecinfo2", "labelspecinfo3", "labelspecinfo4",
                                             "labelspecinfo5"};
        static const char* const captions[5] = {"labelspecinfo1data", "labelspecinfo2data", "labelspecinfo3data",
                                                "labelspecinfo4data", "labelspecinfo5data"};
        for (int i = 0; i < 5; ++i) {
            m_bLabelSpecInfo[i] = flag(flags[i]);
            // Mirrors SaveToXml: a caption whose flag is off is dropped, even if the file holds a
            // text for it.
            m_sLabelSpecInfoData[i] = m_bLabelSpecInfo[i] ? escaped(captions[i]) : QString();
        }
        m_sNumLabelsField = escaped("numlabels_field");
        m_sCopyLabelsField = escaped("copylabels_field");
        m_sBlankLabelsField = escaped("blanklabels_field");
        return true;
    } catch (...) {
        // An exception that escaped would skip the delete in CreateFromXml and leak the page, so
        // it becomes a plain false.
        return false;
    }
}

// Only settings of the print run are copied. Sizes, label top and border are not among them;
// WriteZpl takes those from the page or its document. A new print setting has to be added here as
// well as in SaveToXml and LoadFromXml.
void TGraphLabel::FillPrintJobDescription(TPrintJobDescription& description) const
{
    description.SetPrintType(GetPrintType());
    description.SetPrintMode(GetPrintMode());
    description.SetLabelMaterial(GetLabelMaterial());
    description.SetDarkness(GetDarkness());
    description.SetPrintSpeed(GetPrintSpeed());
    description.SetSlewSpeed(GetSlewSpeed());
    description.SetBackfeedSpeed(GetBackfeedSpeed());
    description.SetMultiLabels(GetMultiLabels());
    description.SetEmptyLabels(GetEmptyLabels());
    description.SetOrientation(GetOrientation());
    description.SetHorizMirror(GetHorizMirror());
    description.SetCutterPause(GetCutterPause());
    description.SetCutterCount(GetCutterCount());
    description.SetNumCopies(GetNumCopies());
}
