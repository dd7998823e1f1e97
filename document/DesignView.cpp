// The label document's design view: painting the three work bitmaps, the grips
// around the selection, the cursors, the inverting feedback of mouse operations, the
// snap cursor, the hint texts and the zoom.

#include "document/Etikette.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/UnitTexts.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "model/DrawHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A canvas set up for inverting black figures without fill.
TCanvas* InvertingCanvas(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    // Under pmNotXor a second drawing of the same figure restores the pixels, so the rubber
    // figures below are shown and erased by the same call with the same points.
    canvas->Pen.Mode = pmNotXor;
    canvas->Brush.Style = bsClear;
    return canvas;
}

// A hint text in the label's unit: millimetres (0) or inch (1); empty for another
// unit. The formats take the caption and one or two values; asprintf formats in the C
// locale whatever the user's is.
// The formats hold the caption and the numbers; the unit follows in the interface
// language.
QString FormatHint(std::uint8_t unit, const char* key, const char* mmFormat, const char* inchFormat, double a,
                   double b = 0.0)
{
    if (unit > 1)
        return QString();
    // The byte array must outlive the asprintf call that reads its constData; QString::asprintf
    // takes %s as UTF-8, so umlauts in the caption survive.
    const QByteArray caption = GetTranslatedText(key).toUtf8();
    // The values arrive in millimetres whatever the unit. A format with one number ignores b,
    // which printf formatting allows for surplus arguments.
    if (unit == 1)
        return WithUnit(QString::asprintf(inchFormat, caption.constData(), MmToInch(a), MmToInch(b)), UnitInch());
    return WithUnit(QString::asprintf(mmFormat, caption.constData(), a, b), UnitMm());
}

}  // namespace

// ---------------------------------------------------------------------------------
// Painting

bool TEtikette::InPaintPass(const TGraphAtom* atom, int pass)
{
    // Each object belongs to exactly one of the three passes. The covering flag is asked before
    // the type, so a text with it set goes to pass 2 and not to pass 0; without it, texts,
    // barcodes and graphics take pass 0 and the other types pass 1.
    if (atom->GetBlackCovering())
        return pass == 2;
    const TGraphAtomType type = atom->GetType();
    const bool content =
        type == TGraphAtomType::eText || type == TGraphAtomType::eBarcode || type == TGraphAtomType::eGraphic;
    return pass == (content ? 0 : 1);
}

// Paints at once and not at the next event loop turn. If PaintsNow refuses, the three marks stay
// set and the next Paint that may run catches up.
void TEtikette::RedrawAll()
{
    m_bRepaintTop = m_bRepaintLeft = m_bRepaintMain = true;
    Paint(false);
}

// Several requests in a row can share one paint, because the window posts it. If there is no
// window or it cannot post, Paint runs here directly; it still returns without painting for a
// document without a window.
void TEtikette::RequestPaint()
{
    InvalidateMain();
    if (!m_pMDIChild || !m_pMDIChild->PostPaint())
        Paint(false);
}

bool TEtikette::PaintsNow() const
{
    // A hidden automation server, a document without window and a window nobody can
    // see paint nothing.
    if (const TProgramServices* services = Services(); services && !services->IsMainWindowShown())
        return false;
    return m_pMDIChild && m_pMDIChild->CanBeSeen();
}

