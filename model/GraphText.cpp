#include "model/GraphText.h"

#include "data/ParseNode.h"
#include "model/ObjectDialogs.h"
#include "model/LabelContext.h"
#include "labelfile/ObjectXml.h"
#include "model/DrawHelpers.h"
#include "core/TranslatedText.h"
#include "core/FontStyles.h"
#include "core/XmlAttribute.h"
#include "model/TextMeasure.h"
#include "model/TextSizeInfoHelper.h"
#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZebraGraphic.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// Database fields show in fuchsia.
constexpr TColor kDatabaseTextColor = RGB(255, 0, 255);

// The field orientation letter of a printer-font text for the job's orientation.
QChar FieldOrientationLetter(std::uint8_t orientation, bool jobTurned)
{
    static const char notTurned[] = {'N', 'R', 'I', 'B'};
    static const char turned[] = {'B', 'N', 'R', 'I'};
    if (orientation < 1 || orientation > 4)
        return QLatin1Char('N');
    return QLatin1Char(jobTurned ? turned[orientation - 1] : notTurned[orientation - 1]);
}

// A printer-font kit: how to ask the printer for it, under which identifier it is
// assigned, its name in messages and the code page of its field data.
struct TKitInfo {
    bool installed = false;
    QChar id;
    QString name;
    int codePage = 0;
};

bool LookUpKit(TZebraFontType font, const TZwPrinter& printer, TKitInfo& kit)
{
    switch (font) {
    case zfTriumvirate: printer.GetFontIdTRIN(kit.id); break;
    case zfTriumvirateItalic: printer.GetFontIdTRII(kit.id); break;
    case zfTriumvirateBold: printer.GetFontIdTRIB(kit.id); break;
    case zfTriumvirateBoldItalic: printer.GetFontIdTRIJ(kit.id); break;
    case zfUnivers: printer.GetFontIdUNIN(kit.id); break;
    case zfUniversItalic: printer.GetFontIdUNII(kit.id); break;
    case zfUniversBold: printer.GetFontIdUNIB(kit.id); break;
    case zfUniversBoldItalic: printer.GetFontIdUNIJ(kit.id); break;
    case zfCyrillicUN: printer.GetFontIdCYRI_UN(kit.id); break;
    case zfCyrillicCGT: printer.GetFontIdCYRI_CGT(kit.id); break;
    default: return false;
    }
    if (font <= zfTriumvirateBoldItalic) {
        printer.GetTriumvirateInstalled(kit.installed);
        kit.name = QStringLiteral("Triumvirate");
        kit.codePage = 1;
    } else if (font <= zfUniversBoldItalic) {
        printer.GetUniversInstalled(kit.installed);
        kit.name = QStringLiteral("Univers");
        kit.codePage = 1;
    } else {
        printer.GetCyrillicInstalled(kit.installed);
        kit.name = font == zfCyrillicUN ? QStringLiteral("Univers (Cyrillic)") : QStringLiteral("Times (Cyrillic)");
        kit.codePage = 2;
    }
    return true;
}

// The cell of a bitmap font at the magnification that the rounding gives for mm in the
// dimension, taken both ways.
void BitmapFontCell(const QString& fontName, double mm, int dimension, int rounding, double& height, double& width)
{
    const TZebraFontType font = ZebraFontNameToType(fontName);
    const int code = CurrentDpiCode();
    const int m = CalcZebraFontMagnification(font, code, mm, dimension, rounding);
    double gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(font, code, m, m, height, width, gap, baseline);
}

