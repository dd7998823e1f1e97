/*
 * Translates codes between the program and the automation interface with plain range tests and
 * small shifts. The To and From functions form pairs that undo each other for known codes, while
 * unknown ones fall to the default of the pair, so a round trip can change such a value. The two
 * font name functions build on the font type pair and deal with screen fonts themselves.
 */
#include "app/automation/AutoConverters.h"

#include "app/automation/AutomationTypes.h"
#include "model/ZebraFonts.h"

namespace {

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// The interface's font types of the two Cyrillic fonts, and the internal ones.
constexpr int kInternalCyrillicUn = 17;
// The same number means different fonts on the two sides: 18 is this font internally but the other
// Cyrillic font in the interface, so a font type must not be passed on unconverted.
constexpr int kInternalCyrillicCgt = 18;
constexpr std::int32_t kAutoCyrillicUn = AutoValue(EFontType::eZFontCyriUn);
constexpr std::int32_t kAutoCyrillicCgt = AutoValue(EFontType::eZFontCyriCgt);

constexpr int kInternalAztec = 2;
constexpr int kInternalAnsiCodabar = 1;

}  // namespace

std::int32_t ToAutoFieldType(int internal) { return InRange(internal, 1, 4) ? internal : 0; }

int FromAutoFieldType(std::int32_t value) { return InRange(value, 1, 4) ? value : 0; }

std::int32_t ToAutoFontType(int internal)
{
    if (InRange(internal, 1, 16))
        return internal;
    if (internal == kInternalCyrillicUn)
        return kAutoCyrillicUn;
    if (internal == kInternalCyrillicCgt)
        return kAutoCyrillicCgt;
    return 0;
}

// The screen font type 17 has no printer font and would end as 0 here, which is why FromAutoFont
// handles it before calling.
int FromAutoFontType(std::int32_t value)
{
    if (InRange(value, 1, 16))
        return value;
    if (value == kAutoCyrillicUn)
        return kInternalCyrillicUn;
    if (value == kAutoCyrillicCgt)
        return kInternalCyrillicCgt;
    return 0;
}

// Internal 2 to 4 become 1 to 3; internal 1 and unknown codes both give 0.
std::int32_t ToAutoOrientation(int internal) { return InRange(internal, 2, 4) ? internal - 1 : 0; }

// The way back adds one, so 3 gives 4, while 0, -1 and other values give 1.
int FromAutoOrientation(std::int32_t value) { return InRange(value, 1, 3) ? value + 1 : 1; }

std::int32_t ToAutoAlignment(int internal)
{
    switch (internal) {
    case 1: return AutoValue(EAlignment::eRight);
    case 6: return AutoValue(EAlignment::eCenter);
    default: return AutoValue(EAlignment::eLeft);
    }
}

int FromAutoAlignment(std::int32_t value)
{
    switch (value) {
    case AutoValue(EAlignment::eCenter): return 6;
    case AutoValue(EAlignment::eRight): return 1;
    default: return 0;
    }
}

std::int32_t ToAutoBarcodeType(int internal)
{
    // Aztec breaks the run: internal 2 would become 0 by the shift below, which is the code of
    // ANSI Codabar, so it is taken out first.
    if (internal == kInternalAztec)
        return AutoValue(EBarcodeType::eAztec);
    if (InRange(internal, 3, 25))
        return internal - 2;
    return AutoValue(EBarcodeType::eAnsiCodabar);
}

int FromAutoBarcodeType(std::int32_t value)
{
    if (InRange(value, 1, 23))
        return value + 2;
    if (value == AutoValue(EBarcodeType::eAztec))
        return kInternalAztec;
    return kInternalAnsiCodabar;
}

std::int32_t ToAutoCharacterSet(int internal) { return InRange(internal, 1, 8) ? internal : 0; }

int FromAutoCharacterSet(std::int32_t value) { return InRange(value, 1, 8) ? value : 0; }

// For a printer font the client gets a fixed text as the name. Sending the pair back still works,
// because FromAutoFont goes by the type and ignores that text.
void ToAutoFont(const QString& fontName, std::int32_t& fontType, QString& autoFontName)
{
    if (IsZebraFontName(fontName)) {
        fontType = ToAutoFontType(ZebraFontNameToType(fontName));
        autoFontName = QString::fromLatin1(kAutoPrinterFontName);
    } else {
        fontType = AutoValue(EFontType::eTTF);
        autoFontName = fontName;
    }
}

QString FromAutoFont(std::int32_t fontType, const QString& fontName)
{
    if (fontType == AutoValue(EFontType::eTTF))
        return fontName;
    return ZebraFontTypeToName(static_cast<TZebraFontType>(FromAutoFontType(fontType)));
}
