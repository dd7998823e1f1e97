#pragma once
// Editing a label document with the mouse and the keyboard: what the label window
// passes on (presses, moves, releases, double clicks, typed characters, arrow keys)
// becomes hovering, selecting, moving, resizing, rubber-band selection, starting a
// data edit and key moves of the selection. One per document, which forwards its entry
// points here; the state of the gesture under way lives here.
//
// Areas: 0 top ruler, 1 left ruler, 2 label area, 3 none. Points arrive in view
// pixels of the area with the window's scroll offsets; the design point is the view
// point plus the offsets. Exactly one of idle, rubber band, moving and resizing (or,
// with a design tool, creating) is under way between a press and its release.
//
// Feedback is drawn inverting into the label area's bitmap and erased by drawing it
// again; whenever the label area has to be repainted while feedback is shown, the
// feedback is erased first and drawn again after, so that no figure is left behind.

#include "model/GraphAtom.h"
#include "platform/Types.h"

#include <cstdint>

class TEtikette;
class TBitmap;
class TGraphText;

constexpr int kAreaTopRuler = 0;
constexpr int kAreaLeftRuler = 1;
constexpr int kAreaLabel = 2;
constexpr int kAreaNone = 3;

class TInteraction {
public:
    explicit TInteraction(TEtikette& doc) : m_doc(doc) {}
    TInteraction(const TInteraction&) = delete;
    TInteraction& operator=(const TInteraction&) = delete;

    // Everything idle, as in a new document.
    void Reset();

    void MouseDown(TMouseButton button, int x, int y, int scrollX, int scrollY, int area);
    void MouseMove(int x, int y, int scrollX, int scrollY, int area);
    void MouseUp(TMouseButton button, int x, int y, int scrollX, int scrollY, int area);
    // Label area only; the press and release of the second click follow as usual.
    void DoubleClick();
    // The pointer went into another image or left the window.
    void MouseLeaveArea(int area);
    // A typed character; the area and point are those of the mouse cursor.
    void KeyPress(int character, int x, int y, int scrollX, int scrollY, int area);
    // Arrow keys 37..40: the selection to the next tenth of a millimetre (whole
    // millimetres with Shift); a run of key moves is one undo step.
    void MoveSelectionByKey(int key, bool shift);

    // What the document reads and ends of the state.
    int GetSnapHandle() const { return m_cSnapHandle; }
    bool IsKeyMoveRun() const { return m_bKeyMoveRun; }
    void EndKeyMoveRun() { m_bKeyMoveRun = false; }
    // Select marks a text or barcode that was not selected before the press.
    void NoteNewlySelected(const TGraphAtom* atom);
    // An object leaves the label: a move or resize of a selection that holds it ends,
    // its feedback erased.
    void ForgetObject(const TGraphAtom* atom);
    // Every object is replaced (undo, redo, loading): any gesture ends; the repaint that
    // follows wipes its feedback.
    void CancelGestures();
    // Feedback on the bitmap now; drawing it toggles it (shown or erased).
    bool FeedbackShown() const;
    void ToggleFeedback();
    // An object or grip is pressed: the label area is painted plainly, without grips.
    bool IsPressed() const { return m_bMoving || m_bResizing; }

private:
    friend class TEtiketteTestAccess;

