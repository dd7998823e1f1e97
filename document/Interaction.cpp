/*
 * Turns mouse and key events on the label area and its two rulers into changes of the document:
 * hovering, selecting, moving, resizing, rubber-band selection and data editing. A press picks one
 * gesture and stores its start geometry, moves redraw the feedback from that geometry, and the
 * release commits the result with an undo step where objects change. The gesture flags are shared
 * by all handlers and also tell whether feedback is on the bitmap at the moment. Feedback is
 * removed by drawing it a second time, so the draws must stay paired. The mouse handlers normally
 * end in PaintAfterEvent, which keeps that pairing across a repaint.
 */
#include "document/Interaction.h"

#include "core/Services.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/SnapGeometry.h"
#include "model/DataField.h"

#include <algorithm>

namespace {

// These values are compared with the number GetTool returns, so they must match the program's tool
// numbering.
constexpr int kPointerTool = 0;
constexpr int kTextTool = 1;
// The area bound of the hover search: nothing on a label is larger.
constexpr double kAreaBound = 998001.0;

bool IsTextOrBarcode(const TGraphAtom* atom)
{
    return atom->GetType() == TGraphAtomType::eText || atom->GetType() == TGraphAtomType::eBarcode;
}

bool IsSizeIndicator(const TGraphAtom* atom)
{
    return atom->GetType() == TGraphAtomType::eXSize || atom->GetType() == TGraphAtomType::eYSize;
}

// In print-module mode only the sync mark and the fields filled at print time (user
// input and serial numbers) can be current.
bool IsPrintModuleCandidate(TGraphAtom* atom)
{
    if (atom->GetType() == TGraphAtomType::eSync)
        return true;
    // An object without a data field yields null here and is no candidate.
    const TDataField* field = DataFieldOf(atom);
    return field && (field->GetDataFieldTyp() == dftDialogeingabe || field->GetDataFieldTyp() == dftSerienummer);
}

// Moves all four edges by the same amount, so the size stays: (10, 20, 30, 40) by (5, -3) gives
// (15, 17, 35, 37).
TRect Shifted(const TRect& r, const TPoint& by)
{
    return TRect(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

}  // namespace

// Ends every gesture and also clears the stored geometry and the click and key-run marks. It only
// resets state and draws nothing, so feedback still on the bitmap is not removed here.
void TInteraction::Reset()
{
    CancelGestures();
    m_CreateStartPoint = m_CreateCurrentPoint = TPoint();
    m_BandStartPoint = m_BandEndPoint = TPoint();
    m_ResizeStartRect = m_ResizeRect = m_MoveStartRect = m_LastSnapMarkerRect = TRect();
    m_ResizePressPoint = m_MovePressPoint = TPoint();
    m_bNewTextSelected = false;
    m_bNewBarcodeSelected = false;
    m_bDoubleClicked = false;
    m_bKeyMoveRun = false;
}

// Clears the flags without drawing. A caller that needs the feedback off the bitmap has to toggle
// it before this call, because ToggleFeedback decides by these same flags what to draw.
void TInteraction::CancelGestures()
{
    m_bCreating = false;
    m_bRubberBand = false;
    m_bFirstDraw = false;
    m_bResizing = false;
    m_cGrip = kNoGrip;
    m_bMoving = false;
    m_bFirstMove = false;
    m_cSnapHandle = kNoSnapHandle;
}

// Marks that a text or barcode has only just become selected. ReleaseWithPointer reads the marks
// so that the click which selects an object does not also open its data for editing; a press with
// the pointer tool clears them first.
void TInteraction::NoteNewlySelected(const TGraphAtom* atom)
{
    if (atom->GetType() == TGraphAtomType::eText)
        m_bNewTextSelected = true;
    else if (atom->GetType() == TGraphAtomType::eBarcode)
        m_bNewBarcodeSelected = true;
}

// Ends a move or resize when an object taking part in it goes away, since the tracking frames are
// those of the selection. An object outside the selection leaves the gesture running.
void TInteraction::ForgetObject(const TGraphAtom* atom)
{
    if (!m_bMoving && !m_bResizing)
        return;
    const auto& selection = m_doc.m_aSelObjectVect;
    if (std::find(selection.begin(), selection.end(), atom) == selection.end())
        return;
    // The feedback has to come off while the flags are still set; once they are cleared,
    // ToggleFeedback would draw nothing and the frames would stay on the bitmap.
    if (FeedbackShown()) {
        ToggleFeedback();
        m_doc.InvalidateMain();
    }
    m_bMoving = m_bFirstMove = m_bResizing = false;
    m_cGrip = kNoGrip;
    m_cSnapHandle = kNoSnapHandle;
}

// ---------------------------------------------------------------------------------
// Delivery to the objects

bool TInteraction::IsDruckModul() const { return m_doc.IsDruckModul(); }

// Without program services the pointer tool is assumed, so selecting and moving still work.
int TInteraction::Tool() const
{
    const TProgramServices* services = Services();
    return services ? services->GetTool() : kPointerTool;
}

// Every area other than the two rulers maps to the main bitmap; AreaDirty makes the same choice,
// so that a bitmap and its dirty rectangle belong together.
TBitmap* TInteraction::AreaBitmap(int area) const
{
    const TPaintInterface& paint = m_doc.m_PaintInterface;
    return area == kAreaTopRuler ? paint.GetTopBitmap()
           : area == kAreaLeftRuler ? paint.GetLeftBitmap()
                                    : paint.GetMainBitmap();
}

TRect& TInteraction::AreaDirty(int area) const
{
    TPaintInterface& paint = m_doc.m_PaintInterface;
    return area == kAreaTopRuler ? paint.TopDirtyRect()
           : area == kAreaLeftRuler ? paint.LeftDirtyRect()
                                    : paint.MainDirtyRect();
}

// Takes a point in label pixels, that is with the scroll offset already added. The offset that
// HitTest fills in is dropped, as only the yes or no matters here.
bool TInteraction::Hits(const TGraphAtom* atom, int x, int y) const
{
    TPoint offset;
    return atom->HitTest(x, y, offset, m_doc.m_dZoomFactor);
}

// Returns whether the object takes the press, not whether anything happened to it; the ruler loop
// in MouseDown stops at the first object that returns true.
bool TInteraction::PressObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY,
                               TMouseButton button)
{
    if (!Hits(atom, x + scrollX, y + scrollY))
        return false;
    // In print-module mode the label's size cannot be dragged; the press is taken all the same.
    if (IsDruckModul() && IsSizeIndicator(atom))
        return true;
    atom->MouseDown(AreaBitmap(area), AreaDirty(area), x, y, scrollX, scrollY, m_doc.m_dZoomFactor, button);
    return true;
}

// Chooses between enter, move and leave from the object's own mouse-over state and the hit test,
// so it has to be called for an object the pointer has just left as well.
void TInteraction::HoverObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY)
{
    if (IsDruckModul() && IsSizeIndicator(atom))
        return;
    TBitmap* bitmap = AreaBitmap(area);
    TRect& dirty = AreaDirty(area);
    const double zoom = m_doc.m_dZoomFactor;
    // An object being dragged gets each move even when the pointer has run off it, so this test
    // comes before the hit test.
    if (atom->GetDragState() != dsIdle) {
        atom->MouseMove(bitmap, dirty, x, y, scrollX, scrollY, zoom);
    } else if (Hits(atom, x + scrollX, y + scrollY)) {
        if (atom->IsMouseOver()) {
            atom->MouseMove(bitmap, dirty, x, y, scrollX, scrollY, zoom);
        } else {
            atom->MouseEnter(bitmap, dirty, x, y, scrollX, scrollY, zoom);
            m_doc.ShowObjectInfo(atom, false);
        }
    } else if (atom->IsMouseOver()) {
        atom->MouseLeave(bitmap, dirty, x, y, scrollX, scrollY, zoom);
        m_doc.ShowSelectionInfo(false);
    }
}