// The corner of the box where the first character of a text of the orientation starts.
void BoxTextOrigin(std::uint8_t orientation, double left, double top, double width, double height, double& x,
                   double& y)
{
    switch (orientation) {
    case 1: x = left; y = top; break;
    case 2: x = left + width; y = top; break;
    case 3: x = left + width; y = top + height; break;
    case 4: x = left; y = top + height; break;
    default: x = 0.0; y = 0.0; break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction and copying

TGraphText::TGraphText(TLabelContext* owner) : TGraphAtom(owner) { SetType(TGraphAtomType::eText); }

TGraphText::TGraphText(const TGraphText& other) : TGraphAtom(other), TDataField() { *this = other; }

TGraphText& TGraphText::operator=(const TGraphText& other)
{
    if (&other == this)
        return *this;
    TGraphAtom::operator=(other);
    TDataField::operator=(other);  // deep-copies the formula tree
    m_sFontName = other.m_sFontName;
    m_ColumnCache = other.m_ColumnCache;
    m_dFontSize = other.m_dFontSize;
    m_dFontSizeX = other.m_dFontSizeX;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
    m_Align = other.m_Align;
    m_Orientation = other.m_Orientation;
    m_bFixedXY = other.m_bFixedXY;
    m_bEditing = other.m_bEditing;
    return *this;
}

TGraphText::~TGraphText() = default;

TGraphAtom* TGraphText::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

QString TGraphText::GetColumnCache(int column) const
{
    const auto it = m_ColumnCache.find(column);
    return it == m_ColumnCache.end() ? QString() : it->second;
}

// ---------------------------------------------------------------------------------
// Geometry

void TGraphText::GetTextOrigin(double& x, double& y) const
{
    BoxTextOrigin(m_Orientation, GetXPos(), GetYPos(), GetWidth(), GetHeight(), x, y);
}

void TGraphText::GetTrackingTextOrigin(double& x, double& y) const
{
    // The tracking position with the committed size.
    BoxTextOrigin(m_Orientation, GetTrackingXPos(), GetTrackingYPos(), GetWidth(), GetHeight(), x, y);
}

void TGraphText::SetTextOrigin(double x, double y)
{
    switch (m_Orientation) {
    case 1: SetXPos(x); SetYPos(y); break;
    case 2: SetXPos(x - GetWidth()); SetYPos(y); break;
    case 3: SetXPos(x - GetWidth()); SetYPos(y - GetHeight()); break;
    case 4: SetXPos(x); SetYPos(y - GetHeight()); break;
    default: break;
    }
}

void TGraphText::GetTextExtent(double& along, double& across) const
{
    switch (m_Orientation) {
    case 1:
    case 3: along = GetWidth(); across = GetHeight(); break;
    case 2:
    case 4: along = GetHeight(); across = GetWidth(); break;
    default: along = 0.0; across = 0.0; break;
    }
}

void TGraphText::SetTextExtent(double along, double across)
{
    double ox = 0.0, oy = 0.0;
    GetTextOrigin(ox, oy);
    switch (m_Orientation) {
    case 1:
    case 3: SetWidth(along); SetHeight(across); break;
    case 2:
    case 4: SetWidth(across); SetHeight(along); break;
    default: return;
    }
    SetTextOrigin(ox, oy);
}

void TGraphText::SetOrientation(std::uint8_t orientation)
{
    const bool wasValid = m_Orientation >= 1 && m_Orientation <= 4;
    double along = 0.0, across = 0.0;
    GetTextExtent(along, across);
    m_Orientation = orientation;
    if (!wasValid || orientation < 1 || orientation > 4)
        return;
    // The top-left corner stays; the extent along the text turns with it.
    const double x = GetXPos();
    const double y = GetYPos();
    if (orientation == 1 || orientation == 3) {
        SetWidth(along);
        SetHeight(across);
    } else {
        SetWidth(across);
        SetHeight(along);
    }
    SetXPos(x);
    SetYPos(y);
}

// ---------------------------------------------------------------------------------
// Fitting the box to the text

void TGraphText::FitToText(const QString& text, bool shift)
{
    double ox = 0.0, oy = 0.0;
    GetTextOrigin(ox, oy);
    const double W = GetWidth();
    const double H = GetHeight();

    QString shown;
    switch (GetDataFieldTyp()) {
    case dftSerienummer:
        shown = ApplyCounterMask(GetMask(), text, GetSupressNull());
        SetSerialNumberStart(text);
        break;
    case dftFormel:
        shown = ParseNode().GetResult();
        break;
    case dftDatenbank:
        shown = GetText();
        break;
    default:
        shown = text;
        break;
    }

    // The lines are split once, and a line that comes again is not measured again: a
    // text of many lines costs time in proportion to its length.
    const QStringList lines = GetTextLines(shown);
    const int n = int(lines.size());
    double A = 0.0;
    double h = 0.0;
    QHash<QString, std::pair<double, double>> measured;
    for (const QString& line : lines) {
        auto it = measured.constFind(line);
        if (it == measured.constEnd()) {
            double w = 0.0;
            MeasureText(line, w, h);
            it = measured.insert(line, {w, h});
        }
        A = std::max(A, it->first);
        h = it->second;
    }
    const double T = (n - 1) * h * (double(GetLineSpacing()) - 100) * 0.01 + n * h;

    // Along the text the aligned end stays (start, end or middle); across it the edge
    // on the origin's side stays.
    const double alongShift = m_Align == kTextAlignCenter ? A / 2 : A;
    double x = GetXPos();
    double y = GetYPos();
    switch (m_Orientation) {
    case 1:
        if (m_Align == kTextAlignRight)
            x = x + W - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            x = x + W / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetXPos(x);
        SetWidth(A);
        SetHeight(T);
        break;
    case 2:
        if (m_Align == kTextAlignRight)
            y = y + H - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            y = y + H / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetYPos(y);
        SetXPos(ox - T + (shift ? T : 0.0));
        SetHeight(A);
        SetWidth(T);
        break;
    case 3:
        if (m_Align == kTextAlignLeft)
            x = ox - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            x = x + W / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetXPos(x);
        SetYPos(oy - T + (shift ? T : 0.0));
        SetWidth(A);
        SetHeight(T);
        break;
    case 4:
        if (m_Align == kTextAlignLeft)
            y = oy - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            y = y + H / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetYPos(y);
        SetHeight(A);
        SetWidth(T);
        break;
    default:
        break;
    }
}

QString TGraphText::CurrentContent() const
{
    switch (GetDataFieldTyp()) {
    case dftSerienummer: return GetSerialNumberStart();
    case dftDatenbank: return GetText();
    default: return GetData();
    }
}

void TGraphText::SetData(const QString& text)
{
    // A database field shows its stored value: store it first, or the box would fit
    // the value it replaces.
    if (IsDatabaseField())
        SetDatabaseValue(text);
    FitToText(text, false);
    switch (GetDataFieldTyp()) {
    case dftSerienummer: SetSerialNumberStart(text); break;
    case dftDatenbank: break;
    default: TDataField::SetData(text); break;
    }
}

void TGraphText::SetMask(const QString& mask)
{
    if (!IsSerialNumberField())
        return;
    TDataField::SetMask(mask);
    FitToText(GetSerialNumberStart(), false);
}

void TGraphText::FitToData() { FitToText(CurrentContent(), false); }

void TGraphText::UpdateCalculatedText()
{
    if (IsFormulaField())
        FitToText(ParseNode().GetResult(), false);
}

bool TGraphText::IsBitmapFont() const
{
    return IsZebraFontName(m_sFontName) && IsZebraBitmapFontDefined(ZebraFontNameToType(m_sFontName));
}

void TGraphText::SetFontSize(double mm)
{
    m_dFontSize = mm;
    m_dFontSizeX = mm;
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, mm, zdHeight, zrNearest, m_dFontSize, m_dFontSizeX);
    SetData(CurrentContent());
}

void TGraphText::SetFontSizeX(double mm)
{
    m_dFontSizeX = mm;
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, mm, zdWidth, zrNearest, m_dFontSize, m_dFontSizeX);
    SetData(CurrentContent());
}

