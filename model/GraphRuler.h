#pragma once
// The millimetre scale of the horizontal (type x-ruler) or vertical (type y-ruler)
// ruler of the design view. Never saved, printed or selected.

#include "model/GraphAtom.h"

#include <QString>

#include <vector>

class TCanvas;

// A number of the vertical ruler: its text and the cell it is written in, turned to
// read upwards.
struct TRulerNumber {
    int mm = 0;
    QString text;
    TRect cell;
};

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
    // The vertical ruler counts from the label's top edge. Its numbers read upwards,
    // each on one line, so that "105" fits the narrow ruler as "95" does.
    void DrawVertical(TBitmap* bitmap, TRect& dirty, int scrollY, double zoom);

    // The numbers DrawVertical writes on a ruler of width w and height h, in the
    // canvas's font as the ruler sets it, top to bottom.
    static std::vector<TRulerNumber> VerticalNumbers(const TCanvas& canvas, int w, int h, int scrollY, double zoom);

    // The millimetres from one numbered tick to the next: 5, or 10 where the ruler has a
    // tick every 2 mm (zoom below 0.5); more (20, 50, 100, ...) where numbers of
    // longestNumber pixels would come closer than a small gap.
    static int NumberInterval(double zoom, int longestNumber);
};
