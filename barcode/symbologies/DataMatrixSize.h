#pragma once
// How large the ECC 200 symbol is that the printer's Data Matrix encoder makes: an
// estimate of the data codewords with the encodation modes of ISO/IEC 16022 (ASCII,
// C40, Text, X12, EDIFACT, Base 256) and a look-ahead in the manner of its Annex P,
// then the symbol table. The data is the bytes the printer receives. Pure functions.
//
// Counts are kept in twelfths of a codeword, so that thirds and quarters add up
// exactly (in double, 1 + 9 x 2/3 is 7.000000000000001 and its ceiling one too many).

#include <QByteArray>

#include <cstdint>

// Encodation modes.
enum TDataMatrixMode : std::uint8_t { dmAscii = 0, dmC40 = 1, dmText = 2, dmX12 = 3, dmEdifact = 4, dmBase256 = 5 };

// Character classes of one byte.
constexpr bool DataMatrixIsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool DataMatrixIsExtended(std::uint8_t c) { return c >= 128; }
// Blank, 0..9, A..Z.
constexpr bool DataMatrixIsC40Native(std::uint8_t c)
{
    return c == ' ' || DataMatrixIsDigit(c) || (c >= 'A' && c <= 'Z');
}
// Blank, 0..9, a..z.
constexpr bool DataMatrixIsTextNative(std::uint8_t c)
{
    return c == ' ' || DataMatrixIsDigit(c) || (c >= 'a' && c <= 'z');
}
// CR, "*", ">".
constexpr bool DataMatrixIsX12Terminator(std::uint8_t c) { return c == '\r' || c == '*' || c == '>'; }
// The terminators and the C40 natives.
constexpr bool DataMatrixIsX12Native(std::uint8_t c)
{
    return DataMatrixIsX12Terminator(c) || DataMatrixIsC40Native(c);
}
constexpr bool DataMatrixIsEdifactNative(std::uint8_t c) { return c >= 32 && c <= 94; }
constexpr bool DataMatrixIsBase256Special(std::uint8_t c) { return c >= 232 && c <= 234; }

// The mode the look-ahead chooses for the data from position start on, while the
// encoder is in mode current; switched tells whether it differs from current.
TDataMatrixMode DataMatrixLookAhead(const QByteArray& data, qsizetype start, TDataMatrixMode current, bool& switched);

// Texts this long need more than the largest symbol holds: every byte costs at least
// half a codeword.
constexpr qsizetype kDataMatrixMaxEstimated = 3116;
constexpr int kDataMatrixMaxCodewords = 1558;

// The data codewords the printer's encoder needs; kDataMatrixMaxCodewords + 1 for a
// text longer than kDataMatrixMaxEstimated, without an estimate.
int EstimateDataMatrixCodewords(const QByteArray& data);

// The symbol whose capacity holds count codewords with the least excess (the earlier
// row on equal excess), among the square sizes and, when allowed, the rectangular
// ones; false (0 x 0) when none does.
bool FindDataMatrixSymbolSize(int count, bool square, bool rectangle, int& rows, int& columns);
