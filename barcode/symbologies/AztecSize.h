#pragma once
// How large the Aztec symbol is that the printer makes: the fewest bits of the data in
// Aztec's high-level encoding (ISO/IEC 24778: Upper, Lower, Mixed, Punct and Digit modes
// with their latches and shifts, and binary-shift runs), found by a breadth-first
// search over the characters, and the first symbol in a fixed order whose capacity,
// less the error-correction share, holds them. The data is the bytes the printer
// receives. Pure functions.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <limits>

// Modes of the search; 0 none.
enum TAztecMode : std::uint8_t {
    amNone = 0,
    amUpper = 1,
    amLower = 2,
    amMixed = 3,
    amPunct = 4,
    amDigit = 5,
    amBinary = 6,
};

// Character classes of one byte (a blank is Upper, Lower, Mixed and Digit).
constexpr bool AztecIsUpper(std::uint8_t c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }
constexpr bool AztecIsLower(std::uint8_t c) { return c == ' ' || (c >= 'a' && c <= 'z'); }
constexpr bool AztecIsMixed(std::uint8_t c)
{
    return (c >= 1 && c <= 13) || (c >= 27 && c <= 32) || c == '@' || c == '\\' || c == '^' || c == '_' || c == '`' ||
           c == '|' || c == '~' || c == 127;
}
constexpr bool AztecIsPunct(std::uint8_t c)
{
    return c == 13 || (c >= '!' && c <= '/') || (c >= ':' && c <= '?') || c == '[' || c == ']' || c == '{' ||
           c == '}';
}
constexpr bool AztecIsDigit(std::uint8_t c) { return (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.'; }
// None of the five classes: code 0, 14..26 and 128 up.
constexpr bool AztecIsBinary(std::uint8_t c)
{
    return !AztecIsUpper(c) && !AztecIsLower(c) && !AztecIsMixed(c) && !AztecIsPunct(c) && !AztecIsDigit(c);
}
// CR LF, ". ", ", ", ": ": one Punct codeword for two characters.
constexpr bool AztecIsPunctPair(std::uint8_t c, std::uint8_t next)
{
    return (c == 13 && next == 10) || ((c == '.' || c == ',' || c == ':') && next == ' ');
}
// The trace letter of a mode: U L M P D E, a blank for none.
char AztecModeLetter(std::uint8_t mode);

// A row of the symbol table.
struct TAztecSymbol {
    int side;       // modules
    int codewords;  // total
    int bits;       // per codeword
    bool automatic;  // the automatic choice may take it
    int index;       // size index of the settings (1..37)
};
// The 37 rows in the order the automatic choice walks them.
constexpr int kAztecSymbolCount = 37;
const TAztecSymbol& AztecSymbol(int row);
// The side in modules of a size index 1..37; 0 for any other index.
int AztecSideOfIndex(int index);
// The bits a symbol holds at an error-correction percentage 1..99 (any other: none
// taken): the codeword bits less the percentage, rounded up, in integers.
int AztecCapacity(const TAztecSymbol& symbol, int percent);
// The side of the first automatic symbol that holds the bits; 0 when none does.
int ChooseAztecSymbolSize(int bits, int percent);

// No character costs less than 2.5 bits on average and the largest symbol holds
// 19,769 bits (at 1 %): longer data needs no search.
constexpr qsizetype kAztecMaxSearched = 7907;
constexpr int kAztecTooManyBits = std::numeric_limits<int>::max();

// The fewest bits found for the data; 0 for empty data, kAztecTooManyBits for data
// longer than kAztecMaxSearched. With trace, the best path as the trace shows it
// (a header line, then one line per character).
int CountAztecBits(const QByteArray& data, QString* trace = nullptr);
