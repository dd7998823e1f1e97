#pragma once
// Conversions and value rules that every automation method shares: status bytes to
// result codes, object kinds to the interface's object type, which in-values leave a
// property unchanged, and which outside values are refused as invalid data.

#include "app/automation/AutomationTypes.h"
#include "model/GeometryLimits.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

enum class TGraphAtomType : std::int8_t;

// The status byte of an open (0 opened, 1 no file chosen, 2 lock refused, 6 load
// error) or a print run (0, 5 no printer, 6 error or cancel) as a result code: 0 eOk,
// 1 eNotFound, 2 eLocked, 5 ePrinterNotFound, any other eError.
EResult ToAutoResult(std::uint8_t status);

// An object kind as the interface's object type: image, barcode, line, circle and box
// have their own; every other kind (text) is eText.
EObjectType ToAutoObjectType(TGraphAtomType type);
// The other way: the object kind an object type of AddObject makes.
TGraphAtomType FromAutoObjectType(EObjectType type);

// Whether an in-value of a Set method changes its property: a long or a short of -1, a
// double within 0.001 of -1 and an empty text leave it unchanged.
bool IsGivenLong(std::int32_t value);
bool IsGivenShort(std::int16_t value);
bool IsGivenDouble(double value);
bool IsGivenText(const QString& value);
// A given short as a boolean: 0 false, any other value true.
bool ShortToBool(std::int16_t value);
// A boolean as an out-value: 1 or 0.
std::int16_t BoolToShort(bool value);

// Outside values a label cannot hold: a number that is not finite (NaN, infinity), or
// a text longer than one value of the label file may be (it could not be saved).
bool AreFinite(std::initializer_list<double> values);
bool IsStorableText(const QString& text);

// Whether every given value (one that is not "unchanged", IsGivenDouble) lies within
// low..high; a value that is not finite never does.
bool AreWithin(std::initializer_list<double> values, double low, double high);
// The same against a range of the geometry the dialogs accept (model/GeometryLimits.h).
bool AreWithin(std::initializer_list<double> values, TValueRange range);
// Counts of a print: at least 1 label and 1 copy, at least 0 blank labels.
bool ArePrintCounts(int labels, int copies, int blankLabels);
