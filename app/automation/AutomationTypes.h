#pragma once
// The nine enumerations of the automation interface, with the interface's names and
// values. Clients see them as plain 32-bit integers (D-Bus "i"); the interface file
// (com.zelvorn.Trivanta14.xml) lists each with its GUID and its value names.

#include <cstdint>

// The outcome of a method, carried in its Result (or Count, Index, WindowState). There
// is no -3.
enum class EResult : std::int32_t {
    eOk = 0,
    eNotFound = -1,
    eLocked = -2,
    ePrinterNotFound = -4,
    eError = -5,
    eWrongFiletype = -6,
    eInvalidIndex = -7,
    eInvalidObjectType = -8,
    eForbidden = -9,
    eInvalidData = -10,
};

enum class EObjectType : std::int32_t { eText = 0, eBarcode = 1, eImage = 2, eEllipsis = 3, eLine = 4, eBox = 5 };

// Value 9 is spelled "eZFontTrinN"; 10 to 12 begin with "eZFontTri".
enum class EFontType : std::int32_t {
    eZFont0 = 0,
    eZFontA = 1,
    eZFontB = 2,
    eZFontD = 3,
    eZFontE = 4,
    eZFontF = 5,
    eZFontG = 6,
    eZFontH = 7,
    eZFontGS = 8,
    eZFontTrinN = 9,
    eZFontTriI = 10,
    eZFontTriB = 11,
    eZFontTriJ = 12,
    eZFontUniN = 13,
    eZFontUniI = 14,
    eZFontUniB = 15,
    eZFontUniJ = 16,
    eTTF = 17,
    eZFontCyriUn = 18,
    eZFontCyriCgt = 19,
};

enum class EOrientation : std::int32_t { eRot0 = 0, eRot90 = 1, eRot180 = 2, eRot270 = 3 };

enum class EAlignment : std::int32_t { eLeft = 0, eCenter = 1, eRight = 2 };

enum class EBarcodeType : std::int32_t {
    eAnsiCodabar = 0,
    eCode11 = 1,
    eCode39 = 2,
    eCode93 = 3,
    eCode128 = 4,
    eCode128A = 5,
    eCode128B = 6,
    eCode128C = 7,
    eDataMatrix = 8,
    eEAN8 = 9,
    eEAN13 = 10,
    eEAN128A = 11,
    eEAN128B = 12,
    eEAN128C = 13,
    eIndustrial2of5 = 14,
    eInterleaved2of5 = 15,
    eLOGMARS = 16,
    eMSI = 17,
    ePlessey = 18,
    ePostNet = 19,
    eStandard2of5 = 20,
    eUpcA = 21,
    eUpcE = 22,
    eUpcEanExtensions = 23,
    eAztec = 24,
};

enum class EWindowState : std::int32_t {
    eInvisible = 0,
    eMinimized = 1,
    eNormal = 2,
    eMaximized = 3,
    eBottomHalf = 4,
    eTopHalf = 5,
    eLeftHalf = 6,
    eRightHalf = 7,
};

enum class EFieldType : std::int32_t { eFixedData = 0, eUserInput = 1, eFormula = 2, eSerialNumber = 3, eDatabase = 4 };

enum class ESnCharacterSetType : std::int32_t {
    eNumeric = 0,
    eAlphaLower = 1,
    eAlphaUpper = 2,
    eAlphaNumericLower = 3,
    eAlphaNumericUpper = 4,
    eHexLower = 5,
    eHexUpper = 6,
    eOctal = 7,
    eAscii = 8,
};

// The value a client sees.
template <typename E>
constexpr std::int32_t AutoValue(E value)
{
    return static_cast<std::int32_t>(value);
}