// Repaints just the bitmaps whose mark is set and clears each mark afterwards. An interactive
// paint is the one made during a mouse operation: it passes another draw mode, leaves out the
// grips and records no object areas.
void TEtikette::Paint(bool interactive)
{
    // The marks wait for a later paint.
    if (!PaintsNow())
        return;
    TBitmap* pTopBitmap = m_PaintInterface.GetTopBitmap();
    TBitmap* pLeftBitmap = m_PaintInterface.GetLeftBitmap();
    TBitmap* pMainBitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(pTopBitmap != nullptr, "pTopBitmap != NULL");
    TV_ASSERT(pLeftBitmap != nullptr, "pLeftBitmap != NULL");
    TV_ASSERT(pMainBitmap != nullptr, "pMainBitmap != NULL");

    if (m_bRepaintTop) {
        // The three are the ruler and the two indicators that Init put there. They are drawn in
        // list order, so the ruler comes first and the indicators over it.
        TV_ASSERT(m_aTopObjectVect.size() == 3, "iSize == 3");
        for (TGraphAtom* atom : m_aTopObjectVect)
            atom->Draw(pTopBitmap, m_PaintInterface.TopDirtyRect(), m_iScrollX, m_iScrollY, m_dZoomFactor, 2);
        m_bRepaintTop = false;
    }
    if (m_bRepaintLeft) {
        TV_ASSERT(m_aLeftObjectVect.size() == 3, "iSize == 3");
        for (TGraphAtom* atom : m_aLeftObjectVect)
            atom->Draw(pLeftBitmap, m_PaintInterface.LeftDirtyRect(), m_iScrollX, m_iScrollY, m_dZoomFactor, 2);
        m_bRepaintLeft = false;
    }
    if (!m_bRepaintMain)
        return;

    // The fixed elements are addressed by position below, so the list must hold at least those.
    TV_ASSERT(m_aMainObjectVect.size() >= std::size_t(C_FirstUserElement), "iSize >= C_FirstUserElement");
    TCanvas* canvas = pMainBitmap->Canvas();
    ResetCanvas(canvas);
    // The bitmap is filled anew before the objects are drawn; inverting figures left from before
    // vanish with it, so whoever shows one must erase it before the paint or draw it again after.
    canvas->Brush.Color = clWhite;
    const TRect whole(0, 0, pMainBitmap->Width(), pMainBitmap->Height());
    canvas->FillRect(whole);

    const std::uint8_t mode = interactive ? 0 : 2;
    // Only the finished picture tells where each object lies on screen.
    m_DrawnAreas = TDrawnAreas{};
    if (!interactive) {
        // One rect for each list entry, so the index in the main list is also the index here. The
        // scroll offset, zoom and bitmap size are kept with them because the rects hold just for
        // this view.
        m_DrawnAreas.rects.assign(m_aMainObjectVect.size(), TRect());
        m_DrawnAreas.bitmap = pMainBitmap;
        m_DrawnAreas.width = pMainBitmap->Width();
        m_DrawnAreas.height = pMainBitmap->Height();
        m_DrawnAreas.scrollX = m_iScrollX;
        m_DrawnAreas.scrollY = m_iScrollY;
        m_DrawnAreas.zoom = m_dZoomFactor;
    }
    // Later passes lie over earlier ones: content first, then the remaining objects, then those
    // that cover in black. Within a pass the list order decides.
    for (int pass = 0; pass < 3; ++pass)
        PaintPass(pass, mode);
    // The label page, the next label's outline and the sync mark lie over the objects.
    for (int i = 0; i < C_FirstUserElement; ++i)
        m_aMainObjectVect[std::size_t(i)]->Draw(pMainBitmap, m_PaintInterface.MainDirtyRect(), m_iScrollX,
                                                m_iScrollY, m_dZoomFactor, mode);

    // The grips come last so that neither an object nor the page covers them.
    if (!interactive)
        DrawSelectionGrips();
    m_PaintInterface.AddMainDirtyRect(whole);
    m_bRepaintMain = false;
    ++m_iWholePaints;
    // Set at the very end, when each pass has filled in its rects; an interactive paint leaves the
    // record empty and invalid.
    m_DrawnAreas.valid = !interactive;
    // The bitmap for repainting parts is kept only while a data edit types into the label.
    if (!m_pEditObject)
        m_pPartBitmap.reset();
}

// Draws the user objects of one pass and adds what they covered to the dirty area of the main
// bitmap. The fixed elements are skipped here; Paint draws them after the passes.
void TEtikette::PaintPass(int pass, std::uint8_t mode)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    // After an interactive paint's reset the record is empty, the sizes differ and nothing is
    // written, so the index below stays in range.
    const bool record = m_DrawnAreas.rects.size() == m_aMainObjectVect.size();
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i) {
        TGraphAtom* atom = m_aMainObjectVect[i];
        if (!InPaintPass(atom, pass))
            continue;
        // A fresh rect for each object, not the shared dirty rect, because the area of this one
        // object is what gets recorded.
        TRect drawn;
        atom->Draw(bitmap, drawn, m_iScrollX, m_iScrollY, m_dZoomFactor, mode);
        if (record)
            m_DrawnAreas.rects[i] = drawn;
        UniteRect(m_PaintInterface.MainDirtyRect(), drawn);
    }
}