// Undoes the scroll across for the left ruler and down for the top one, because MouseDown passes
// zero there. On the left ruler with x = 8 and scrollX = 200 the object is tested at 8, not at
// 208.
void TInteraction::ReleaseObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY,
                                 TMouseButton button)
{
    if (IsDruckModul() && IsSizeIndicator(atom))
        return;
    // The point the object is tested at is the one its press was tested at.
    const int hx = area == kAreaLeftRuler ? x : x + scrollX;
    const int hy = area == kAreaTopRuler ? y : y + scrollY;
    // An object in the middle of a drag gets the release wherever the pointer is; with the hit
    // test alone its drag would go on after the button is up.
    if (atom->GetDragState() != dsIdle || Hits(atom, hx, hy))
        atom->MouseUp(AreaBitmap(area), AreaDirty(area), x, y, scrollX, scrollY, m_doc.m_dZoomFactor, button);
}

// ---------------------------------------------------------------------------------
// Press

void TInteraction::MouseDown(TMouseButton button, int x, int y, int scrollX, int scrollY, int area)
{
    // After a double click that opened an editor, a further press must not select or move
    // anything. MouseUp clears the mark.
    if (m_bDoubleClicked && m_doc.IsEditObjectEditing())
        return;
    const TPoint design(x + scrollX, y + scrollY);
    if (TDocumentWindow* window = m_doc.m_pMDIChild; window && !window->HasFocus()) {
        // The press that brings the focus to the window is not used up by it: it goes on below as
        // an ordinary press.
        window->TakeFocus();
        const int cursor = m_doc.GetCursorAt(design);
        if (window->GetImageCursor() != cursor)
            window->SetImageCursor(cursor);
    }
    if (area == kAreaTopRuler || area == kAreaLeftRuler) {
        if (button == mbLeft) {
            // The top ruler scrolls only across, the left one only down; the front
            // object takes the press first.
            const TGraphObjPtrVectType& list = area == kAreaTopRuler ? m_doc.m_aTopObjectVect : m_doc.m_aLeftObjectVect;
            const int sx = area == kAreaTopRuler ? scrollX : 0;
            const int sy = area == kAreaTopRuler ? 0 : scrollY;
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (PressObject(*it, area, x, y, sx, sy, button))
                    break;
        }
    } else if (area == kAreaLabel && button == mbLeft) {
        if (IsDruckModul())
            PressInPrintModule(design, x, y, scrollX, scrollY);
        else if (Tool() != kPointerTool)
            ToolMouseDown(design, scrollX, scrollY);
        else
            PressWithPointer(design, x, y, scrollX, scrollY);
    }
    PaintAfterEvent();
}

