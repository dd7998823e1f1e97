/*
 * Four label dimensions are shown as draggable arrows in the top and left rulers. The object's
 * type picks the document value to read and write, the ruler to draw in and the mouse axis that
 * counts. A press stores the current value, each move derives a new value from that stored one,
 * and the release briefly puts the old value back to record it for undo. The dimension itself
 * lives in the document, and without a document it reads as 0.
 */
#include "model/GraphIndicator.h"

#include "core/TranslatedText.h"
#include "core/UnitTexts.h"
#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "model/PaintInterface.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

// False covers the y types and also types that are no dimension, so Draw and GetPixelRect test the
// y types separately.
bool TGraphIndicator::IsHorizontal() const
{
    return GetType() == TGraphAtomType::eXOfs || GetType() == TGraphAtomType::eXSize;
}

double TGraphIndicator::GetValue() const
{
    const TLabelContext* document = GetEtikette();
    if (!document)
        return 0.0;
    switch (GetType()) {
    case TGraphAtomType::eXOfs: return document->GetLabelLeft();
    case TGraphAtomType::eXSize: return document->GetLabelWidth();
    case TGraphAtomType::eYSize: return document->GetLabelHeight();
    case TGraphAtomType::eYOfs: return document->GetLabelSpace();
    default: return 0.0;
    }
}

void TGraphIndicator::SetValue(double mm)
{
    TLabelContext* document = GetEtikette();
    if (!document)
        return;
    switch (GetType()) {
    case TGraphAtomType::eXOfs: document->SetLabelLeft(mm); break;
    case TGraphAtomType::eXSize: document->SetLabelWidth(mm); break;
    case TGraphAtomType::eYSize: document->SetLabelHeight(mm); break;
    case TGraphAtomType::eYOfs: document->SetLabelSpace(mm); break;
    default: break;
    }
}

// Positions add up along an axis: with a left margin of 5 mm and a width of 60 mm, the width arrow
// stands at 65 mm while GetValue returns 60.
double TGraphIndicator::GetPosition() const
{
    const TLabelContext* document = GetEtikette();
    if (!document)
        return 0.0;
    switch (GetType()) {
    case TGraphAtomType::eXOfs: return document->GetLabelLeft();
    case TGraphAtomType::eXSize: return document->GetLabelLeft() + document->GetLabelWidth();
    case TGraphAtomType::eYSize: return document->GetLabelHeight();
    case TGraphAtomType::eYOfs: return document->GetLabelHeight() + document->GetLabelSpace();
    default: return 0.0;
    }
}

void TGraphIndicator::SetDocumentHint(const QString& text)
{
    if (TLabelContext* document = GetEtikette())
        document->GetPaintInterface().SetHintText(text);
}

// ---------------------------------------------------------------------------------
// Drawing

void TGraphIndicator::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom,
                           std::uint8_t /*mode*/)
{
    if (IsHorizontal())
        DrawTopIndicator(bitmap, dirty, scrollX, zoom);
    else if (GetType() == TGraphAtomType::eYSize || GetType() == TGraphAtomType::eYOfs)
        DrawLeftIndicator(bitmap, dirty, scrollY, zoom);
}

void TGraphIndicator::DrawTopIndicator(TBitmap* bitmap, TRect& dirty, int scrollX, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    const int h = bitmap->Height();
    const int c = MmToDesignPixels(GetPosition(), zoom, 0) - scrollX;
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    // An arrow pointing up with its tip at c + 2, where the ruler shows the position.
    canvas->MoveTo(c + 2, h - 8);
    canvas->LineTo(c + 6, h - 4);
    canvas->LineTo(c + 6, h - 1);
    canvas->LineTo(c - 2, h - 1);
    canvas->LineTo(c - 2, h - 4);
    canvas->LineTo(c + 2, h - 8);
    canvas->Pen.Color = IsMouseOver() ? clYellow : clBlue;
    DrawLine(canvas, c - 1, h - 2, c + 6, h - 2);
    DrawLine(canvas, c, h - 3, c + 6, h - 3);
    // Fills the slope towards the tip, one pixel less at each end per row: c to c + 6, c + 1 to c
    // + 5, c + 2 to c + 4.
    for (int k = 0; k < 3; ++k)
        DrawLine(canvas, c + k, h - 4 - k, c + 6 - k, h - 4 - k);
    canvas->Pen.Color = clWhite;
    canvas->MoveTo(c + 2, h - 7);
    canvas->LineTo(c - 1, h - 4);
    canvas->LineTo(c - 1, h - 2);
    UniteRect(dirty, TRect(c - 3, 0, c + 7, h));
}

void TGraphIndicator::DrawLeftIndicator(TBitmap* bitmap, TRect& dirty, int scrollY, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    const int w = bitmap->Width();
    // The drawing below adds 10 to this row because the page starts 10 pixels below its bitmap's
    // top (TPageCoords::Y in model/GraphLabel.cpp), so the tip lines up with the page.
    const int c = MmToDesignPixels(GetPosition(), zoom, 0) - scrollY;
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    // An arrow pointing left with its tip at c + 10, the label area's row of the position.
    canvas->MoveTo(w - 8, c + 10);
    canvas->LineTo(w - 4, c + 14);
    canvas->LineTo(w - 1, c + 14);
    canvas->LineTo(w - 1, c + 6);
    canvas->LineTo(w - 4, c + 6);
    canvas->LineTo(w - 8, c + 10);
    canvas->Pen.Color = IsMouseOver() ? clYellow : clBlue;
    for (int k = 0; k < 3; ++k)
        DrawLine(canvas, w - k - 2, c + 7, w - k - 2, c + 14);
    DrawLine(canvas, w - 5, c + 8, w - 5, c + 13);
    DrawLine(canvas, w - 6, c + 9, w - 6, c + 12);
    canvas->Pen.Color = clWhite;
    canvas->MoveTo(w - 7, c + 10);
    canvas->LineTo(w - 4, c + 7);
    canvas->LineTo(w - 2, c + 7);
    UniteRect(dirty, TRect(0, c + 5, w, c + 15));
}

