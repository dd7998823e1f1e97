#pragma once
// The two settings of an Aztec symbol as the label file and the dialog pass them (texts)
// and as the printer's "^B0" command takes them. Pure functions.

#include <QString>

// Size index: 0 automatic, 1..4 compact symbols of 1..4 layers, 5..36 full-range
// symbols of 1..32 layers, 37 the rune.
constexpr int kAztecSizeCount = 38;
constexpr int kAztecRuneIndex = 37;
constexpr int kAztecDefaultPercent = 23;

// The leading integer of the text when it is a size index, else 0 (automatic).
int ReadAztecSizeIndex(const QString& text);
// The leading integer of the text when it is a percentage 1..99, else 23.
int ReadAztecErrorCorrection(const QString& text);
// A setting given while it is edited (the dialog measures before it stores): true with
// the value when the text holds a leading integer in the setting's range.
bool ReadAztecSizeOverride(const QString& text, int& sizeIndex);
bool ReadAztecPercentOverride(const QString& text, int& percent);
// The size parameter of "^B0": the percentage for the automatic size (23 outside
// 1..99), "101".."104" compact, "201".."232" full-range, "300" the rune.
QString AztecZplSizeCode(int sizeIndex, int percent);
