#pragma once
// The program's version and the date of that version: the about box shows them, the
// trace's banner and the automation interface report the same.

// The version text, "1.9".
constexpr const char* kProgramVersion = "1.9";
// The date of that version, day.month.year.
constexpr const char* kProgramVersionDate = "29.01.2010";