void TGraphText::SetFontName(const QString& name)
{
    m_sFontName = name;
    SetData(CurrentContent());
}

void TGraphText::SetFontStyle(int styleIndex)
{
    GetFontStyleFlags(styleIndex, m_bBold, m_bItalic);
    SetData(CurrentContent());
}

// ---------------------------------------------------------------------------------
// Resizing by dragging

double TGraphText::LineFactor() const
{
    const int n = CountTextLines(GetText());
    return (n - 1) * (double(GetLineSpacing()) - 100) * 0.01 + n;
}

double TGraphText::SnapAcross(double mm) const
{
    if (!IsBitmapFont())
        return std::max(mm, 1.0);
    // Whole magnifications of the printer font, rounding down.
    const double k = LineFactor();
    double height = 0.0, width = 0.0;
    BitmapFontCell(m_sFontName, mm / k, zdHeight, zrDown, height, width);
    return height * k;
}

void TGraphText::SetTrackingWidth(double mm)
{
    TGraphAtom::SetTrackingWidth(mm);
    if (m_Orientation == 2 || m_Orientation == 4)
        TGraphAtom::SetTrackingWidth(SnapAcross(mm));
}

void TGraphText::SetTrackingHeight(double mm)
{
    TGraphAtom::SetTrackingHeight(mm);
    if (m_Orientation == 1 || m_Orientation == 3)
        TGraphAtom::SetTrackingHeight(SnapAcross(mm));
}

void TGraphText::AdjustToSize(std::uint8_t kind)
{
    if (kind != 3)
        return;
    const double k = LineFactor();
    const double across = (m_Orientation == 1 || m_Orientation == 3) ? GetTrackingHeight() : GetTrackingWidth();
    double height = across / k;
    double width = height;
    if (!m_bFixedXY && m_dFontSize > 0.0)
        width = height * m_dFontSizeX / m_dFontSize;
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, height, zdHeight, zrNearest, height, width);
    m_dFontSize = height;
    m_dFontSizeX = width;
}

// ---------------------------------------------------------------------------------
// Design view