// Here a press can end a running data edit, start a resize, or pick up the current object. Only
// with the pointer tool does it go beyond ending the edit.
void TInteraction::PressInPrintModule(const TPoint& design, int x, int y, int scrollX, int scrollY)
{
    // A press that belongs to a double click leaves the edit object alone, since the double click
    // may just have opened it.
    if (!m_bDoubleClicked && m_doc.m_pEditObject) {
        FinishDataEdit();
        m_doc.InvalidateMain();
        m_doc.Paint(false);
    }
    m_bDoubleClicked = false;
    if (Tool() != kPointerTool)
        return;
    m_bNewTextSelected = m_bNewBarcodeSelected = false;
    if (!m_doc.m_aSelObjectVect.empty() && TryStartResize(design))
        return;
    TGraphAtom* current = m_doc.m_pCurrentObject;
    if (!current) {
        m_doc.DeselectAll();
        m_doc.InvalidateMain();
        return;
    }
    // Only the sync mark can be selected and moved.
    const bool sync = current->GetType() == TGraphAtomType::eSync;
    m_doc.DeselectAll();
    if (sync)
        m_doc.Select(current);
    StartMove(design);
    if (sync)
        PressObject(current, kAreaLabel, x, y, scrollX, scrollY, mbLeft);
}

// Tries the possible gestures in a fixed order: a grip of the selection first, even if another
// object lies under it, then the rubber band on empty ground, then selecting and moving the
// current object.
void TInteraction::PressWithPointer(const TPoint& design, int x, int y, int scrollX, int scrollY)
{
    m_bNewTextSelected = m_bNewBarcodeSelected = false;
    if (!m_doc.m_aSelObjectVect.empty() && TryStartResize(design))
        return;
    TGraphAtom* current = m_doc.m_pCurrentObject;
    if (!current) {
        if (!m_doc.m_aSelObjectVect.empty()) {
            m_doc.DeselectAll();
            m_doc.InvalidateMain();
        }
        // The band is kept in view pixels, without the scroll offset; ReleaseWithPointer adds the
        // offset before it compares the band with objects.
        m_bRubberBand = true;
        m_bFirstDraw = true;
        m_BandStartPoint = m_BandEndPoint = TPoint(x, y);
        return;
    }
    // A press on a locked object does nothing, so the existing selection stays as it is.
    if (current->GetLocked())
        return;
    // Without a document window Shift counts as not held. A press on an object that is already
    // selected never clears the selection, which is what lets several selected objects be dragged
    // together.
    const bool shift = m_doc.m_pMDIChild && m_doc.m_pMDIChild->IsShiftDown();
    // Shift-click adds, except to or with the sync mark, which is only selected alone.
    if (!m_doc.IsSelected(current) &&
        (!shift || m_doc.IsSyncMarkSelected() || current->GetType() == TGraphAtomType::eSync))
        m_doc.DeselectAll();
    m_doc.Select(current);
    m_doc.ShowSelectedTextOnFontBar();
    StartMove(design);
    PressObject(current, kAreaLabel, x, y, scrollX, scrollY, mbLeft);
}