    // Per-object delivery with the area's bitmap and dirty rectangle.
    bool PressObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY, TMouseButton button);
    void HoverObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY);
    void ReleaseObject(TGraphAtom* atom, int area, int x, int y, int scrollX, int scrollY, TMouseButton button);
    bool Hits(const TGraphAtom* atom, int x, int y) const;
    TBitmap* AreaBitmap(int area) const;
    TRect& AreaDirty(int area) const;
    bool IsDruckModul() const;
    int Tool() const;

    // Presses.
    void PressInPrintModule(const TPoint& design, int x, int y, int scrollX, int scrollY);
    void PressWithPointer(const TPoint& design, int x, int y, int scrollX, int scrollY);
    bool TryStartResize(const TPoint& design);
    void StartMove(const TPoint& design);
    // Moves.
    void ResizeStep(const TPoint& design);
    void MoveStep(const TPoint& design);
    void BandStep(const TPoint& view);
    // The current object under the pointer when nothing is under way.
    void UpdateCurrentObject(const TPoint& design, int x, int y, int scrollX, int scrollY);
    // Releases; false when the release must not paint.
    bool ReleaseInPrintModule(const TPoint& design, int x, int y, int scrollX, int scrollY);
    void ReleaseWithPointer(const TPoint& design, int x, int y, int scrollX, int scrollY);
    // Commits a resize or a real move at the release: snapshot, frames erased, tracking
    // geometry committed.
    void CommitTracking(bool checkSize);
    void FinishMove(const TPoint& design);
    // Keys.
    void CycleStackedObjects(int x, int y, int scrollX, int scrollY);
    void SelectAll();
    void ToggleTool(int x, int y, int scrollX, int scrollY, int area);

    // Data editing of a text or barcode in the main window's data entry box.
    void BeginDataEdit(TGraphAtom* atom);
    void FinishDataEdit();

    // The design tools create objects (CreateTool.cpp): a text or counter is placed by
    // the press, the other kinds are drawn as a rubber shape from the press to the
    // release and get their properties dialog. Every point is snapped to the grid first.
    void ToolMouseDown(const TPoint& design, int scrollX, int scrollY);
    void ToolMouseMove(const TPoint& design, int scrollX, int scrollY);
    void ToolMouseUp(const TPoint& design, int scrollX, int scrollY);
    // The design point snapped, as a view point.
    TPoint SnappedViewPoint(const TPoint& design, int scrollX, int scrollY) const;
    // The label millimetres of a view point (x from the label's left margin).
    void ViewToLabelMm(const TPoint& view, int scrollX, int scrollY, double& x, double& y) const;
    // A new text at the view point with the font bar's font, size and direction.
    TGraphText* MakeText(const TPoint& view, int scrollX, int scrollY) const;
    void PlaceText(const TPoint& view, int scrollX, int scrollY);
    void PlaceCounter(const TPoint& view, int scrollX, int scrollY);
    // The object a drag (or click) of the tool from the start point to view gives.
    TGraphAtom* MakeDrawnObject(const TPoint& view, int scrollX, int scrollY);
    // Joins an object whose dialog was accepted to the label; one that was not is deleted.
    void AddCreatedObject(TGraphAtom* atom, bool accepted);
    // The tool's rubber shape from the start to the current point (drawing it again
    // erases it) and the hint that goes with it.
    void DrawRubberShape();
    QString CreatingHint(int scrollX, int scrollY) const;

    // The paint that ends an event: plain while something is pressed, around the
    // feedback when the label area must be repainted under it.
    void PaintAfterEvent();

    TEtikette& m_doc;

    bool m_bCreating = false;
    int m_iCreateTool = 0;  // the tool the drag began with
    TPoint m_CreateStartPoint;
    TPoint m_CreateCurrentPoint;
    bool m_bRubberBand = false;
    bool m_bFirstDraw = false;
    TPoint m_BandStartPoint;  // view pixels
    TPoint m_BandEndPoint;
    bool m_bResizing = false;
    TRect m_ResizeStartRect;  // design pixels
    TRect m_ResizeRect;
    TPoint m_ResizePressPoint;
    std::uint8_t m_cGrip = 255;  // 0..7, 255 none
    bool m_bMoving = false;
    bool m_bFirstMove = false;
    TPoint m_MovePressPoint;  // design pixels
    TRect m_MoveStartRect;
    TRect m_LastSnapMarkerRect;
    int m_cSnapHandle = 255;  // 0..7, -2 centre, 255 none
    bool m_bNewTextSelected = false;
    bool m_bNewBarcodeSelected = false;
    bool m_bDoubleClicked = false;
    bool m_bKeyMoveRun = false;
};
