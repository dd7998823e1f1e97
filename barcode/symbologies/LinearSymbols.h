#pragma once
// Lengths of the linear symbols in modules (narrow bar widths), from the number of
// characters n of the data (every character counts, whether the symbology accepts it
// or not) and the wide-to-narrow ratio r that the printer realises at the module width
// (EffectiveBarRatio), never the requested one. Pure functions.

#include <QString>

double CodabarModules(int n, double r);
// One check character, two for the option "N".
double Code11Modules(int n, double r, const QString& checkDigitChar);
// Code 39 and LOGMARS: the check digit is one more character.
double Code39Modules(int n, double r, bool checkDigit);
double Code93Modules(int n, bool checkDigit);
double Industrial2of5Modules(int n, double r);
// n digits, the check digit counted when the symbol has one; an odd count is sized as
// the next even one (the printer adds a leading zero).
double Interleaved2of5Modules(int n, double r);
// Option "B" adds one check character, "C" and "D" two; "A", empty or other none.
double MsiModules(int n, double r, const QString& checkDigitChar);
double PlesseyModules(int n, double r);
double PostNetModules(int n);
double Standard2of5Modules(int n, double r);
double UpcEanExtensionModules(int n);
// The fixed-length symbols: guards and check digit included, whatever the data.
constexpr double kEan8Modules = 67.0;
constexpr double kEan13Modules = 95.0;
constexpr double kUpcAModules = 96.0;
constexpr double kUpcEModules = 51.0;

// The data lengths MSI allows for a check-digit option: (1, 13) without check digit
// ("A", empty, and any option an edited file may hold), (1, 14) with one ("B".."D").
void MsiDataLength(const QString& checkDigitChar, int& min, int& max);

// A symbol of that many modules in mm: modules x the module width (dots) at dpi.
double ModulesToMm(double modules, int moduleWidth, int dpi);