// Returns false without changing anything if the point is on no grip, and the caller goes on with
// its other gestures.
bool TInteraction::TryStartResize(const TPoint& design)
{
    const std::uint8_t grip = m_doc.HitGrip(design);
    if (grip == kNoGrip)
        return false;
    m_bResizing = true;
    m_ResizeStartRect = m_ResizeRect = m_doc.GetSelectionPixelRect();
    m_ResizePressPoint = design;
    m_cGrip = grip;
    // The label is painted first and the frames are drawn on the fresh picture. Paint is called
    // directly because m_bResizing is already set: PaintAfterEvent would toggle frames that have
    // not been drawn yet.
    m_doc.InvalidateMain();
    m_doc.Paint(true);
    m_doc.BeginTrackingSelection();
    m_doc.DrawTrackingFrames();
    // The selection rectangle is in label pixels and the feedback rectangle in view pixels: with a
    // scroll of 100 across, a left edge at 140 becomes 40.
    m_doc.AddFeedbackRect(Shifted(m_ResizeStartRect, TPoint(-m_doc.m_iScrollX, -m_doc.m_iScrollY)));
    return true;
}

// Only records the press. Start rectangle, snap handle and tracking are set up by the first
// MoveStep, so a plain click draws no frames and makes no undo step for a move.
void TInteraction::StartMove(const TPoint& design)
{
    m_doc.InvalidateMain();
    m_doc.Paint(true);
    m_MovePressPoint = design;
    m_bMoving = true;
    m_bFirstMove = true;
}

// ---------------------------------------------------------------------------------
// Move

void TInteraction::MouseMove(int x, int y, int scrollX, int scrollY, int area)
{
    const TPoint design(x + scrollX, y + scrollY);
    if (area == kAreaTopRuler || area == kAreaLeftRuler) {
        const TGraphObjPtrVectType& list = area == kAreaTopRuler ? m_doc.m_aTopObjectVect : m_doc.m_aLeftObjectVect;
        const int sx = area == kAreaTopRuler ? scrollX : 0;
        const int sy = area == kAreaTopRuler ? 0 : scrollY;
        // Unlike a press, a move goes to every object of the ruler, because the one the pointer
        // has left must be told as well.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            HoverObject(*it, area, x, y, sx, sy);
    } else if (area == kAreaLabel) {
        // A drag that began with a tool ends with it, whatever tool was chosen meanwhile.
        if (Tool() != kPointerTool || m_bCreating)
            ToolMouseMove(design, scrollX, scrollY);
        else if (m_bResizing)
            ResizeStep(design);
        else if (m_bMoving)
            MoveStep(design);
        else if (m_bRubberBand)
            BandStep(TPoint(x, y));
        else
            UpdateCurrentObject(design, x, y, scrollX, scrollY);
    }
    PaintAfterEvent();
}

// Removes the old frames, scales, and draws the new ones. The new rectangle is worked out from the
// rectangle and point of the press, not from the previous step, so rounding does not add up during
// a long drag.
void TInteraction::ResizeStep(const TPoint& design)
{
    m_doc.DrawTrackingFrames();
    m_ResizeRect = m_doc.CalcResizedRect(m_ResizeStartRect, m_ResizePressPoint, design.x, design.y, m_cGrip);
    m_doc.ScaleSelectionTracking(m_ResizeStartRect, m_ResizeRect, !m_doc.IsSyncMarkSelected(), m_cGrip);
    m_doc.DrawTrackingFrames();
    m_doc.ShowSelectionInfo(true);
}

// The first step sets up the tracking and has nothing to erase; each later one first draws the old
// frames and marker again to remove them. m_LastSnapMarkerRect must therefore hold exactly the
// rectangle the marker was last drawn with.
void TInteraction::MoveStep(const TPoint& design)
{
    if (m_bFirstMove) {
        m_bFirstMove = false;
        m_MoveStartRect = m_doc.GetSelectionPixelRect();
        m_cSnapHandle = m_doc.ChooseSnapHandle(m_MovePressPoint);
        m_doc.BeginTrackingSelection();
    } else {
        m_doc.DrawTrackingFrames();
        m_doc.AddFeedbackRect(m_doc.DrawSnapMarker(m_LastSnapMarkerRect));
    }
    // Press at (100, 100) and pointer at (117, 104) give the offset (17, 4). A grid correction of
    // (-2, 1) turns it into (15, 5), and the selection is moved as if the pointer were at (115,
    // 105).
    TPoint offset(design.x - m_MovePressPoint.x, design.y - m_MovePressPoint.y);
    TRect moved = Shifted(m_MoveStartRect, offset);
    // The grabbed part of the selection, not the pointer, lands on the grid.
    if (m_cSnapHandle != kNoSnapHandle) {
        const TPoint correction = m_doc.SnapHandleCorrection(moved, m_cSnapHandle);
        offset = TPoint(offset.x + correction.x, offset.y + correction.y);
        moved = Shifted(moved, correction);
    }
    m_doc.MoveSelectionTracking(m_MovePressPoint, TPoint(m_MovePressPoint.x + offset.x, m_MovePressPoint.y + offset.y));
    m_doc.DrawTrackingFrames();
    m_doc.AddFeedbackRect(m_doc.DrawSnapMarker(moved));
    m_LastSnapMarkerRect = moved;
    if (m_doc.m_pCurrentObject)
        m_doc.ShowObjectInfo(m_doc.m_pCurrentObject, true);
}

