// The label document's grid snapping and the tracking geometry of the selection while
// it is moved or resized: settings and label margin read here, the arithmetic in
// SnapGeometry, the results written into the objects' tracking copies.

#include "document/Etikette.h"

#include "core/Services.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"

TSnapGrid TEtikette::GetSnapGrid() const
{
    // Without program settings the grid keeps its default of on = false, so the snap functions
    // hand coordinates back unchanged.
    TSnapGrid grid;
    if (const TZwEinstellungen* settings = ProgramSettings()) {
        grid.on = settings->GetRasterEin();
        grid.x = settings->GetRasterX();
        grid.y = settings->GetRasterY();
    }
    grid.labelLeft = GetLabelLeft();
    grid.zoom = m_dZoomFactor;
    return grid;
}

void TEtikette::SnapPoint(TPoint& point, bool snapX, bool snapY) const
{
    const TSnapGrid grid = GetSnapGrid();
    if (snapX)
        point.x = SnapX(point.x, grid);
    if (snapY)
        point.y = SnapY(point.y, grid);
}

void TEtikette::SnapRectSides(TRect& rect, bool left, bool top, bool right, bool bottom) const
{
    // One grid serves all four sides, so the settings are read once per call. Each side snaps on
    // its own, which can change the rectangle's width or height.
    const TSnapGrid grid = GetSnapGrid();
    if (left)
        rect.left = SnapX(rect.left, grid);
    if (top)
        rect.top = SnapY(rect.top, grid);
    if (right)
        rect.right = SnapX(rect.right, grid);
    if (bottom)
        rect.bottom = SnapY(rect.bottom, grid);
}

TRect TEtikette::CalcResizedRect(const TRect& start, const TPoint& press, int x, int y, int grip) const
{
    return ::CalcResizedRect(start, press, x, y, grip, GetSnapGrid());
}

bool TEtikette::ScaleSelectionTracking(const TRect& start, const TRect& resized, bool fromLabel, int grip)
{
    // Refused before any object is touched: a corner grip scales both axes, and a side of zero
    // length gives no scale factor.
    if (IsCornerGrip(grip) && (start.Width() == 0 || start.Height() == 0))
        return false;
    const double margin = fromLabel ? GetLabelLeft() : 0.0;
    const TResizeFrame frame = MakeResizeFrame(start, resized, m_dZoomFactor, margin);
    const bool horizontal = IsCornerGrip(grip) || grip == 3 || grip == 4;
    const bool vertical = IsCornerGrip(grip) || grip == 1 || grip == 6;

    // On a flat axis MakeResizeFrame leaves the factor at 1, so scaling could not give the
    // selection any extent. FlatEdgeResize supplies an absolute size instead, which each selected
    // object receives alike.
    if (IsFlatForGrip(start, grip)) {
        const TFlatResize flat = FlatEdgeResize(grip, frame, resized, m_dZoomFactor, margin);
        for (TGraphAtom* atom : m_aSelObjectVect) {
            if (horizontal) {
                atom->SetTrackingWidth(flat.size);
                if (flat.hasPos)
                    atom->SetTrackingXPos(flat.pos);
            } else {
                atom->SetTrackingHeight(flat.size);
                if (flat.hasPos)
                    atom->SetTrackingYPos(flat.pos);
            }
            atom->AdjustToSize(3);
        }
        return true;
    }

    for (TGraphAtom* atom : m_aSelObjectVect) {
        // Scaling starts from the object's own values, not from its tracking values, so repeated
        // calls during one drag do not multiply the factors.
        const double x = atom->GetXPos();
        const double y = atom->GetYPos();
        const double w = atom->GetWidth();
        const double h = atom->GetHeight();
        // The object's own setters may adjust the sizes (texts keep printable font
        // sizes); the positions follow from the adjusted sizes.
        if (horizontal)
            atom->SetTrackingWidth(w * frame.sx);
        if (vertical)
            atom->SetTrackingHeight(h * frame.sy);
        if (horizontal) {
            // Read back after the setter, since the size may differ from w * frame.sx. With
            // frame.right = 50, a factor of 0.5 and an object at x = 10 with w = 20, a tracking
            // width of 10 puts it at 30 and an adjusted 12 puts it at 28; its right edge is 40
            // either way.
            const double tw = atom->GetTrackingWidth();
            atom->SetTrackingXPos(GripMovesLeft(grip) ? ScaledPosNearSideMoved(frame.right, frame.sx, x, w, tw)
                                                      : ScaledPosFarSideMoved(frame.left, frame.sx, x));
        }
        if (vertical) {
            const double th = atom->GetTrackingHeight();
            atom->SetTrackingYPos(GripMovesTop(grip) ? ScaledPosNearSideMoved(frame.bottom, frame.sy, y, h, th)
                                                     : ScaledPosFarSideMoved(frame.top, frame.sy, y));
        }
        atom->AdjustToSize(3);
    }
    return true;
}

void TEtikette::MoveSelectionTracking(const TPoint& press, const TPoint& current)
{
    double dx = DesignPixelsToMm(current.x - press.x, m_dZoomFactor, 0);
    double dy = DesignPixelsToMm(current.y - press.y, m_dZoomFactor, 0);
    // Settled before the loop, so that every object is given the same offsets and the selection
    // keeps its arrangement.
    BoundSelectionMove(dx, dy);
    for (TGraphAtom* atom : m_aSelObjectVect) {
        atom->SetTrackingXPos(atom->GetXPos() + dx);
        atom->SetTrackingYPos(atom->GetYPos() + dy);
        atom->AdjustToSize(3);
    }
}

int TEtikette::ChooseSnapHandle(const TPoint& press) const
{
    // Only the switch counts here: with it on and both spacings 0 a handle is still chosen, and
    // SnapHandleCorrection then yields (0, 0).
    return ::ChooseSnapHandle(GetSelectionPixelRect(), press, GetSnapGrid().on);
}

TPoint TEtikette::SnapHandleCorrection(const TRect& moved, int handle) const
{
    return ::SnapHandleCorrection(moved, handle, GetSnapGrid());
}