void TEtikette::DrawSelectionGrips()
{
    if (m_aSelObjectVect.empty())
        return;
    const TRect s = GetSelectionPixelRect();
    // A selection without extent in one direction, such as a straight line, gets the four side
    // grips. On it the corner grips would sit close beside the side ones.
    if (s.Width() < 1 || s.Height() < 1) {
        for (int grip : {1, 3, 4, 6})
            DrawGrip(grip);
    } else if (SelectionHasText() || SelectionHasFixedRelation()) {
        // Texts and objects with a fixed relation of width to height offer the corners alone; a
        // side grip would change one dimension by itself.
        for (int grip : {0, 2, 5, 7})
            DrawGrip(grip);
    } else {
        for (int grip = 0; grip < 8; ++grip)
            DrawGrip(grip);
    }
}

TRect TEtikette::GetSelectionPixelRect() const
{
    // The union is in design pixels, at the current zoom but without the scroll offset. DrawGrip
    // subtracts the offset for drawing, while HitGrip compares design points directly.
    TRect s;
    for (const TGraphAtom* atom : m_aSelObjectVect)
        UniteRect(s, atom->GetPixelRect(m_dZoomFactor));
    return s;
}

// ---------------------------------------------------------------------------------
// Grips and cursors

TRect TEtikette::GetGripRect(int grip) const
{
    const TRect s = GetSelectionPixelRect();
    // Along one axis: before the low side, after the high side, or centred.
    const auto place = [](bool low, bool high, int lo, int hi) {
        // Leaves 3 pixels between grip and selection. For a selection from 100 to 200 the low grip
        // starts at 89 and ends at 97, the high one starts at 203, and a centred one starts at 150
        // - 5 = 145.
        return low ? lo - 11 : high ? hi + 3 : (lo + hi) / 2 - 5;
    };
    const int x = place(GripMovesLeft(grip), GripMovesRight(grip), s.left, s.right);
    const int y = place(GripMovesTop(grip), GripMovesBottom(grip), s.top, s.bottom);
    return TRect(x, y, x + 8, y + 8);
}

// Draws one grip at its place on screen. Unlike the feedback figures it is copied and not
// inverted, so drawing it again does not erase it; a repaint of the bitmap does.
void TEtikette::DrawGrip(int grip)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    canvas->Pen.Color = clWhite;
    canvas->Pen.Mode = pmCopy;
    TRect r = GetGripRect(grip);
    r = TRect(r.left - m_iScrollX, r.top - m_iScrollY, r.right - m_iScrollX, r.bottom - m_iScrollY);
    // The drawn square is one pixel larger on each side than the rect HitGrip tests; the white pen
    // runs along that rim and sets the grip off from dark objects.
    InflateRectClipped(r, 1);
    canvas->Rectangle(r);
}

// Takes a point in design pixels, scroll offset included, and returns the lowest grip number that
// holds it, or kNoGrip. It must offer the grips DrawSelectionGrips shows, so a change to one
// method needs the same change in the other.
std::uint8_t TEtikette::HitGrip(const TPoint& designPoint) const
{
    if (m_aSelObjectVect.empty())
        return kNoGrip;
    const TRect s = GetSelectionPixelRect();
    const bool degenerate = s.Width() == 0 || s.Height() == 0;
    // The missing extent takes precedence: were both rules applied to a text of width 0, one would
    // drop the corners and the other the sides, and no grip would be left.
    const bool cornersOnly = !degenerate && (SelectionHasText() || SelectionHasFixedRelation());
    for (int grip = 0; grip < 8; ++grip) {
        if (degenerate && IsCornerGrip(grip))
            continue;
        if (cornersOnly && !IsCornerGrip(grip))
            continue;
        if (PointInRect(GetGripRect(grip), designPoint))
            return std::uint8_t(grip);
    }
    return kNoGrip;
}

