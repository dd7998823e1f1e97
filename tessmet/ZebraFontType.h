#pragma once
// Printer font id shared by the text objects, the automation interface and Tessmet.

#include <cstdint>

// 0 the scalable font 0; 1..8 the bitmap fonts A, B, D, E, F, G, H, GS;
// 9..12 Triumvirate normal, italic, bold, bold italic; 13..16 Univers in the same
// four styles; 17 and 18 the two Cyrillic fonts; 20 means "not a printer font".
enum TZebraFontType : std::uint8_t {
    zfFont0 = 0,
    zfFontA = 1,
    zfFontB = 2,
    zfFontD = 3,
    zfFontE = 4,
    zfFontF = 5,
    zfFontG = 6,
    zfFontH = 7,
    zfFontGS = 8,
    zfTriumvirate = 9,
    zfTriumvirateItalic = 10,
    zfTriumvirateBold = 11,
    zfTriumvirateBoldItalic = 12,
    zfUnivers = 13,
    zfUniversItalic = 14,
    zfUniversBold = 15,
    zfUniversBoldItalic = 16,
    zfCyrillicUN = 17,
    zfCyrillicCGT = 18,
    zfNoPrinterFont = 20,
};