void TGraphText::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    TV_ASSERT(bitmap, "bitmap");
    TLabelContext* document = GetEtikette();
    const TRect inner = PixelBox(GetBox(false), scrollX, scrollY, zoom);
    const int x0 = inner.left, y0 = inner.top, x1 = inner.right, y1 = inner.bottom;
    const TRect outer(x0 - 2, y0 - 2, x1 + 2, y1 + 2);
    const bool quickInput = document && document->GetQuickInputObject() == this;
    const bool editedHere = m_bEditing && !quickInput;
    const bool showFrames = (document && document->GetShowTextBorder()) || m_bEditing;
    TCanvas* canvas = bitmap->Canvas();

    if (mode == 0 || mode == 2) {
        ResetCanvas(canvas);
        canvas->Pen.Color = editedHere ? clBlue : clSilver;
        canvas->Brush.Style = bsClear;
        if (showFrames)
            canvas->Rectangle(outer);
        UniteRect(dirty, outer);

        QString screen;
        bool bold = false, italic = false;
        TZebraFontType font = zfNoPrinterFont;
        GetScreenFont(m_sFontName, screen, bold, italic, font);
        if (font == zfNoPrinterFont) {
            bold = m_bBold;
            italic = m_bItalic;
        }
        const int v = MmToDesignPixels(m_dFontSize, zoom, 0);
        const int u = MmToDesignPixels(m_dFontSizeX, zoom, 0);
        TPoint P, Q;
        int axisLength = 0;
        GetTextAxis(inner, P, Q, axisLength);

        const TColor base = GetPrintable() ? clBlack : clGreen;
        canvas->Font.Name = screen;
        canvas->Font.Height = v;
        canvas->Font.Style = MakeFontStyles(bold, italic);
        canvas->Pen.Color = base;
        canvas->Brush.Color = clWhite;
        canvas->Brush.Style = bsSolid;
        TBitmap work;
        work.Canvas()->Font = canvas->Font;

        if (v > 0) {
            const QString text = GetText();
            if (IsSerialNumberField()) {
                // Counting positions in blue, the mask's fixed characters in the base colour.
                const QString mask = GetMask();
                TV_ASSERT(mask.size() == text.size(), "cMask.Length() == cLine.Length()");
                const QString line = GetTextLine(text, 1);
                TBitmap second;
                second.Canvas()->Font = canvas->Font;
                work.Canvas()->Font.Color = base;
                second.Canvas()->Font.Color = clBlue;
                std::vector<TRect> cells, cells2;
                TRect D, D2;
                const qint64 budget = DesignLineBudget(*bitmap);
                RenderLine(&work, 1, line, m_sFontName, screen, font, v, u, zoom, P, Q, D, &cells, false, false,
                           budget);
                RenderLine(&second, 1, line, m_sFontName, screen, font, v, u, zoom, P, Q, D2, &cells2, false,
                           false, budget);
                for (TBitmap* b : {&work, &second}) {
                    TCanvas* c = b->Canvas();
                    c->Pen.Color = clWhite;
                    c->Pen.Style = psSolid;
                    c->Brush.Color = clWhite;
                    c->Brush.Style = bsSolid;
                }
                for (std::size_t i = 0; i < cells.size() && i < std::size_t(mask.size()); ++i) {
                    if (mask[qsizetype(i)] == QLatin1Char('#'))
                        work.Canvas()->FillRect(cells[i]);
                    else
                        second.Canvas()->FillRect(cells[i]);
                }
                canvas->CopyMode = SRCAND;
                if (!work.Empty())
                    canvas->StretchDraw(D, &work);
                if (!second.Empty())
                    canvas->StretchDraw(D, &second);
            } else {
                TColor color = clBlack;
                if (!IsValid())
                    color = clRed;
                else if (!GetPrintable())
                    color = clGreen;
                else if (IsDatabaseField())
                    color = kDatabaseTextColor;
                work.Canvas()->Font.Color = color;
                const QStringList lines = GetTextLines(text);
                // Lines lie one line step apart across the text; a line whose band
                // cannot reach the bitmap is not rendered, so a text of many lines costs
                // no more than the lines in view. The band's height does not depend on
                // the line's characters: it is measured once on an empty line.
                TSize raw, band;
                MeasureOnCanvas(work.Canvas(), m_sFontName, screen, QString(), v, u, true, zoom, raw, band);
                const bool acrossX = m_Orientation == 2 || m_Orientation == 4;
                // Orientations 1 and 4 stack the lines towards larger coordinates, 2 and 3
                // towards smaller ones.
                const long long sign = (m_Orientation == 1 || m_Orientation == 4) ? 1 : -1;
                const long long origin = acrossX ? P.x : P.y;
                const long long limit = acrossX ? bitmap->Width() : bitmap->Height();
                // Outside the four orientations a line has no place and shows nothing.
                const int shown = (m_Orientation >= 1 && m_Orientation <= 4) ? int(lines.size()) : 0;
                for (int i = 1; i <= shown; ++i) {
                    constexpr __int128 kFar = (__int128)1 << 40;
                    const long long step = (long long)std::clamp(
                        __int128(i - 1) * band.cy * GetLineSpacing() / 100, -kFar, kFar);
                    // One pixel of line height either way moves a band by (i - 1) x
                    // spacing / 100: that much slack and two pixels more.
                    const long long slack = 2 + std::llabs((long long)(i - 1) * GetLineSpacing() / 100);
                    const long long near = origin + sign * step;
                    const long long far = near + sign * band.cy;
                    if (std::max(near, far) + slack < 0 || std::min(near, far) - slack > limit)
                        continue;
                    TRect D;
                    RenderLine(&work, i, lines[i - 1], m_sFontName, screen, font, v, u, zoom, P, Q, D, nullptr,
                               false, false, DesignLineBudget(*bitmap));
                    canvas->CopyMode = SRCAND;
                    if (!work.Empty() && D.Width() > 0 && D.Height() > 0)
                        canvas->StretchDraw(D, &work);
                }
            }
            canvas->CopyMode = SRCCOPY;
        }

        if (IsInSelection() && !m_bEditing)
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);

        if (showFrames) {
            ResetCanvas(canvas);
            canvas->Brush.Style = bsClear;
            const TColor color = editedHere ? clBlue : clSilver;
            std::uint8_t align = m_Align;
            if (IsSerialNumberField())
                align = kTextAlignLeft;
            else if ((IsDatabaseField() ? GetText() : GetData()).isEmpty())
                align = kTextAlignCenter;
            const int L = outer.left, T = outer.top, R = outer.right, B = outer.bottom;
            const int mx = L + (R - L) / 2;
            const int my = T + (B - T) / 2;
            // Pairs of triangles pointing at each other: down and up, or left and right.
            auto downUp = [&](int x) {
                DrawTriangleMarker(bitmap, x, T + 4, color, pmCopy, 4, 5);
                DrawTriangleMarker(bitmap, x, B - 5, color, pmCopy, 0, 5);
            };
            auto leftRight = [&](int y) {
                DrawTriangleMarker(bitmap, R - 5, y, color, pmCopy, 6, 5);
                DrawTriangleMarker(bitmap, L + 5, y, color, pmCopy, 2, 5);
            };
            const bool left = align == kTextAlignLeft;
            const bool right = align == kTextAlignRight;
            const bool centre = align == kTextAlignCenter;
            switch (m_Orientation) {
            case 1:
                if (left) downUp(L + 5);
                else if (right) downUp(R - 6);
                else if (centre) downUp(mx);
                break;
            case 2:
                if (left) leftRight(T + 5);
                else if (right) leftRight(B - 5);
                else if (centre) leftRight(my);
                break;
            case 3:
                if (left) downUp(R - 6);
                else if (right) downUp(L + 5);
                else if (centre) downUp(mx);
                break;
            case 4:
                if (left) leftRight(B - 5);
                else if (right) leftRight(T + 5);
                else if (centre) leftRight(my);
                break;
            default:
                break;
            }
        }

        if (quickInput) {
            ResetCanvas(canvas);
            canvas->Pen.Color = clBlue;
            canvas->Pen.Width = 2;
            canvas->Brush.Style = bsClear;
            canvas->Rectangle(x0 - 4, y0 - 4, x1 + 5, y1 + 5);
            // The two-pixel pen reaches one pixel outside the rectangle.
            UniteRect(dirty, TRect(x0 - 5, y0 - 5, x1 + 6, y1 + 6));
        }
    }

    if ((mode == 1 || mode == 2) && !quickInput && IsMouseOver() && !m_bEditing) {
        SetMouseOverFramePen(canvas);
        const TRect frame(x0 - 4, y0 - 4, x1 + 4, y1 + 4);
        canvas->Rectangle(frame);
        UniteRect(dirty, frame);
    }
}