// A chosen tool decides the cursor before the selection is looked at. Otherwise the grips do,
// numbered row by row: 0 to 2 along the top, 3 and 4 at the sides, 5 to 7 along the bottom.
// Opposite grips share a cursor.
int TEtikette::GetCursorAt(const TPoint& designPoint) const
{
    if (const TProgramServices* services = Services(); services && services->GetTool() != 0)
        return services->GetToolCursor();
    if (m_aSelObjectVect.empty())
        return Qt::ArrowCursor;
    switch (HitGrip(designPoint)) {
    case 0:
    case 7: return Qt::SizeFDiagCursor;
    case 1:
    case 6: return Qt::SizeVerCursor;
    case 2:
    case 5: return Qt::SizeBDiagCursor;
    case 3:
    case 4: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------------------------
// Inverting feedback

TRect TEtikette::DrawRubberRect(TPoint a, TPoint b)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    // The points are copies, so the caller's stay as they were. No scroll offset is subtracted
    // here: they must already be bitmap coordinates, as in the other rubber figures.
    NormalizePoints(a, b);
    InvertingCanvas(bitmap)->Rectangle(a.x, a.y, b.x, b.y);
    return TRect(a.x, a.y, b.x, b.y);
}

// The second point lies on the circle and gives the radius. With centre (10, 10) and point (13,
// 14) the distances are 3 and 4, the radius is 5 and the returned square runs from (5, 5) to (15,
// 15).
TRect TEtikette::DrawRubberCircle(const TPoint& centre, const TPoint& point)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    // Converted before subtracting, so far apart coordinates cannot overflow an int.
    const double dx = double(point.x) - centre.x;
    const double dy = double(point.y) - centre.y;
    const int r = TruncToCoordinate(std::sqrt(dx * dx + dy * dy));
    const TRect square(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
    InvertingCanvas(bitmap)->Ellipse(square);
    return square;
}

TRect TEtikette::DrawRubberLine(const TPoint& a, const TPoint& b)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    TCanvas* canvas = InvertingCanvas(bitmap);
    canvas->MoveTo(a.x, a.y);
    canvas->LineTo(b.x, b.y);
    // The rect keeps the direction of the line and may have right below left or bottom below top;
    // AddFeedbackRect puts the sides in order.
    return TRect(a.x, a.y, b.x, b.y);
}

TRect TEtikette::DrawSelectionBand(TPoint a, TPoint b)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    NormalizePoints(a, b);
    TCanvas* canvas = InvertingCanvas(bitmap);
    // Colour and style must follow InvertingCanvas, which resets the canvas and would undo them.
    canvas->Pen.Color = clBlue;
    canvas->Pen.Style = psDot;
    canvas->Rectangle(a.x, a.y, b.x, b.y);
    return TRect(a.x, a.y, b.x, b.y);
}

void TEtikette::DrawTrackingFrames()
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    // Each object draws its own frame and is given the dirty area to extend, so no rect is
    // returned here as the other figures do.
    for (TGraphAtom* atom : m_aSelObjectVect)
        atom->DrawTrackingFrame(bitmap, m_PaintInterface.MainDirtyRect(), m_iScrollX, m_iScrollY, m_dZoomFactor);
}

// Marks the snap handle on the object whose design rect is given: a triangle just inside the edge
// or corner, or two at the centre. Returns the area covered in bitmap coordinates, empty if there
// is no handle to mark.
TRect TEtikette::DrawSnapMarker(const TRect& designRect)
{
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    struct TTriangle {
        TPoint at;
        int direction;
        int size;
    };
    const int L = designRect.left - m_iScrollX;
    const int T = designRect.top - m_iScrollY;
    const int R = designRect.right - m_iScrollX;
    const int B = designRect.bottom - m_iScrollY;
    const int midX = L + (R - L) / 2;
    const int midY = T + (B - T) / 2;
    std::vector<TTriangle> triangles;
    // Handles 0 to 7 are laid out like the grips. For a rect from (100, 50) to (140, 90) without
    // scrolling, handle 7 puts a triangle of size 11 at (137, 88), and the area returned is (126,
    // 77) to (149, 100).
    switch (m_Interaction.GetSnapHandle()) {
    case 0: triangles = {{{L + 2, T + 2}, 7, 11}}; break;
    case 1: triangles = {{{midX, T + 2}, 0, 8}}; break;
    case 2: triangles = {{{R - 3, T + 2}, 1, 11}}; break;
    case 3: triangles = {{{L + 2, midY}, 6, 8}}; break;
    case 4: triangles = {{{R - 3, midY}, 2, 8}}; break;
    case 5: triangles = {{{L + 2, B - 2}, 5, 11}}; break;
    case 6: triangles = {{{midX, B - 2}, 4, 8}}; break;
    case 7: triangles = {{{R - 3, B - 2}, 3, 11}}; break;
    case kSnapHandleCentre: triangles = {{{midX, midY - 3}, 4, 7}, {{midX, midY + 3}, 0, 7}}; break;
    default: return TRect();
    }
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    canvas->Pen.Color = clRed;
    canvas->Brush.Color = clRed;
    TRect covered;
    for (const TTriangle& t : triangles) {
        // Drawn with pmNotXor, so a second call with the same rect, handle and scroll offset takes
        // the marker away again.
        DrawTriangleMarker(bitmap, t.at.x, t.at.y, clRed, pmNotXor, t.direction, t.size);
        UniteRect(covered, TRect(t.at.x - t.size, t.at.y - t.size, t.at.x + t.size + 1, t.at.y + t.size + 1));
    }
    return covered;
}

