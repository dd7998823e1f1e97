#pragma once
// The units the program writes after numbers of its own (sizes, positions, speeds,
// amounts of data), in the interface language: a Russian interface reads "мм", not "mm".

#include <QString>

// "mm"
QString UnitMm();
// "inch"
QString UnitInch();
// "mm/s"
QString UnitMmPerSecond();
// Kilobytes of a print job: "kb"
QString UnitKb();

// The number, a blank and the unit: "12.50 мм".
QString WithUnit(const QString& number, const QString& unit);
