#include "quorbex/Quorbex.h"

// Placeholder until the function library is written.
std::string Calc_GetVersion() { return {}; }
std::string Calc_GetVersionDate() { return {}; }
bool Calc_String2Ld(std::string, long double& value, std::string& error) { value = 0; error.clear(); return false; }
void Calc_Ld2String(long double, std::string& text) { text.clear(); }
long double Calc_RoundLd(long double value, int) { return value; }
bool Calc_Calculate(std::string, std::vector<std::string>, std::string& result, std::string& error)
{
    result.clear();
    error.clear();
    return false;
}