TRect TGraphIndicator::GetPixelRect(double zoom) const
{
    const int d = MmToDesignPixels(GetPosition(), zoom, 0);
    if (IsHorizontal())
        return TRect(d - 2, 0, d + 6, 24);
    // Rows d + 6 to d + 14 are the outline of DrawLeftIndicator, 4 pixels either side of the tip
    // at d + 10.
    if (GetType() == TGraphAtomType::eYSize || GetType() == TGraphAtomType::eYOfs)
        return TRect(0, d + 6, 24, d + 14);
    return TRect();
}

// ---------------------------------------------------------------------------------
// Dragging

void TGraphIndicator::OnMouseDown(TBitmap*, TRect&, int, int, int, int, double, TMouseButton)
{
    if (GetDragState() != dsPressed)
        return;
    // Must be read before the first SetValue of the drag: moves are measured from it and the undo
    // step returns to it.
    m_dStartValue = GetValue();
    m_bPressed = true;
    SetDocumentHint(GetHintText());
}

void TGraphIndicator::OnMouseMove(TBitmap*, TRect&, int x, int y, int scrollX, int scrollY, double zoom)
{
    if (GetDragState() != dsDragging)
        return;
    const TPoint press = GetDragStartPoint();
    const TPoint pressScroll = GetDragScrollOffsets();
    // Scroll offsets count at both ends, so scrolling during the drag moves the value too. Pressed
    // at 100 with scroll 0 and now at 80 with scroll 30 gives d = 100 - 110 = -10, and subtracting
    // that raises the value by 10 pixels in millimetres.
    const int d = IsHorizontal() ? (press.x + pressScroll.x) - (x + scrollX) : (press.y + pressScroll.y) - (y + scrollY);
    // Starting from the stored value keeps rounding from adding up over many moves, and a drag
    // past zero, held at 0, recovers as soon as the mouse comes back.
    SetValue(std::max(0.0, m_dStartValue - DesignPixelsToMm(d, zoom, 0)));
    if (TLabelContext* document = GetEtikette()) {
        // During the drag only the arrow's own ruler is invalidated; the main view follows in
        // OnDragEnd. A new left margin or height also shifts the second arrow in that ruler.
        if (IsHorizontal())
            document->InvalidateTop();
        else
            document->InvalidateLeft();
    }
    SetDocumentHint(GetHintText());
}

void TGraphIndicator::OnDragEnd(TBitmap*, TRect&, int, int, int, int, double)
{
    if (TLabelContext* document = GetEtikette()) {
        document->InvalidateMain();
        document->GetPaintInterface().ClearHintText();
    }
}

void TGraphIndicator::OnMouseUp(TBitmap*, TRect&, int, int, int, int, double, TMouseButton button)
{
    // Only the release of the press that began the drag (the left button): a release
    // over the indicator after a press elsewhere changed nothing.
    if (button != mbLeft || !GetEtikette() || !m_bPressed)
        return;
    m_bPressed = false;
    const double value = GetValue();
    if (value == m_dStartValue)
        return;
    // The snapshot must hold the value from before the drag: one undo step restores it.
    SetValue(m_dStartValue);
    GetEtikette()->PushUndo();
    SetValue(value);
}

void TGraphIndicator::OnMouseEnter(TBitmap* bitmap, TRect& dirty, int, int, int scrollX, int scrollY, double zoom)
{
    if (bitmap)
        Draw(bitmap, dirty, scrollX, scrollY, zoom, 2);
}

void TGraphIndicator::OnMouseLeave(TBitmap* bitmap, TRect& dirty, int, int, int scrollX, int scrollY, double zoom)
{
    if (bitmap)
        Draw(bitmap, dirty, scrollX, scrollY, zoom, 2);
}

QString TGraphIndicator::GetHintText() const
{
    const char* key = nullptr;
    switch (GetType()) {
    case TGraphAtomType::eXOfs: key = "IDT_RAND"; break;
    case TGraphAtomType::eXSize: key = "IDT_BREITE"; break;
    case TGraphAtomType::eYSize: key = "IDT_HOEHE"; break;
    case TGraphAtomType::eYOfs: key = "IDT_ABSTAND"; break;
    default: return QString();
    }
    const std::uint8_t unit = GetEtikette() ? GetEtikette()->GetLabelUnit() : 0;
    const QString caption = GetTranslatedText(key);
    const double value = GetValue();
    // The number is padded to six characters: 60 mm gives ": 60.00", 100 mm gives ":100.00". Unit
    // 1 converts first, so 25.4 mm reads ": 1.000".
    if (unit == 0)
        return caption + WithUnit(QString::asprintf(":%6.2f", value), UnitMm());
    if (unit == 1)
        return caption + WithUnit(QString::asprintf(":%6.3f", MmToInch(value)), UnitInch());
    return QString();
}