// Erases the previous band and draws the new one. m_bFirstDraw skips the erasing in the first
// step, where it would leave a stray band instead.
void TInteraction::BandStep(const TPoint& view)
{
    if (!m_bFirstDraw)
        m_doc.AddFeedbackRect(m_doc.DrawSelectionBand(m_BandStartPoint, m_BandEndPoint));
    m_bFirstDraw = false;
    m_BandEndPoint = view;
    m_doc.AddFeedbackRect(m_doc.DrawSelectionBand(m_BandStartPoint, m_BandEndPoint));
}

// Decides which object is under the pointer and sends the enter and leave calls. The two
// references point into the document, so assigning to them changes its current and pinned object
// directly.
void TInteraction::UpdateCurrentObject(const TPoint& design, int x, int y, int scrollX, int scrollY)
{
    TGraphAtom*& current = m_doc.m_pCurrentObject;
    TGraphAtom*& pinned = m_doc.m_pPinnedObject;
    // An object chosen by Esc stays current while the pointer stays on it.
    if (pinned) {
        // The hover call comes before the test, so that a pinned object the pointer has left still
        // gets its MouseLeave. After that the pin is dropped and the normal search takes over.
        HoverObject(pinned, kAreaLabel, x, y, scrollX, scrollY);
        if (Hits(pinned, design.x, design.y)) {
            current = pinned;
            return;
        }
        pinned = nullptr;
    }
    // The smallest object under the pointer; of equal areas the lower in the stack.
    TGraphAtom* best = nullptr;
    // The bound shrinks to the area of each better hit, and the comparison is strict: of hits with
    // the areas 400, 100 and 100 in list order, the second one wins.
    double bound = kAreaBound;
    const bool printModule = IsDruckModul();
    const TGraphObjPtrVectType& list = m_doc.m_aMainObjectVect;
    for (std::size_t i = 2; i < list.size(); ++i) {
        TGraphAtom* atom = list[i];
        if (printModule && !IsPrintModuleCandidate(atom))
            continue;
        if (Hits(atom, design.x, design.y) && atom->GetArea() < bound) {
            best = atom;
            bound = atom->GetArea();
        }
    }
    // The old object is left before the new one is entered, so its highlight and the info shown
    // for it are gone by then.
    if (current && current != best) {
        current->MouseLeave(m_doc.m_PaintInterface.GetMainBitmap(), m_doc.m_PaintInterface.MainDirtyRect(), x, y,
                            scrollX, scrollY, m_doc.m_dZoomFactor);
        current = nullptr;
        m_doc.ShowSelectionInfo(false);
    }
    if (!current && best) {
        current = best;
        HoverObject(best, kAreaLabel, x, y, scrollX, scrollY);
    }
    if (current) {
        HoverObject(current, kAreaLabel, x, y, scrollX, scrollY);
        if (!Hits(current, design.x, design.y))
            current = nullptr;
    }
}

// ---------------------------------------------------------------------------------
// Release

void TInteraction::MouseUp(TMouseButton button, int x, int y, int scrollX, int scrollY, int area)
{
    // This is the release that ends a double click. If an editor is open it must return here, as
    // FinishDataEdit further down would close the edit at once.
    if (m_bDoubleClicked) {
        m_bDoubleClicked = false;
        if (m_doc.IsEditObjectEditing())
            return;
    }
    const TPoint design(x + scrollX, y + scrollY);
    if (area == kAreaTopRuler || area == kAreaLeftRuler) {
        if (button == mbLeft) {
            const TGraphObjPtrVectType& list = area == kAreaTopRuler ? m_doc.m_aTopObjectVect : m_doc.m_aLeftObjectVect;
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                ReleaseObject(*it, area, x, y, scrollX, scrollY, button);
        }
        if (area == kAreaTopRuler)
            m_doc.InvalidateTop();
    } else if (area == kAreaLabel && button == mbLeft) {
        if (IsDruckModul()) {
            if (!ReleaseInPrintModule(design, x, y, scrollX, scrollY))
                return;
        } else {
            // With any tool but the text tool, a left release on the label ends a running data
            // edit. It runs before ReleaseWithPointer, which may begin a new one.
            if (Tool() != kTextTool)
                FinishDataEdit();
            // The same test as in MouseMove, so that a shape begun with a design tool is also
            // finished by the tool handler if the pointer tool was chosen during the drag.
            if (Tool() != kPointerTool || m_bCreating)
                ToolMouseUp(design, scrollX, scrollY);
            else
                ReleaseWithPointer(design, x, y, scrollX, scrollY);
        }
    } else if (area == kAreaLabel && button == mbRight) {
        if (TProgramServices* services = Services())
            services->PopupLabelMenu();
    }
    PaintAfterEvent();
}