void TGraphText::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    if (!canvas)
        return;
    const TRect box = PixelBox(GetBox(true), scrollX, scrollY, zoom);
    const TRect frame(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
    canvas->Rectangle(frame);
    UniteRect(dirty, frame);
}

void TGraphText::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphText::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

// ---------------------------------------------------------------------------------
// Dialog, properties bar, formula tree, print-job entries

bool TGraphText::OffersPropertiesDialog() const { return true; }

bool TGraphText::ShowPropertiesDialog() { return ShowTextDialog(this, -1) == mrOk; }

bool TGraphText::ShowPropertiesDialogPage(int page) { return ShowTextDialog(this, page) == mrOk; }

TParseNode* TGraphText::GetParseNode() { return &ParseNode(); }

bool TGraphText::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                              QString& value1, QString& value2, QString& value3, QString& value4,
                              bool tracking) const
{
    double x = 0.0, y = 0.0;
    if (tracking)
        GetTrackingTextOrigin(x, y);
    else
        GetTextOrigin(x, y);
    caption1 = GetTranslatedText("IDT_POSITION");
    value1 = MmPairText(x, y);
    caption2 = GetTranslatedText("IDT_SCHRIFTART");
    value2 = ZebraFontDisplayName(m_sFontName);
    caption3 = GetTranslatedText("IDT_GROESSE");
    value3 = MmText(m_dFontSize);
    caption4 = GetTranslatedText("IDT_TEXT");
    const QString text = GetText();
    value4 = CountTextLines(text) > 1 ? GetTextLine(text, 1) : text;
    return true;
}

