#pragma once
// A dimension indicator in a ruler: the arrow mark of the label's left margin (type
// x-ofs), width (x-size), height (y-size) or gap to the next label (y-ofs) that the
// user drags to change that value of the label page. A drag that changed the value
// leaves one undo step.

#include "model/GraphAtom.h"

#include <QString>

class TGraphIndicator : public TGraphAtom {
public:
    explicit TGraphIndicator(TLabelContext* owner) : TGraphAtom(owner) { SetPrintable(false); }
    TGraphIndicator(const TGraphIndicator&) = default;
    TGraphIndicator& operator=(const TGraphIndicator&) = default;
    ~TGraphIndicator() override = default;

    // The mode is not used: the arrow is filled yellow while the mouse is over it.
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    // The area that takes the mouse, in ruler pixels without scroll offsets.
    TRect GetPixelRect(double zoom) const override;
    void OnMouseDown(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                     TMouseButton button) override;
    void OnMouseUp(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                   TMouseButton button) override;
    void OnMouseMove(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnDragEnd(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    // Redraw at once, so that the fill shows the new mouse-over state.
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;

    void DrawTopIndicator(TBitmap* bitmap, TRect& dirty, int scrollX, double zoom);
    void DrawLeftIndicator(TBitmap* bitmap, TRect& dirty, int scrollY, double zoom);
    // "Breite: 60.00 mm" and the like, in the label's unit; empty for an unknown unit.
    QString GetHintText() const;

    double GetStartValue() const { return m_dStartValue; }

private:
    // The dimension this indicator shows and changes (0 without a document).
    double GetValue() const;
    void SetValue(double mm);
    // Where the arrow stands, in mm from the label's left or top edge.
    double GetPosition() const;
    bool IsHorizontal() const;
    void SetDocumentHint(const QString& text);

    double m_dStartValue = 0.0;  // the dimension's value (mm) when the mouse went down
    bool m_bPressed = false;     // a left press on this indicator awaits its release
};