// Order matters: the undo snapshot is taken before the tracked geometry is applied, and the frames
// are drawn once more to remove them while the tracking that describes them still exists.
void TInteraction::CommitTracking(bool checkSize)
{
    m_doc.PushUndo();
    m_doc.DrawTrackingFrames();
    m_doc.EndTrackingSelection();
    if (checkSize)
        m_doc.CheckSizeSelection();
}

void TInteraction::FinishMove(const TPoint& design)
{
    // A release away from the press without a move seen before: the move to the
    // release point first, so that the tracking geometry is this gesture's.
    if (m_bFirstMove)
        MoveStep(design);
    // Apart from that first step the release point is not used: the position of the last MoveStep
    // is what gets applied.
    CommitTracking(false);
}

bool TInteraction::ReleaseInPrintModule(const TPoint& design, int x, int y, int scrollX, int scrollY)
{
    if (Tool() != kPointerTool)
        return false;
    if (m_bResizing) {
        m_bResizing = false;
        CommitTracking(true);
    }
    if (m_bMoving && design != m_MovePressPoint)
        FinishMove(design);
    m_bMoving = false;
    // The loop runs over a copy of the selection, so it stays valid if an object's release changes
    // the selection.
    for (TGraphAtom* atom : TGraphObjPtrVectType(m_doc.m_aSelObjectVect))
        if (atom->GetType() == TGraphAtomType::eSync)
            ReleaseObject(atom, kAreaLabel, x, y, scrollX, scrollY, mbLeft);
    // The next paint shows the result.
    m_doc.InvalidateMain();
    // False makes MouseUp return without painting, so the invalidated label waits for the next
    // paint.
    return false;
}

void TInteraction::ReleaseWithPointer(const TPoint& design, int x, int y, int scrollX, int scrollY)
{
    if (m_bResizing) {
        m_bResizing = false;
        CommitTracking(true);
    } else if (m_bMoving) {
        // Compared in label pixels; a release exactly at the press point counts as a click and
        // commits no move.
        const bool moved = design != m_MovePressPoint;
        if (moved)
            FinishMove(design);
        m_bMoving = false;
        if (!moved && m_doc.m_aSelObjectVect.size() == 1) {
            // A click on the text or barcode that was already the only selected object
            // starts editing its data.
            TGraphAtom* atom = m_doc.m_aSelObjectVect.front();
            if ((atom->GetType() == TGraphAtomType::eText && !m_bNewTextSelected) ||
                (atom->GetType() == TGraphAtomType::eBarcode && !m_bNewBarcodeSelected)) {
                // The object gets its release before editing starts: BeginDataEdit clears the
                // selection, so the loop at the end of this method does not reach it any more.
                ReleaseObject(atom, kAreaLabel, x, y, scrollX, scrollY, mbLeft);
                BeginDataEdit(atom);
            }
        }
    } else if (m_bRubberBand) {
        m_bRubberBand = false;
        if (!m_bFirstDraw)
            m_doc.AddFeedbackRect(m_doc.DrawSelectionBand(m_BandStartPoint, m_BandEndPoint));
        // Brings the band from view to label pixels: corners (10, 10) and (60, 40) with a scroll
        // of 100 across become (110, 10) and (160, 40). NormalizePoints then orders the corners,
        // so a band drawn up or to the left works too.
        TPoint a(m_BandStartPoint.x + scrollX, m_BandStartPoint.y + scrollY);
        TPoint b(m_BandEndPoint.x + scrollX, m_BandEndPoint.y + scrollY);
        NormalizePoints(a, b);
        const TGraphObjPtrVectType& list = m_doc.m_aMainObjectVect;
        for (std::size_t i = C_FirstUserElement; i < list.size(); ++i)
            if (list[i]->IsInRect(a.x, a.y, b.x, b.y, m_doc.m_dZoomFactor))
                m_doc.Select(list[i]);
        m_doc.ShowSelectedTextOnFontBar();
    }
    // Again a copy, as the release calls may change the selection while the loop runs.
    for (TGraphAtom* atom : TGraphObjPtrVectType(m_doc.m_aSelObjectVect))
        ReleaseObject(atom, kAreaLabel, x, y, scrollX, scrollY, mbLeft);
    m_doc.InvalidateMain();
}