void TGraphText::AddSerialNrInfo(TPrintJob* job)
{
    if (job && IsSerialNumberField())
        job->AddSerialNrInfo(TSerialNrInfo(GetName(), GetSerialNumberStart(), GetSerialNumberInc()));
}

void TGraphText::AddUserInputInfo(TPrintJob* job)
{
    if (job && IsUserInputField())
        job->AddUserInputInfo(TUserInputInfo(GetName(), GetData()));
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphText::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphtextType text = AddOwnElement<TXMLgraphtextType>(object, "graphtext");
    if (!text)
        return;
    text->Set_font(m_sFontName);
    text->Set_fontsize(DoubleToText(m_dFontSize));
    text->Set_fontsizex(DoubleToText(m_dFontSizeX));
    text->Set_fixedxy(BoolToText(m_bFixedXY));
    text->Set_align(IntToText(m_Align));
    text->Set_orientation(IntToText(m_Orientation));
    text->Set_bold(BoolToText(m_bBold));
    text->Set_italic(BoolToText(m_bItalic));
    SaveToTextXml(text);
}

bool TGraphText::LoadOwnXml(IXMLNode object, const QString& fileVersion)
{
    try {
        const pugi::xml_node textNode = GetOwnElement(object, "graphtext");
        if (!textNode)
            return false;
        auto attr = [&textNode](const char* name) { return ReadXmlAttribute(textNode, QString::fromLatin1(name)); };
        m_sFontName = attr("font");
        m_dFontSize = TextToDouble(attr("fontsize"));
        m_dFontSizeX = TextToDouble(attr("fontsizex"));
        m_bFixedXY = TextToBool(attr("fixedxy"), false);
        m_Align = std::uint8_t(TextToInt(attr("align")));
        m_Orientation = std::uint8_t(TextToInt(attr("orientation")));
        m_bBold = TextToBool(attr("bold"), false);
        m_bItalic = TextToBool(attr("italic"), false);

        if (!TDataField::LoadFromXml(object->OwnerDocument()->NodeFor(textNode)))
            return false;

        // Older files measured scalable printer fonts with a smaller line pitch.
        if (QString::compare(fileVersion, QLatin1String("1.4")) < 0 && IsZebraFontName(m_sFontName) &&
            !IsZebraBitmapFontDefined(ZebraFontNameToType(m_sFontName)))
            SetLineSpacing(int(std::clamp(GetLineSpacing() * 1.195, double(INT_MIN), double(INT_MAX))));

        if (IsFormulaField()) {
            ParseNode().SetFormula(GetData());
            QString error;
            if (!ParseNode().Parse(error) && GetEtikette())
                GetEtikette()->ReportFormulaError(GetName(), error);
        }
        FitToData();
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphText::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    QString trace = GetName();
    if (!GetPrintable()) {
        trace += QStringLiteral("/NotPrintable");
    } else {
        TV_ASSERT(job, "pPrintJob");
        TV_ASSERT(printer, "pPrinter");
        if (IsZebraFontName(m_sFontName))
            WritePrinterFontZpl(job, printer, column, trace);
        else
            WriteScreenFontZpl(job, printer, column, trace);
    }
    WriteTrace(6, QStringLiteral("I"), QStringLiteral("PrintSelf"), trace);
}

void TGraphText::WritePrinterFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace)
{
    trace += QStringLiteral("/IsZebra");
    const TZebraFontType font = ZebraFontNameToType(m_sFontName);
    if (font == zfNoPrinterFont) {
        // Sending the placeholder's letter would pick whatever font the printer has
        // under it: refuse the job instead.
        job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError,
                                         FormatTranslatedText(QStringLiteral("IDT_UNKNOWNPRINTERFONT"),
                                                              {GetName(), m_sFontName})));
        trace += QStringLiteral("/UnknownFont");
        return;
    }
    const std::uint8_t jobOrientation = job->GetOrientation();
    const bool turned = jobOrientation == 2 || jobOrientation == 4;
    const int dpi = printer->GetDpi();
    const int code = printer->GetDpiCode();

    const QString code10 = m_sFontName.mid(10, m_sFontName.size() - 11);
    QChar letter = code10.isEmpty() ? QLatin1Char(' ') : code10[0];

    const bool bitmapFont = IsZebraBitmapFontDefined(font);
    int mh = 0, mw = 0, hd = 0, wd = 0;
    double shift = 0.0;
    if (bitmapFont) {
        mh = CalcZebraFontMagnification(font, code, m_dFontSize, zdHeight, zrNearest);
        mw = CalcZebraFontMagnification(font, code, m_dFontSizeX, zdWidth, zrNearest);
        hd = GetZebraFontHeightDots(font, code, mh);
        wd = GetZebraFontWidthDots(font, code, mw);
    } else {
        hd = MmToDots(m_dFontSize * 0.82, dpi);
        wd = MmToDots(m_dFontSizeX * 0.82, dpi);
        shift = m_dFontSize * 0.18;
        job->RequestFontCache(hd, wd);
    }

    int codePage = 0;
    TKitInfo kit;
    if (LookUpKit(font, *printer, kit)) {
        letter = kit.id;
        codePage = kit.codePage;
        if (!job->GetDescription().IsPrintToFile() && !kit.installed) {
            QString message = FormatTranslatedText(QStringLiteral("IDT_MISSINGFONTS1"), {kit.name});
            if (!printer->IsBidirectional())
                message += QLatin1Char('\n') + GetTranslatedText("IDT_MISSINGFONTS2");
            job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError, message));
            trace += QStringLiteral("/FontNotInstalled");
            return;
        }
    }

    QString command = QStringLiteral("^CF") + letter + QString::asprintf(",%d,%d", hd, wd) + GetZplFieldReverse();

    const double x = GetXPos(), y = GetYPos(), w = GetWidth(), h = GetHeight();
    const QStringList lines = GetTextLines(GetText());
    const int n = int(lines.size());
    for (int i = 1; i <= n; ++i) {
        QString line = lines[i - 1];
        double lh = 0.0, L = 0.0;
        if (bitmapFont) {
            if (font == zfFontH)
                line = line.toUpper();
            double cw = 0.0, gap = 0.0, baseline = 0.0;
            GetZebraFontMetrics(font, code, mh, mw, lh, cw, gap, baseline);
            const int k = int(line.size());
            L = k * cw + k * gap;
        } else {
            const TSize p = MeasurePrinterFont(line, font, code, hd / 0.82, wd / 0.82, false, 1.0);
            lh = ConvertDotsToMm(p.cy, dpi);
            L = ConvertDotsToMm(p.cx, dpi);
        }
        const double B = (m_Orientation == 2 || m_Orientation == 4) ? h : w;
        double A = 0.0;
        if (m_Align == kTextAlignRight)
            A = B - L;
        else if (m_Align == kTextAlignCenter)
            A = (B - L) * 0.5;
        const double Pi = (i - 1) * lh * GetLineSpacing() * 0.01;

        double X = x + A, Y = y + Pi + shift;
        switch (m_Orientation) {
        case 1:
            X = turned ? x + A - w + L : x + A;
            Y = y + Pi + shift;
            break;
        case 2:
            X = turned ? x - Pi - shift : x + w - lh - Pi;
            Y = y + A;
            break;
        case 3:
            X = turned ? x - A : x + w - L - A;
            Y = y + h - lh - Pi;
            break;
        case 4:
            X = turned ? x + Pi - w + lh : x + Pi + shift;
            Y = y + h - L - A;
            break;
        default:
            break;
        }
        command += GetZplFieldOrigin(dpi, column, jobOrientation, job->GetHorizMirror(), 0, 0, true, X, true, Y);
        command += QStringLiteral("^FW") + FieldOrientationLetter(m_Orientation, turned);
        if (IsSerialNumberField()) {
            if (!WriteZplSerialization(job, GetName(), codePage, command)) {
                trace += QStringLiteral("/CounterError");
                return;  // the job carries the error and will not be printed
            }
        } else {
            command += FormatZplFieldData(line, codePage);
        }
        command += QStringLiteral("^FS");
    }
    job->AddLine(command);
    trace += QStringLiteral("/Command=") + command;
}

