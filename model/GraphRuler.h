#pragma once
// The millimetre scale of the horizontal (type x-ruler) or vertical (type y-ruler)
// ruler of the design view. Never saved, printed or selected.
//
// Drawing the scale is not part of this class yet: it keeps the base behaviour.

#include "model/GraphAtom.h"

class TGraphRuler : public TGraphAtom {
public:
    explicit TGraphRuler(TEtikette* owner) : TGraphAtom(owner) { SetPrintable(false); }
    TGraphRuler(const TGraphRuler&) = default;
    TGraphRuler& operator=(const TGraphRuler&) = default;
    ~TGraphRuler() override = default;
};