// ---------------------------------------------------------------------------------
// Double click, leaving, keys

void TInteraction::DoubleClick()
{
    TGraphAtom* current = m_doc.m_pCurrentObject;
    if (current && IsTextOrBarcode(current)) {
        // Print-module mode edits the fields filled at print time (the only ones that
        // can be current there); otherwise a double click edits only a locked user input.
        const bool edit = IsDruckModul() ? !current->GetLocked()
                                         : current->GetLocked() &&
                                               DataFieldOf(current)->GetDataFieldTyp() == dftDialogeingabe;
        if (edit)
            BeginDataEdit(current);
    }
    // Set even if no edit was started; the press and release handlers read it to tell the rest of
    // a double click from a new click.
    m_bDoubleClicked = true;
}

void TInteraction::MouseLeaveArea(int area)
{
    if (area == kAreaLabel) {
        // Before anything repaints: a ring left on the bitmap would come back when hidden.
        m_doc.HideSnapCursor();
        m_doc.m_PaintInterface.ClearHintText();
    }
    // A point outside the area with no scroll sends the usual hover code through its leave branch,
    // so no object stays highlighted after the pointer is gone.
    MouseMove(-1, -1, 0, 0, area);
    if (area == kAreaLabel) {
        // A design tool's move shows its ring and position again.
        m_doc.HideSnapCursor();
        m_doc.m_PaintInterface.ClearHintText();
    }
}

void TInteraction::KeyPress(int character, int x, int y, int scrollX, int scrollY, int area)
{
    switch (character) {
    case 27:
        if (area == kAreaLabel)
            CycleStackedObjects(x, y, scrollX, scrollY);
        break;
    case 1:
        if (!IsDruckModul())
            SelectAll();
        break;
    case 13:
        // Enter has an effect only after moves by key: it drops the selection and ends the run, so
        // the next key move takes its own undo snapshot.
        if (m_bKeyMoveRun) {
            m_doc.ClearSelectionAndRedraw();
            m_bKeyMoveRun = false;
        }
        break;
    case 32: ToggleTool(x, y, scrollX, scrollY, area); break;
    default: break;
    }
    PaintAfterEvent();
}

// Repeated calls walk through all user objects under the pointer. With hits at the indices 5, 7
// and 9 and 7 current, the order is 5, 9, 7 and then again from the start. Without a current user
// object nothing happens.
void TInteraction::CycleStackedObjects(int x, int y, int scrollX, int scrollY)
{
    TGraphAtom*& current = m_doc.m_pCurrentObject;
    const int p = current ? m_doc.IndexInMainList(current) : -1;
    if (p < C_FirstUserElement)
        return;
    const TPoint design(x + scrollX, y + scrollY);
    const TGraphObjPtrVectType& list = m_doc.m_aMainObjectVect;
    // Down the stack below the current object, then from the top down to just above it.
    TGraphAtom* found = nullptr;
    for (int i = p - 1; !found && i >= C_FirstUserElement; --i)
        if (Hits(list[std::size_t(i)], design.x, design.y))
            found = list[std::size_t(i)];
    for (int i = int(list.size()) - 1; !found && i > p; --i)
        if (Hits(list[std::size_t(i)], design.x, design.y))
            found = list[std::size_t(i)];
    if (!found)
        return;
    TBitmap* bitmap = m_doc.m_PaintInterface.GetMainBitmap();
    TRect& dirty = m_doc.m_PaintInterface.MainDirtyRect();
    current->MouseLeave(bitmap, dirty, x, y, scrollX, scrollY, m_doc.m_dZoomFactor);
    current = found;
    // Without the pin the next mouse move would go back to the smallest object under the pointer
    // and undo the choice.
    m_doc.m_pPinnedObject = found;
    found->MouseEnter(bitmap, dirty, x, y, scrollX, scrollY, m_doc.m_dZoomFactor);
    m_doc.ShowObjectInfo(found, false);
}

void TInteraction::SelectAll()
{
    m_doc.DeselectAll();
    const TGraphObjPtrVectType& list = m_doc.m_aMainObjectVect;
    // The entries before C_FirstUserElement are left out, as in the rubber-band selection.
    for (std::size_t i = C_FirstUserElement; i < list.size(); ++i)
        m_doc.Select(list[i]);
    m_doc.InvalidateMain();
}

