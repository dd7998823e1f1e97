/*
 * Declares the entry points that convert, print and round long double numbers and run a formula
 * function by its name. The exported names are unmangled, yet std::string and std::vector cross
 * the boundary, so callers need a matching C++ ABI.
 */
#pragma once
// Interface of the formula function library libquorbex.so. Texts are UTF-8.

#include <string>
#include <vector>

#if defined(QUORBEX_BUILD)
#define QUORBEX_API __attribute__((visibility("default")))
#else
#define QUORBEX_API
#endif

extern "C" {
QUORBEX_API std::string Calc_GetVersion();
QUORBEX_API std::string Calc_GetVersionDate();
QUORBEX_API bool Calc_String2Ld(std::string text, long double& value, std::string& error);
QUORBEX_API void Calc_Ld2String(long double value, std::string& text);
QUORBEX_API long double Calc_RoundLd(long double value, int decimals);
QUORBEX_API bool Calc_Calculate(std::string name, std::vector<std::string> params, std::string& result,
                                std::string& error);
}
