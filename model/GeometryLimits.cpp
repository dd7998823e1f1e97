/*
 * Pulls millimetre values into the limits of label geometry, which are picked by object kind.
 */
#include "model/GeometryLimits.h"

#include "model/GraphAtom.h"

#include <algorithm>
#include <cmath>

double TValueRange::Clamp(double mm) const
{
    // Comparisons with NaN are false, so std::clamp would return it unchanged.
    if (std::isnan(mm))
        return std::clamp(0.0, low, high);
    return std::clamp(mm, low, high);
}

TValueRange PositionRangeOf(TGraphAtomType type)
{
    return type == TGraphAtomType::eSync ? kPageLengthRange : kPositionRange;
}

TValueRange SizeRangeOf(TGraphAtomType type)
{
    if (type == TGraphAtomType::eSync)
        return kPageLengthRange;
    return TValueRange{0.0, kMaxPositionMm};
}