// Reports a feedback figure's area as needing transfer to the screen. The margin of 2 takes in the
// pen line, which lies on the edge of the rect: a line from (50, 20) to (10, 40) gives (8, 18) to
// (52, 42).
void TEtikette::AddFeedbackRect(TRect rect)
{
    NormalizeRect(rect);
    InflateRectClipped(rect, 2);
    m_PaintInterface.AddMainDirtyRect(rect);
}

// Draws a red ring round a design point, or removes it when called again for the same point. With
// the raster switched off in the settings, or no settings at all, nothing is drawn.
void TEtikette::DrawSnapCursor(const TPoint& designPoint)
{
    const TZwEinstellungen* settings = ProgramSettings();
    if (!settings || !settings->GetRasterEin())
        return;
    TBitmap* bitmap = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(bitmap != nullptr, "pMainBitmap != NULL");
    const int x = designPoint.x - m_iScrollX;
    const int y = designPoint.y - m_iScrollY;
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    canvas->Pen.Color = clRed;
    canvas->Pen.Width = 3;
    canvas->Pen.Mode = pmNotXor;
    canvas->Brush.Color = clWhite;
    TRect ring(x - 4, y - 4, x + 5, y + 5);
    canvas->Ellipse(ring);
    // The pen is 3 wide and reaches beyond the ellipse's rect; without the margin, parts of the
    // ring would stay on screen after erasing.
    InflateRectClipped(ring, 2);
    m_PaintInterface.AddMainDirtyRect(ring);
}

void TEtikette::ShowSnapCursor(const TPoint& designPoint)
{
    if (m_bSnapCursorShown && m_SnapCursorPoint == designPoint)
        return;
    // The old ring has to go before m_SnapCursorPoint is overwritten, since that is the one place
    // that tells where it was drawn.
    HideSnapCursor();
    DrawSnapCursor(designPoint);
    m_SnapCursorPoint = designPoint;
    m_bSnapCursorShown = true;
}

void TEtikette::HideSnapCursor()
{
    if (!m_bSnapCursorShown)
        return;
    // Drawing once more at the remembered point erases the ring, provided the scroll offset is
    // still the one it was drawn with. ScrollTo therefore calls this before it changes the
    // offsets.
    DrawSnapCursor(m_SnapCursorPoint);
    m_bSnapCursorShown = false;
}

// ---------------------------------------------------------------------------------
// Hint texts

QString TEtikette::FormatPositionText(double xMm, double yMm) const
{
    // Inches get three decimals, as one is 25.4 mm: 25.4 and 12.7 mm read 25.40 and 12.70 in
    // millimetres, 1.000 and 0.500 in inch.
    return FormatHint(GetLabelUnit(), "IDT_POSITION", "%s:%6.2f/%6.2f", "%s:%6.3f/%6.3f", xMm, yMm);
}

QString TEtikette::FormatSizeText(double widthMm, double heightMm) const
{
    return FormatHint(GetLabelUnit(), "IDT_GROESSE", "%s:%6.2f/%6.2f", "%s:%6.3f/%6.3f", widthMm,
                      heightMm);
}

