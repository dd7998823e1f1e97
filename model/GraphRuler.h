#pragma once
// The millimetre scale of the horizontal (type x-ruler) or vertical (type y-ruler)
// ruler of the design view. Never saved, printed or selected.

#include "model/GraphAtom.h"

class TGraphRuler : public TGraphAtom {
public:
    explicit TGraphRuler(TLabelContext* owner) : TGraphAtom(owner) { SetPrintable(false); }
    TGraphRuler(const TGraphRuler&) = default;
    TGraphRuler& operator=(const TGraphRuler&) = default;
    ~TGraphRuler() override = default;

    // Fills the whole ruler bitmap; the mode is not used.
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;

    // The horizontal ruler's bitmap starts 2 pixels left of the label area's; it counts
    // from the label's left edge and shows negative numbers left of it.
    void DrawHorizontal(TBitmap* bitmap, TRect& dirty, int scrollX, double zoom);
    // The vertical ruler counts from the label's top edge; numbers from 100 on are
    // written in two parts ("1" above "05") to fit the narrow ruler.
    void DrawVertical(TBitmap* bitmap, TRect& dirty, int scrollY, double zoom);
};
