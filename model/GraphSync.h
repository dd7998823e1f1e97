#pragma once
// The sync mark: a solid black box printed once per row of labels, placed from the
// printer's first dot (without the label's left margin). Its printable flag switches
// it on. Every label document holds exactly one, at index 2 of its object list.
//
// Drawing, hit tests, its dialog, its own file element and its printer code are not
// part of this class yet: it keeps the base behaviour.

#include "model/GraphAtom.h"

class TGraphSync : public TGraphAtom {
public:
    explicit TGraphSync(TEtikette* owner) : TGraphAtom(owner)
    {
        SetWidth(4.0);
        SetHeight(4.0);
        SetPrintable(false);  // the mark is off
        SetAddLeftMargin(false);
    }
    TGraphSync(const TGraphSync&) = default;
    TGraphSync& operator=(const TGraphSync&) = default;
    ~TGraphSync() override = default;
};
