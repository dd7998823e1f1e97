// CHECKSUM_I25 and HALVIK_SERIALNUMBER: modulo-10 check digits, weights 3 and 1.

#include "QuorbexTestUtil.h"

using quorbextest::ExpectCalcTable;

TEST(QuorbexCheckDigit, ChecksumI25)
{
    ExpectCalcTable({
        {"CHECKSUM_I25", {"1234567"}, true, "0"},
        {"CHECKSUM_I25", {"12345"}, true, "7"},
        {"CHECKSUM_I25", {"1234"}, true, "8"},
        {"CHECKSUM_I25", {"01234"}, true, "8"},
        {"CHECKSUM_I25", {""}, true, "0"},
        {"CHECKSUM_I25", {"  12345 \t"}, true, "7"},
        // GS1 article numbers carry this check digit as their last digit.
        {"CHECKSUM_I25", {"400638133393"}, true, "1"},
        {"CHECKSUM_I25", {"9638507"}, true, "4"},
        {"CHECKSUM_I25", {"0"}, true, "0"},
        {"CHECKSUM_I25", {"1"}, true, "7"},
        // Characters are not checked: "A" counts 17, a blank inside -16 (a negative sum
        // gives a number above 10).
        {"CHECKSUM_I25", {"A"}, true, "9"},
        {"CHECKSUM_I25", {"0 0"}, true, "16"},
    });
}

TEST(QuorbexCheckDigit, HalvikSerialNumber)
{
    ExpectCalcTable({
        {"HALVIK_SERIALNUMBER", {"123456", "0000000001"}, true, "123456500000000013"},
        {"HALVIK_SERIALNUMBER", {"000000", "0000000000"}, true, "000000000000000000"},
        {"HALVIK_SERIALNUMBER", {"999999", "9999999999"}, true, "999999299999999996"},
        {"HALVIK_SERIALNUMBER", {"12345A", "0000000001"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"1234567", "0000000001"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"12345", "0000000001"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"123456 ", "0000000001"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"12345ä", "0000000001"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"123456", "000000001"}, false, "IDT_CALC_HALVIK_P2_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"123456", "00000000011"}, false, "IDT_CALC_HALVIK_P2_ERROR/THalvikSerialnumber"},
        {"HALVIK_SERIALNUMBER", {"123456", "000000000x"}, false, "IDT_CALC_HALVIK_P2_ERROR/THalvikSerialnumber"},
        // The first part is checked before the second.
        {"HALVIK_SERIALNUMBER", {"x", "y"}, false, "IDT_CALC_HALVIK_P1_ERROR/THalvikSerialnumber"},
    });
}
