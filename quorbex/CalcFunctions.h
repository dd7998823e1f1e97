/*
 * Declares the formula functions as classes derived from TCalcBase, stamped out by a single macro
 * so that they differ only in class name, formula name and parameter limits. A call hands its
 * parameters over as texts and gets a text back in result, or false with a message in error. The
 * classes declare no data members, so whatever a calculation needs arrives through params. The
 * bodies of Calculate are written out in the source files named above the groups, which makes a
 * new function two steps: a line here and a Calculate there.
 */
#pragma once
// The 31 formula functions, in the order of the registry.

#include "quorbex/CalcBase.h"

namespace quorbex {

// kClassName is the class identifier turned into text, so renaming a class changes that string
// too, while the formula name stays as given. A maxParams of -1 cannot be a real maximum; it
// stands with functions such as CONCAT that loop over however many parameters arrive. params is
// taken by value, so a body may move texts out of it.
#define QUORBEX_CALC_FUNCTION(cls, name, minParams, maxParams)                                      \
    class cls final : public TCalcBase {                                                             \
    public:                                                                                          \
        static constexpr const char* kClassName = #cls;                                              \
        std::string GetName() const override { return name; }                                       \
        int GetMinParams() const override { return minParams; }                                      \
        int GetMaxParams() const override { return maxParams; }                                      \
        bool Calculate(std::vector<std::string> params, std::string& result, std::string& error) override; \
    };

// Arithmetic (CalcArithmetic.cpp)
QUORBEX_CALC_FUNCTION(TCalcAdd, "ADD", 2, -1)
QUORBEX_CALC_FUNCTION(TCalcSub, "SUB", 2, -1)
QUORBEX_CALC_FUNCTION(TCalcMul, "MUL", 2, 2)
QUORBEX_CALC_FUNCTION(TCalcDiv, "DIV", 2, 2)
QUORBEX_CALC_FUNCTION(TCalcMod, "MOD", 2, 2)
QUORBEX_CALC_FUNCTION(TCalcCeil, "CEIL", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcFloor, "FLOOR", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcRound, "ROUND", 2, 2)
// Texts (CalcText.cpp)
QUORBEX_CALC_FUNCTION(TCalcLeft, "LEFT", 2, 2)
QUORBEX_CALC_FUNCTION(TCalcMid, "MID", 3, 3)
QUORBEX_CALC_FUNCTION(TCalcRight, "RIGHT", 2, 2)
QUORBEX_CALC_FUNCTION(TCalcTrim, "TRIM", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcLTrim, "LTRIM", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcRTrim, "RTRIM", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcUCase, "UCASE", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcLCase, "LCASE", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcSpecChar, "SpecChar", 1, 1)
QUORBEX_CALC_FUNCTION(TCalcConcat, "CONCAT", 2, -1)
QUORBEX_CALC_FUNCTION(TCalcItemByIndex, "ITEMBYINDEX", 2, -1)
QUORBEX_CALC_FUNCTION(TCalcLPad, "LPAD", 3, 3)
QUORBEX_CALC_FUNCTION(TCalcRPad, "RPAD", 3, 3)
// Dates and times (CalcDateTime.cpp)
QUORBEX_CALC_FUNCTION(TCalcDateNow, "DATENOW", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcDayNow, "DAYNOW", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcMonthNow, "MONTHNOW", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcYearNow, "YEARNOW", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcWeekDay, "WEEKDAY", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcDateAdd, "DATEADD", 4, 4)
QUORBEX_CALC_FUNCTION(TCalcTimeNow, "TIMENOW", 0, 0)
QUORBEX_CALC_FUNCTION(TCalcTimeAdd, "TIMEADD", 1, 1)
// Check digits (CalcCheckDigit.cpp)
QUORBEX_CALC_FUNCTION(TCalcChecksumI25, "CHECKSUM_I25", 1, 1)
QUORBEX_CALC_FUNCTION(THalvikSerialnumber, "HALVIK_SERIALNUMBER", 2, 2)

#undef QUORBEX_CALC_FUNCTION

}  // namespace quorbex
