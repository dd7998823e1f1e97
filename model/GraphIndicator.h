#pragma once
// A dimension indicator in a ruler: the arrow mark of the label's left margin, width,
// height or gap that the user drags to change that value of the label page.
//
// Drawing, the mouse area, dragging and the hint text are not part of this class
// yet: it keeps the base behaviour.

#include "model/GraphAtom.h"

class TGraphIndicator : public TGraphAtom {
public:
    explicit TGraphIndicator(TEtikette* owner) : TGraphAtom(owner) { SetPrintable(false); }
    TGraphIndicator(const TGraphIndicator&) = default;
    TGraphIndicator& operator=(const TGraphIndicator&) = default;
    ~TGraphIndicator() override = default;

private:
    double m_dStartValue = 0.0;  // the dimension's value (mm) when the mouse went down
};
