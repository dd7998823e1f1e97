/*
 * Fetches the unit texts by key at each call and stores none of them; WithUnit joins its two parts
 * without formatting the number.
 */
#include "core/UnitTexts.h"

#include "core/TranslatedText.h"

QString UnitMm() { return GetTranslatedText("IDT_UNIT_MM"); }
QString UnitInch() { return GetTranslatedText("IDT_UNIT_INCH"); }
QString UnitMmPerSecond() { return GetTranslatedText("IDT_UNIT_MMPROSEK"); }
QString UnitKb() { return GetTranslatedText("IDT_UNIT_KB"); }

QString WithUnit(const QString& number, const QString& unit) { return number + QLatin1Char(' ') + unit; }
