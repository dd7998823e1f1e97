// The text object in the design view: its lines in the screen font that shows its
// font, the frame with the alignment markers, the quick-input frame and the mouse-over
// and tracking frames.

#include "model/GraphText.h"

#include "core/FontStyles.h"
#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/ZplHelpers.h"

#include <algorithm>
#include <cstdlib>


namespace {

// Database fields show in fuchsia.
constexpr TColor kDatabaseTextColor = RGB(255, 0, 255);

}  // namespace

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
        // A printer-font text with characters its font cannot print gets a red frame,
        // text borders shown or not (a report shows the text as printed instead); one
        // that is not printed has nothing to warn of.
        const bool report = document && document->IsRenderingForReport();
        if (!report && !editedHere && GetPrintable() && !GetUnprintableCharacters().isEmpty()) {
            canvas->Pen.Color = clRed;
            canvas->Rectangle(outer);
            canvas->Rectangle(x0 - 3, y0 - 3, x1 + 3, y1 + 3);
            UniteRect(dirty, TRect(x0 - 3, y0 - 3, x1 + 3, y1 + 3));
        }

        DrawContent(bitmap, inner, zoom, dirty);

        if (IsInSelection() && !m_bEditing)
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);

        if (showFrames)
            DrawAlignmentMarkers(bitmap, outer, editedHere ? clBlue : clSilver);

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

    if ((mode == 1 || mode == 2) && !quickInput && IsMouseOver() && !m_bEditing)
        DrawMouseOverFrame(canvas, dirty, inner);
}

void TGraphText::DrawContent(TBitmap* bitmap, const TRect& inner, double zoom, TRect& dirty)
{
    TCanvas* canvas = bitmap->Canvas();
    TLineStyle style;
    bool bold = false, italic = false;
    GetScreenFont(m_sFontName, style.screen, bold, italic, style.font);
    if (style.font == zfNoPrinterFont) {
        bold = m_bBold;
        italic = m_bItalic;
    }
    style.v = MmToDesignPixels(m_dFontSize, zoom, 0);
    style.u = MmToDesignPixels(m_dFontSizeX, zoom, 0);
    style.zoom = zoom;
    int axisLength = 0;
    GetTextAxis(inner, style.P, style.Q, axisLength);

    const TColor base = GetPrintable() ? clBlack : clGreen;
    // Nothing of the font an earlier object drew with (a turned barcode line) carries over.
    canvas->Font = TFont();
    canvas->Font.Name = style.screen;
    canvas->Font.Height = style.v;
    canvas->Font.Style = MakeFontStyles(bold, italic);
    canvas->Pen.Color = base;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;
    if (style.v <= 0)
        return;
    if (IsSerialNumberField()) {
        DrawCounterText(bitmap, style, base, dirty);
    } else {
        TColor color = clBlack;
        if (!IsValid())
            color = clRed;
        else if (!GetPrintable())
            color = clGreen;
        else if (IsDatabaseField())
            color = kDatabaseTextColor;
        // The report shows the text as its printer font prints it.
        const TLabelContext* document = GetEtikette();
        const int conversion = GetFieldConversion();
        const QString text = document && document->IsRenderingForReport() && conversion != 0
                                 ? PrintedFieldText(PrinterFontText(GetText()), conversion)
                                 : GetText();
        DrawTextLines(bitmap, style, text, color, dirty);
    }
    canvas->CopyMode = SRCCOPY;
}

void TGraphText::DrawCounterText(TBitmap* bitmap, const TLineStyle& style, TColor base, TRect& dirty)
{
    // Counting positions in blue, the mask's fixed characters in the base colour: the
    // line is rendered twice and each copy keeps only its own characters.
    TCanvas* canvas = bitmap->Canvas();
    const QString text = GetText();
    const QString mask = GetMask();
    TV_ASSERT(mask.size() == text.size(), "cMask.Length() == cLine.Length()");
    const QString line = GetTextLine(text, 1);
    TBitmap work;
    TBitmap second;
    work.Canvas()->Font = canvas->Font;
    second.Canvas()->Font = canvas->Font;
    work.Canvas()->Font.Color = base;
    second.Canvas()->Font.Color = clBlue;
    std::vector<TRect> cells, cells2;
    TRect D, D2;
    const qint64 budget = DesignLineBudget(*bitmap);
    RenderLine(&work, 1, line, m_sFontName, style.screen, style.font, style.v, style.u, style.zoom, style.P,
               style.Q, D, &cells, false, false, budget);
    RenderLine(&second, 1, line, m_sFontName, style.screen, style.font, style.v, style.u, style.zoom, style.P,
               style.Q, D2, &cells2, false, false, budget);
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
    if (!work.Empty() || !second.Empty())
        UniteRect(dirty, D);
}

void TGraphText::DrawTextLines(TBitmap* bitmap, const TLineStyle& style, const QString& text, TColor color,
                               TRect& dirty)
{
    TCanvas* canvas = bitmap->Canvas();
    TBitmap work;
    work.Canvas()->Font = canvas->Font;
    work.Canvas()->Font.Color = color;
    const QStringList lines = GetTextLines(text);
    // Lines lie one line step apart across the text; a line whose band cannot reach the
    // bitmap is not rendered, so a text of many lines costs no more than the lines in
    // view. The band's height does not depend on the line's characters: it is measured
    // once on an empty line.
    TSize raw, band;
    MeasureOnCanvas(work.Canvas(), m_sFontName, style.screen, QString(), style.v, style.u, true, style.zoom, raw,
                    band);
    const bool acrossX = m_Orientation == 2 || m_Orientation == 4;
    // Orientations 1 and 4 stack the lines towards larger coordinates, 2 and 3 towards
    // smaller ones.
    const long long sign = (m_Orientation == 1 || m_Orientation == 4) ? 1 : -1;
    const long long origin = acrossX ? style.P.x : style.P.y;
    const long long limit = acrossX ? bitmap->Width() : bitmap->Height();
    // Outside the four orientations a line has no place and shows nothing.
    const int shown = (m_Orientation >= 1 && m_Orientation <= 4) ? int(lines.size()) : 0;
    for (int i = 1; i <= shown; ++i) {
        constexpr __int128 kFar = (__int128)1 << 40;
        const long long step =
            (long long)std::clamp(__int128(i - 1) * band.cy * GetLineSpacing() / 100, -kFar, kFar);
        // One pixel of line height either way moves a band by (i - 1) x spacing / 100:
        // that much slack and two pixels more.
        const long long slack = 2 + std::llabs((long long)(i - 1) * GetLineSpacing() / 100);
        const long long near = origin + sign * step;
        const long long far = near + sign * band.cy;
        if (std::max(near, far) + slack < 0 || std::min(near, far) - slack > limit)
            continue;
        TRect D;
        RenderLine(&work, i, lines[i - 1], m_sFontName, style.screen, style.font, style.v, style.u, style.zoom,
                   style.P, style.Q, D, nullptr, false, false, DesignLineBudget(*bitmap));
        canvas->CopyMode = SRCAND;
        if (!work.Empty() && D.Width() > 0 && D.Height() > 0) {
            canvas->StretchDraw(D, &work);
            UniteRect(dirty, D);
        }
    }
}

void TGraphText::DrawAlignmentMarkers(TBitmap* bitmap, const TRect& outer, TColor color) const
{
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    canvas->Brush.Style = bsClear;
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
