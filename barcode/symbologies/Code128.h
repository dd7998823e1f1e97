#pragma once
// Code 128 and EAN 128 data as the printer's invocation language speaks it. The
// automatic form hands the data over unchanged and lets the printer choose the subsets;
// the six fixed forms start in their subset (the printer-code writer puts ">9", ">:" or
// ">;" in front, and ">8" for EAN 128), take the switches ">7" (A), ">6" (B), ">5" (C)
// from the user's data, and write every subset A character as its two-digit value.
// A code is two characters and is recognised only when a character follows the ">".
// Pure functions of the data and the subset number.

#include <QString>

#include <cstdint>

// 0 automatic, 1 A, 2 B, 3 C, 4 EAN 128 A, 5 EAN 128 B, 6 EAN 128 C.
enum TCode128Subset : std::uint8_t {
    c128Auto = 0,
    c128A = 1,
    c128B = 2,
    c128C = 3,
    c128EanA = 4,
    c128EanB = 5,
    c128EanC = 6,
};

// The symbology's display name of a subset number ("Code 128 A", "EAN 128 C", ...).
QString Code128Name(std::uint8_t subset);
// The start code the printer-code writer puts before the field data: ">9", ">:" or
// ">;", followed by ">8" for EAN 128; empty for the automatic form.
QString Code128StartPrefix(std::uint8_t subset);

// Subset A value of a character code as "%02d": c + 64 for 0..31, c - 32 for 32..95;
// empty for 96 and above, which subset A cannot encode.
QString Code128SubsetACode(char16_t c);
// Four digits stand at i.
bool Code128HasDigitRunAt(const QString& data, qsizetype i);

// The characters the symbol encodes (its interpretation line): the automatic form drops
// codes 128 and above; the fixed forms drop the switches, what the subset cannot
// encode, and an unpaired subset C digit before a switch, before a non-digit and at the end.
QString Code128EncodedText(const QString& data, std::uint8_t subset);
// The field data after the start code: every invocation code kept, subset A characters
// as their values; the automatic form unchanged.
QString Code128FieldData(const QString& data, std::uint8_t subset);
// The "^SF" mask of a counter stretched to that field data: the printer mask's first two
// letters (the start code), one letter per counter-mask character (two in subset A),
// two per switch or FNC1 code, then the rest of the printer mask unchanged.
QString Code128SerialMask(const QString& printerMask, const QString& counterMask, std::uint8_t subset);
// A counting position "#" of the counter mask lies in subset A (the printer cannot
// count there); false for the automatic form.
bool Code128HasCounterInSubsetA(const QString& counterMask, std::uint8_t subset);
// The symbol's length in modules: 5.5 per subset C digit, 11 per other symbol
// character (switches and FNC1 included), 35 for start, check and stop. The automatic
// form estimates the printer's own subset choice.
double Code128Modules(const QString& data, std::uint8_t subset);
