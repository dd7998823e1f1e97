// The small rules every automation method shares: status bytes to result codes, object
// kinds to object types, the in-values that leave a property unchanged, and the
// outside values a label cannot hold.

#include "app/automation/AutoResults.h"

#include "model/GraphAtom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each test calls the conversions and checks directly, with no server, bus or label, and shares no
// state with the others. Where a rule has many inputs, a local table pairs each with its expected
// answer and a loop walks it. The checks are EXPECT ones, so a wrong row is reported and the rows
// after it still run.
TEST(AutoResultsTest, StatusBytesBecomeResultCodes)
{
    struct Case {
        std::uint8_t status;
        EResult result;
        const char* why;
    };
    // Bytes 3, 6 and 255 all end in eError, so the mapping needs a catch-all and cannot be
    // arithmetic on the byte.
    const Case cases[] = {
        {0, EResult::eOk, "opened or printed"},
        {1, EResult::eNotFound, "the open's file dialog was cancelled"},
        {2, EResult::eLocked, "the lock was refused"},
        {5, EResult::ePrinterNotFound, "no printer, or the named one is unknown"},
        {6, EResult::eError, "load error, print failure or cancel"},
        {3, EResult::eError, "any other status is a general error, never -3"},
        {255, EResult::eError, "the largest byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToAutoResult(c.status), c.result) << c.why;
}

TEST(AutoResultsTest, ObjectKindsBecomeObjectTypes)
{
    struct Case {
        TGraphAtomType type;
        EObjectType expected;
    };
    // Several kinds share eText, so an object type cannot be turned back into its kind.
    const Case cases[] = {
        {TGraphAtomType::eText, EObjectType::eText},      {TGraphAtomType::eBarcode, EObjectType::eBarcode},
        {TGraphAtomType::eGraphic, EObjectType::eImage},  {TGraphAtomType::eCircle, EObjectType::eEllipsis},
        {TGraphAtomType::eLine, EObjectType::eLine},      {TGraphAtomType::eBox, EObjectType::eBox},
        // Kinds without a type of their own read as text.
        {TGraphAtomType::eSync, EObjectType::eText},      {TGraphAtomType::eUndef, EObjectType::eText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToAutoObjectType(c.type), c.expected) << int(c.type);
}

TEST(AutoResultsTest, MinusOneAndEmptyTextLeaveAPropertyUnchanged)
{
    EXPECT_FALSE(IsGivenLong(-1));
    EXPECT_TRUE(IsGivenLong(0));
    // Only -1 is the marker; other negative numbers count as given.
    EXPECT_TRUE(IsGivenLong(-2));
    EXPECT_FALSE(IsGivenShort(-1));
    EXPECT_TRUE(IsGivenShort(0));
    EXPECT_FALSE(IsGivenText(QString()));
    EXPECT_TRUE(IsGivenText(QStringLiteral(" ")));

    struct Case {
        double value;
        bool given;
        const char* why;
    };
    // No row sits exactly 0.001 away, where binary rounding would decide the answer. NaN makes
    // every ordered comparison false, so rewriting the tolerance test the other way round can flip
    // its row.
    const Case doubles[] = {
        {-1.0, false, "exactly -1"},
        {-1.0005, false, "within 0.001 below"},
        {-0.9995, false, "within 0.001 above"},
        {-0.998, true, "0.002 away"},
        {-1.002, true, "0.002 away below"},
        {0.0, true, "zero is a value"},
        {std::numeric_limits<double>::quiet_NaN(), true, "NaN is not -1 (it is refused elsewhere)"},
    };
    for (const Case& c : doubles)
        EXPECT_EQ(IsGivenDouble(c.value), c.given) << c.why;
}

TEST(AutoResultsTest, ShortsAreBooleansBothWays)
{
    EXPECT_FALSE(ShortToBool(0));
    EXPECT_TRUE(ShortToBool(1));
    EXPECT_TRUE(ShortToBool(-2));
    EXPECT_TRUE(ShortToBool(32767));
    // The way back yields just 1 or 0: -2 reads as true and returns as 1.
    EXPECT_EQ(BoolToShort(true), 1);
    EXPECT_EQ(BoolToShort(false), 0);
}

TEST(AutoResultsTest, NumbersThatAreNotFiniteAndOversizedTextsAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(AreFinite({0.0, -1.0, 1e300}));
    // One bad number refuses the whole list.
    EXPECT_FALSE(AreFinite({0.0, std::nan("")}));
    EXPECT_FALSE(AreFinite({-inf}));

    // The limit counts UTF-8 bytes: one value of a label file holds 1 MiB.
    const int limit = 1024 * 1024;
    EXPECT_TRUE(IsStorableText(QString(limit, QLatin1Char('a'))));
    EXPECT_FALSE(IsStorableText(QString(limit + 1, QLatin1Char('a'))));
    // "€" takes three bytes: a third of the characters fill it.
    EXPECT_TRUE(IsStorableText(QString(limit / 3, QChar(0x20AC))));
    // 1048576 / 3 is 349525 characters, or 1048575 bytes, which fits; one more makes 1048578.
    // Counting characters instead of bytes would let it through.
    EXPECT_FALSE(IsStorableText(QString(limit / 3 + 1, QChar(0x20AC))));
}

}  // namespace
