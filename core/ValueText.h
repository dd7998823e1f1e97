#pragma once
// How values are written as label-file texts and read back, independent of the
// user's locale, and how free texts are escaped so that control characters survive.

#include "platform/DateTime.h"

#include <QString>

QString DoubleToText(double value);
QString BoolToText(bool value);
QString IntToText(int value);
QString DateTimeToText(TDateTime value);
QString EscapeText(const QString& text);
bool NeedsEscape(const QString& text);

double TextToDouble(const QString& text);
// TextToDouble, except that a value that is not finite stays so: "nan" gives NaN, "inf"
// or "infinity" and a number beyond the double's range ("1e999") the infinity of its
// sign. For readers that move such a value into a range of their own.
double TextToDoubleAsWritten(const QString& text);
bool TextToBool(const QString& text, bool def);
int TextToInt(const QString& text);
// Throw EConvertError when the fixed positions do not hold a valid date or time.
TDateTime TextToDate(const QString& text);
TDateTime TextToDateTime(const QString& text);
QString UnescapeText(const QString& text);
int HexTextToInt(const QString& text);
// 0..15 for a hexadecimal digit, -1 for any other character.
int HexDigitValue(QChar c);
