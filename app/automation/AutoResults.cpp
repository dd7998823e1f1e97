/*
 * Maps the program's status and object kinds to the codes automation clients see, and tests client
 * arguments before they are used. The functions keep no state. The value -1 marks a number as not
 * given, and AreWithin relies on IsGivenDouble so that both treat this mark alike.
 */
#include "app/automation/AutoResults.h"

#include "labelfile/XmlBinding.h"
#include "model/GraphAtom.h"
#include "platform/Types.h"

#include <algorithm>
#include <cmath>

// Statuses without a case of their own, such as 3 or 4, become eError.
EResult ToAutoResult(std::uint8_t status)
{
    switch (status) {
    case 0: return EResult::eOk;
    case 1: return EResult::eNotFound;
    case 2: return EResult::eLocked;
    case 5: return EResult::ePrinterNotFound;
    default: return EResult::eError;
    }
}

// Not an exact inverse of FromAutoObjectType: a kind without its own case is reported as eText and
// would come back as a text.
EObjectType ToAutoObjectType(TGraphAtomType type)
{
    switch (type) {
    case TGraphAtomType::eGraphic: return EObjectType::eImage;
    case TGraphAtomType::eBarcode: return EObjectType::eBarcode;
    case TGraphAtomType::eLine: return EObjectType::eLine;
    case TGraphAtomType::eCircle: return EObjectType::eEllipsis;
    case TGraphAtomType::eBox: return EObjectType::eBox;
    default: return EObjectType::eText;
    }
}

TGraphAtomType FromAutoObjectType(EObjectType type)
{
    switch (type) {
    case EObjectType::eBarcode: return TGraphAtomType::eBarcode;
    case EObjectType::eImage: return TGraphAtomType::eGraphic;
    case EObjectType::eEllipsis: return TGraphAtomType::eCircle;
    case EObjectType::eLine: return TGraphAtomType::eLine;
    case EObjectType::eBox: return TGraphAtomType::eBox;
    case EObjectType::eText: break;
    }
    return TGraphAtomType::eText;
}

bool IsGivenLong(std::int32_t value) { return value != -1; }

bool IsGivenShort(std::int16_t value) { return value != -1; }

bool IsGivenDouble(double value) { return !SameValue(value, -1.0, 0.001); }

bool IsGivenText(const QString& value) { return !value.isEmpty(); }

bool ShortToBool(std::int16_t value) { return value != 0; }

std::int16_t BoolToShort(bool value) { return value ? 1 : 0; }

bool AreFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// The not-given mark passes even outside the range: for 0 to 100, -1 is accepted, while -2 and NaN
// are refused. An empty list passes.
bool AreWithin(std::initializer_list<double> values, double low, double high)
{
    return std::all_of(values.begin(), values.end(), [low, high](double value) {
        return std::isfinite(value) && (!IsGivenDouble(value) || (value >= low && value <= high));
    });
}

bool AreWithin(std::initializer_list<double> values, TValueRange range)
{
    return AreWithin(values, range.low, range.high);
}

bool ArePrintCounts(int labels, int copies, int blankLabels) { return labels >= 1 && copies >= 1 && blankLabels >= 0; }

bool IsStorableText(const QString& text)
{
    // Every UTF-16 unit takes at most 3 bytes of UTF-8: most texts need no conversion.
    if (std::size_t(text.size()) * 3 <= TXMLDocument::kMaxValueBytes)
        return true;
    // Reached only when the estimate exceeds the limit. The exact size decides, since plain ASCII
    // needs just a third of the estimate.
    return std::size_t(text.toUtf8().size()) <= TXMLDocument::kMaxValueBytes;
}