QString TEtikette::FormatRadiusText(double radiusMm) const
{
    return FormatHint(GetLabelUnit(), "IDT_RADIUS", "%s:%6.2f", "%s:%6.3f", radiusMm);
}

// ---------------------------------------------------------------------------------
// Zoom

void TEtikette::ZoomIn()
{
    // Looks for the table step at or below the factor and goes to the next one. A factor that
    // zoom-to-fit left between two steps therefore goes to the upper of the two.
    const double f = m_dZoomFactor;
    int i = -1;
    for (int k = 0; k + 1 < kZoomSteps && i < 0; ++k)
        if (kZoomTable[k] <= f && f < kZoomTable[k + 1])
            i = k;
    if (i < 0)
        i = f <= kZoomTable[0] ? 0 : kZoomSteps - 1;
    SetZoomIndex(std::min(i + 1, kZoomSteps - 1));
}

void TEtikette::ZoomOut()
{
    // The intervals are open below and closed above, the reverse of ZoomIn. So a factor exactly on
    // a step goes to the one before it, and a factor between two steps goes to the lower one.
    const double f = m_dZoomFactor;
    int candidate = -1;
    for (int k = 0; k + 1 < kZoomSteps && candidate < 0; ++k)
        if (kZoomTable[k] < f && f <= kZoomTable[k + 1])
            candidate = k + 1;
    if (candidate < 0)
        candidate = f <= kZoomTable[0] ? 0 : kZoomSteps - 1;
    SetZoomIndex(std::max(candidate - 1, 0));
}

void TEtikette::ZoomFit()
{
    // Without a label image there is nothing to fit.
    if (!m_pMDIChild)
        return;
    // Keeps a border of 10 and 36 pixels free; a window smaller than that counts as 1 pixel, so
    // the factor stays positive.
    const int availableWidth = std::max(m_pMDIChild->GetImageWidth() - 10, 1);
    const int availableHeight = std::max(m_pMDIChild->GetImageHeight() - 36, 1);
    // A page of width or height 0 (from a file) must not divide by 0.
    const int labelWidth = std::max(MmToDesignPixels(GetLabelLeft() + GetLabelWidth(), 1.0, 0), 1);
    const int labelHeight = std::max(MmToDesignPixels(GetLabelHeight(), 1.0, 0), 1);
    // The smaller ratio lets both dimensions fit. With 800 by 600 pixels free and a label of 400
    // by 200 the ratios are 2 and 3, and the zoom becomes 2. The result need not be a table step.
    SetZoomFactor(std::min(double(availableWidth) / labelWidth, double(availableHeight) / labelHeight));
}

// Sets a zoom from the table; an index out of range takes the nearest end. The factor is stored
// first, then the window adapts its scroll ranges, and the repaint comes last so that it already
// meets the new view.
void TEtikette::SetZoomIndex(int index)
{
    index = std::clamp(index, 0, kZoomSteps - 1);
    m_dZoomFactor = kZoomTable[index];
    if (TProgramServices* services = Services())
        services->SetZoomIndex(index);
    if (m_pMDIChild)
        m_pMDIChild->ZoomChanged();
    RedrawAll();
}

int TEtikette::GetZoomIndex() const
{
    // Comparing doubles for equality works here because SetZoomIndex copies the table value
    // unchanged. A free factor matching no step gives -1.
    for (int i = 0; i < kZoomSteps; ++i)
        if (kZoomTable[i] == m_dZoomFactor)
            return i;
    return -1;
}

void TEtikette::SetZoomFactor(double factor)
{
    // A NaN would pass through the clamp, as its comparisons are false, so it is replaced first.
    if (!std::isfinite(factor))
        factor = 1.0;
    m_dZoomFactor = std::clamp(factor, kZoomTable[0], kZoomTable[kZoomSteps - 1]);
    if (TProgramServices* services = Services())
        services->SetZoomText(GetZoomText());
    if (m_pMDIChild)
        m_pMDIChild->ZoomChanged();
    RedrawAll();
}

QString TEtikette::GetZoomText() const
{
    // Cuts off the fraction: a factor of 0.756 shows as 75%.
    return QString::number(TruncToCoordinate(std::fabs(m_dZoomFactor) * 100.0)) + QLatin1Char('%');
}
