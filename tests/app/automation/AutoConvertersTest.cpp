// The converters between the program's codes and the interface's enumerations, one
// table per direction with the expected values written out, and the font rule.

#include "app/automation/AutoConverters.h"

#include "model/ZebraFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

using TConverter = std::function<int(int)>;
using TCases = std::vector<std::pair<int, int>>;

// Runs one converter over a table of input and expected output. A mismatch is reported with the
// converter's name and the input, and the remaining pairs are still checked, because EXPECT_EQ
// does not end the test. The first five tests build a table for each direction and pass it in
// here.
void CheckTable(const char* name, const TConverter& convert, const TCases& cases)
{
    for (const auto& [in, out] : cases)
        EXPECT_EQ(convert(in), out) << name << " of " << in;
}

TEST(AutoConvertersTest, FieldTypeAndCharacterSetKeepTheirRangeElseZero)
{
    // One table serves both directions because 1 to 4 map to themselves. The inputs -1, 5 and 100
    // lie outside the range and must come back as 0, not clamped to 4.
    const TCases fieldType = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {100, 0}};
    CheckTable("ToAutoFieldType", ToAutoFieldType, fieldType);
    CheckTable("FromAutoFieldType", FromAutoFieldType, fieldType);
    // Here the range ends at 8, so 9 is the first code that falls back to 0.
    const TCases characterSet = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                 {5, 5},  {6, 6}, {7, 7}, {8, 8}, {9, 0}, {-100, 0}};
    CheckTable("ToAutoCharacterSet", ToAutoCharacterSet, characterSet);
    CheckTable("FromAutoCharacterSet", FromAutoCharacterSet, characterSet);
}

TEST(AutoConvertersTest, FontTypeShiftsTheCyrillicFontsPastTheScreenFont)
{
    // Internal 17 and 18 move up to 18 and 19, which leaves interface code 17 free for a screen
    // font. That is why 17 converts back to 0 here: no printer font stands behind it.
    TCases to = {{-1, 0}, {0, 0}, {17, 18}, {18, 19}, {19, 0}, {20, 0}, {255, 0}};
    TCases from = {{-1, 0}, {0, 0}, {17, 0}, {18, 17}, {19, 18}, {20, 0}, {1000, 0}};
    // The codes 1 to 16 are the same on both sides, so one loop adds them to both tables.
    for (int kept = 1; kept <= 16; ++kept) {
        to.emplace_back(kept, kept);
        from.emplace_back(kept, kept);
    }
    CheckTable("ToAutoFontType", ToAutoFontType, to);
    CheckTable("FromAutoFontType", FromAutoFontType, from);
}

TEST(AutoConvertersTest, OrientationCountsFromZeroOnTheInterface)
{
    // Internal 1 to 4 become 0 to 3. The fallback 0 is also the code for internal 1, so on the way
    // back an unknown code gives 1.
    CheckTable("ToAutoOrientation", ToAutoOrientation,
               {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {200, 0}});
    CheckTable("FromAutoOrientation", FromAutoOrientation,
               {{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {-100, 1}});
}

TEST(AutoConvertersTest, AlignmentSwapsCentreAndRight)
{
    // Internal 6 becomes 1 and internal 1 becomes 2; anything unknown becomes 0.
    CheckTable("ToAutoAlignment", ToAutoAlignment,
               {{-1, 0}, {0, 0}, {1, 2}, {2, 0}, {3, 0}, {5, 0}, {6, 1}, {7, 0}});
    CheckTable("FromAutoAlignment", FromAutoAlignment, {{-1, 0}, {0, 0}, {1, 6}, {2, 1}, {3, 0}, {6, 0}});
}

TEST(AutoConvertersTest, SymbologyMovesAztecToTheEnd)
{
    // These are the entries outside the plain shift. Internal 2 goes behind the others to 24, and
    // internal 26 is the first code past the end.
    TCases to = {{-1, 0}, {0, 0}, {1, 0}, {2, 24}, {26, 0}, {255, 0}};
    TCases from = {{-1, 1}, {0, 1}, {24, 2}, {25, 1}, {-100, 1}};
    // Internal 3 (Code 11) .. 25 (UPC/EAN extensions) are 1 .. 23 on the interface.
    for (int code = 3; code <= 25; ++code) {
        // For example, internal 3 becomes 1 and internal 25 becomes 23.
        to.emplace_back(code, code - 2);
        from.emplace_back(code - 2, code);
    }
    CheckTable("ToAutoBarcodeType", ToAutoBarcodeType, to);
    CheckTable("FromAutoBarcodeType", FromAutoBarcodeType, from);
}

TEST(AutoConvertersTest, FontNameAndTypeBothWays)
{
    // The text a client reads in place of a name when the object has a printer font; only the type
    // code then tells which font it is.
    const QString printerFont = QStringLiteral("ZEBRA-Font: see property FontType");
    struct TCase {
        QString name;
        std::int32_t type;
        QString shown;
    };
    const TCase cases[] = {
        {ZebraFontTypeToName(zfFont0), 0, printerFont},
        {ZebraFontTypeToName(zfFontA), 1, printerFont},
        {ZebraFontTypeToName(zfFontGS), 8, printerFont},
        {ZebraFontTypeToName(zfCyrillicUN), 18, printerFont},
        {ZebraFontTypeToName(zfCyrillicCGT), 19, printerFont},
        {QStringLiteral("DejaVu Sans"), 17, QStringLiteral("DejaVu Sans")},
    };
    for (const TCase& c : cases) {
        // Starts at a value that no case expects, so a type left unwritten fails the comparison.
        std::int32_t type = -5;
        QString shown;
        ToAutoFont(c.name, type, shown);
        EXPECT_EQ(type, c.type) << c.name.toStdString();
        EXPECT_EQ(shown, c.shown) << c.name.toStdString();
        // Back: a printer font ignores the name it is given.
        EXPECT_EQ(FromAutoFont(c.type, c.type == 17 ? c.name : QStringLiteral("ignored")), c.name)
            << c.name.toStdString();
    }
    EXPECT_EQ(FromAutoFont(-1, QStringLiteral("x")), ZebraFontTypeToName(zfFont0)) << "unknown type: font 0";
}

}  // namespace