void TInteraction::ToggleTool(int x, int y, int scrollX, int scrollY, int area)
{
    TProgramServices* services = Services();
    if (!services)
        return;
    services->ToggleLastTool();
    if (TDocumentWindow* window = m_doc.m_pMDIChild) {
        const int cursor = services->GetToolCursor();
        if (window->GetImageCursor() != cursor)
            window->SetImageCursor(cursor);
    }
    if (services->GetTool() == kPointerTool)
        m_doc.m_PaintInterface.ClearHintText();
    // No portable pointer warp: a move at the same point refreshes the hover state.
    MouseMove(x, y, scrollX, scrollY, area);
}

// Moves the selection to the position KeyMoveTarget gives for its left or top edge: with left at
// 12.5 and a target of 15, dx is 2.5. Any key other than the four handled here leaves both
// distances at zero and changes nothing.
void TInteraction::MoveSelectionByKey(int key, bool shift)
{
    if (m_doc.m_aSelObjectVect.empty())
        return;
    double left = 0, top = 0, width = 0, height = 0;
    m_doc.GetSelectionBounds(left, top, width, height, false);
    double dx = 0, dy = 0;
    switch (key) {
    case 37: dx = KeyMoveTarget(left, false, shift) - left; break;
    case 39: dx = KeyMoveTarget(left, true, shift) - left; break;
    case 38: dy = KeyMoveTarget(top, false, shift) - top; break;
    case 40: dy = KeyMoveTarget(top, true, shift) - top; break;
    default: break;
    }
    // At the end of the position range a key moves nothing: no undo step, no change.
    m_doc.BoundSelectionMove(dx, dy);
    if (dx == 0.0 && dy == 0.0)
        return;
    // A run of key moves is one undo step; any snapshot ends the run.
    if (!m_bKeyMoveRun) {
        m_doc.PushUndo();
        // Set after PushUndo, since a snapshot ends a run; the following key moves then find the
        // flag set and take no snapshot of their own.
        m_bKeyMoveRun = true;
    }
    m_doc.MoveSelection(dx, dy);
    m_doc.BeginTrackingSelection();
    m_doc.EndTrackingSelection();
    m_doc.ShowSelectionInfo(false);
    m_doc.InvalidateMain();
    m_doc.Paint(false);
}

// ---------------------------------------------------------------------------------
// Data editing

void TInteraction::BeginDataEdit(TGraphAtom* atom)
{
    // The snapshot comes first, so that undo returns to the state before the edit.
    m_doc.PushUndo();
    m_doc.StartDataEdit(atom);
    m_doc.DeselectAll();
}

// Does nothing when no object is being edited, so the press and release handlers may call it
// freely.
void TInteraction::FinishDataEdit()
{
    TGraphAtom* atom = m_doc.m_pEditObject;
    if (!atom)
        return;
    m_doc.LeaveEditMode(atom);
    m_doc.m_pEditObject = nullptr;
}

// ---------------------------------------------------------------------------------
// Feedback and painting

bool TInteraction::FeedbackShown() const
{
    // A resize draws its frames at the press, while a move, a band or a new shape shows nothing
    // until its first step. The conditions must match those in ToggleFeedback, or PaintAfterEvent
    // would add feedback instead of removing it.
    return (m_bMoving && !m_bFirstMove) || m_bResizing || ((m_bRubberBand || m_bCreating) && !m_bFirstDraw);
}

// Draws whatever feedback is on the bitmap once more with its last geometry: one call removes it,
// a second one brings it back.
void TInteraction::ToggleFeedback()
{
    if (m_bCreating && !m_bFirstDraw)
        DrawRubberShape();
    if ((m_bMoving && !m_bFirstMove) || m_bResizing)
        m_doc.DrawTrackingFrames();
    if (m_bMoving && !m_bFirstMove)
        m_doc.AddFeedbackRect(m_doc.DrawSnapMarker(m_LastSnapMarkerRect));
    if (m_bRubberBand && !m_bFirstDraw)
        m_doc.AddFeedbackRect(m_doc.DrawSelectionBand(m_BandStartPoint, m_BandEndPoint));
}

void TInteraction::PaintAfterEvent()
{
    const bool pressed = IsPressed();
    // The feedback is taken off before the paint and put back after it. If it stayed on, the parts
    // the paint does not replace would be erased by the next toggle while the repainted parts
    // would show it.
    if (m_doc.m_bRepaintMain && FeedbackShown() && m_doc.m_PaintInterface.GetMainBitmap()) {
        ToggleFeedback();
        m_doc.Paint(pressed);
        ToggleFeedback();
        return;
    }
    m_doc.Paint(pressed);
}
