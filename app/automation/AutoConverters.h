#pragma once
// Conversions between the program's own codes and the automation interface's
// enumerations. Each direction maps a value it does not know to a fixed default, so
// none of them fails: a client's out-of-range value becomes that default.

#include <QString>

#include <cstdint>

// Field type: 1..4 kept (user input, formula, counter, database column), else 0.
std::int32_t ToAutoFieldType(int internal);
int FromAutoFieldType(std::int32_t value);

// Printer font: 0..16 kept; the two Cyrillic fonts (internal 17, 18) are 18 and 19 in
// the interface, whose 17 means a screen font (handled before these are asked);
// anything else 0.
std::int32_t ToAutoFontType(int internal);
int FromAutoFontType(std::int32_t value);

// Direction: internal 1..4 (normal, 90, 180, 270 degrees clockwise) are 0..3;
// otherwise normal on both sides.
std::int32_t ToAutoOrientation(int internal);
int FromAutoOrientation(std::int32_t value);

// Text alignment: internal 0 left, 1 right, 6 centre are 0, 2, 1; otherwise left.
std::int32_t ToAutoAlignment(int internal);
int FromAutoAlignment(std::int32_t value);

// Symbology: internal 2 (Aztec) is 24, internal 3..25 are 1..23; every other code
// (1, ANSI Codabar) is 0. Back: 1..23 plus 2, 24 gives 2, anything else 1.
std::int32_t ToAutoBarcodeType(int internal);
int FromAutoBarcodeType(std::int32_t value);

// Counter character set: 1..8 kept, else 0 (numeric).
std::int32_t ToAutoCharacterSet(int internal);
int FromAutoCharacterSet(std::int32_t value);

// The text a client reads as FontName for a text in a printer font.
inline constexpr const char* kAutoPrinterFontName = "ZEBRA-Font: see property FontType";

// A text object's font name as the interface shows it: a printer-font placeholder as
// its font type and kAutoPrinterFontName, any other name as the screen-font type (17)
// and the name itself.
void ToAutoFont(const QString& fontName, std::int32_t& fontType, QString& autoFontName);
// The font name a client's pair stands for: 17 takes fontName as given, every other
// type the placeholder of its printer font (fontName is ignored).
QString FromAutoFont(std::int32_t fontType, const QString& fontName);