void TGraphText::WriteScreenFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace)
{
    trace += QStringLiteral("/IsWindowsFont");
    // One cache per real column: a row of more labels than any fixed number of slots
    // must not share (and print) another column's positions.
    if (job->IsFirstItem())
        m_ColumnCache.erase(column);
    const bool changing = IsDatabaseField() || IsFormulaField() || IsSerialNumberField();
    if (!job->IsFirstItem() && !changing) {
        const auto cached = m_ColumnCache.find(column);
        if (cached != m_ColumnCache.end()) {
            if (!cached->second.isEmpty())
                job->AddLine(cached->second);
            trace += QStringLiteral("/Cached");
            return;
        }
        // A column the first label did not have: its pictures are made now.
    }
    QString& cache = m_ColumnCache[column];
    cache.clear();

    const std::uint8_t jobOrientation = job->GetOrientation();
    const bool turned = jobOrientation == 2 || jobOrientation == 4;
    const int dpi = printer->GetDpi();

    double top = 0.0, body = 0.0, bottom = 0.0;
    GetTextSizeInfoHelper()->GetVerticalRatios(m_sFontName, top, body, bottom);
    const double s = body > 0.0 ? 1.0 / body : 1.0;
    const int cell = std::max(1, MmToDots(m_dFontSize * s, dpi));
    const int W = MmToDots(GetWidth(), dpi);
    const int H = MmToDots(GetHeight(), dpi);
    TPoint P, Q;
    int axisLength = 0;
    GetTextAxis(TRect(0, 0, W, H), P, Q, axisLength);

    TBitmap work;
    TCanvas* canvas = work.Canvas();
    canvas->Font.Name = m_sFontName;
    canvas->Font.Height = cell;
    canvas->Font.Style = MakeFontStyles(m_bBold, m_bItalic);
    canvas->Font.Color = clBlack;
    canvas->Pen.Color = clBlack;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;

    // A font beyond what the canvas draws would come out smaller than asked.
    if (cell > kMaxFontPixels) {
        AddGraphicTooLargeError(job);
        trace += QStringLiteral("/TooLarge");
        return;
    }
    const QStringList lines = GetTextLines(GetText());
    const int n = int(lines.size());
    for (int j = 1; j <= n; ++j) {
        work.SetPixelFormat(pf24bit);
        TRect D;
        try {
            RenderLine(&work, j, lines[j - 1], m_sFontName, m_sFontName, zfNoPrinterFont, cell, cell, 1.0, P, Q, D,
                       nullptr, turned, true);
        } catch (const EOutOfResources&) {
            // The line's picture would exceed the bitmap limits: the job is refused.
            AddGraphicTooLargeError(job);
            trace += QStringLiteral("/TooLarge");
            cache.clear();
            return;
        }
        if (work.Empty())
            continue;  // an empty line leaves nothing to print; the printer gets no empty picture
        const QString name = NewTextGraphicName();
        const TZebraGraphic graphic(name, &work);
        if (changing)
            job->AddItemGraphic(graphic);
        else
            job->AddJobGraphic(graphic);

        int dx = D.left;
        int dy = D.top;
        // The share of the box of lines before this one, in 64 bits: many lines in a
        // large box overflow an int product.
        auto share = [n](long long lines, int size) { return int(lines * size / n); };
        switch (m_Orientation) {
        case 1:
            if (turned)
                dx = share(j - 1, H);
            else
                dy = share(j - 1, H);
            break;
        case 2:
            if (turned)
                dy = share(j - 1, W);
            else
                dx = share(n - j, W);
            break;
        case 3:
            if (turned)
                dx = share(n - j, H);
            else
                dy = share(n - j, H);
            break;
        case 4:
            if (turned)
                dy = share(-j, W);
            else
                dx = share(j - 1, W);
            break;
        default:
            break;
        }
        const bool explicitX = turned && m_Orientation == 4;
        QString line = GetZplFieldOrigin(dpi, column, jobOrientation, job->GetHorizMirror(), dx, dy, explicitX,
                                         GetXPos() - GetWidth(), false, 0.0);
        line += QStringLiteral("^FWN") + GetZplFieldReverse() + ZplRecallGraphic(name);
        job->AddLine(line);
        cache += line;
        trace += QStringLiteral("/Command=") + line;
    }
}
