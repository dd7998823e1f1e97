// The exported functions of the formula function library and the registry of the
// formula functions behind Calc_Calculate.

#include "quorbex/Quorbex.h"

#include <cstring>

#include "quorbex/CalcFunctions.h"
#include "quorbex/CalcNumber.h"
#include "quorbex/Utf8.h"

namespace quorbex {

namespace {

constexpr int kFunctionCount = 31;
constexpr std::size_t kMaxNameLength = 24;

// Plain arrays rather than containers: they exist before any constructor runs and
// after every destructor, so a call outside the library's lifetime finds an empty
// registry instead of a destroyed one.
TCalcBase* g_functions[kFunctionCount] = {};
// The names in upper case, as Calc_Calculate compares them.
char g_upperNames[kFunctionCount][kMaxNameLength] = {};
std::size_t g_nameLengths[kFunctionCount] = {};
int g_functionCount = 0;

void FreeRegistry()
{
    const int count = g_functionCount;
    g_functionCount = 0;
    for (int i = 0; i < count; ++i) {
        delete g_functions[i];
        g_functions[i] = nullptr;
    }
}

void BuildRegistry()
{
    TCalcBase* const functions[kFunctionCount] = {
        new TCalcAdd,        new TCalcSub,         new TCalcMul,          new TCalcDiv,
        new TCalcMod,        new TCalcCeil,        new TCalcFloor,        new TCalcRound,
        new TCalcLeft,       new TCalcMid,         new TCalcRight,        new TCalcTrim,
        new TCalcLTrim,      new TCalcRTrim,       new TCalcUCase,        new TCalcLCase,
        new TCalcSpecChar,   new TCalcConcat,      new TCalcItemByIndex,  new TCalcLPad,
        new TCalcRPad,       new TCalcDateNow,     new TCalcDayNow,       new TCalcMonthNow,
        new TCalcYearNow,    new TCalcWeekDay,     new TCalcDateAdd,      new TCalcTimeNow,
        new TCalcTimeAdd,    new TCalcChecksumI25, new THalvikSerialnumber};
    for (int i = 0; i < kFunctionCount; ++i) {
        const std::string name = functions[i]->GetName();
        char* upper = g_upperNames[i];
        std::size_t k = 0;
        for (; k < name.size() && k + 1 < kMaxNameLength; ++k)
            upper[k] = name[k] >= 'a' && name[k] <= 'z' ? static_cast<char>(name[k] - 'a' + 'A') : name[k];
        upper[k] = '\0';
        g_nameLengths[i] = k;
        g_functions[i] = functions[i];
    }
    g_functionCount = kFunctionCount;
}

// Builds the registry when the library is loaded and frees it when it is unloaded.
struct TRegistryLifetime {
    TRegistryLifetime() { BuildRegistry(); }
    ~TRegistryLifetime() { FreeRegistry(); }
};
const TRegistryLifetime g_registryLifetime;

bool Calculate(const std::string& name, std::vector<std::string>& params, std::string& result, std::string& error)
{
    result.clear();
    error.clear();
    bool found = false;
    const long long count = static_cast<long long>(params.size());
    for (int i = 0; i < g_functionCount; ++i) {
        // Exact comparison: callers pass names in upper case.
        if (g_nameLengths[i] != name.size() || std::memcmp(g_upperNames[i], name.data(), name.size()) != 0)
            continue;
        found = true;
        TCalcBase* const function = g_functions[i];
        const int maxParams = function->GetMaxParams();
        if (count >= function->GetMinParams() && (maxParams == -1 || count <= maxParams)) {
            if (!function->Calculate(std::move(params), result, error))
                return false;
            const std::size_t length = Utf8Count(result);
            if (length > static_cast<std::size_t>(kMaxResultLength)) {
                result.clear();
                error = "IDT_CALC_TOOLONG/" + std::to_string(length);
                return false;
            }
            return true;
        }
    }
    error = (found ? "IDT_CALC_WRONGPARAMCOUNT/" : "IDT_CALC_UNBEKANNTERBEFEHL/") + name;
    return false;
}

}  // namespace

}  // namespace quorbex

// Nothing leaves these functions as an exception: the only one left inside is running
// out of memory, reported as a failure like any other.

std::string Calc_GetVersion()
{
    return "1.2";
}

std::string Calc_GetVersionDate()
{
    return "31.10.2008";
}

bool Calc_String2Ld(std::string text, long double& value, std::string& error)
{
    try {
        return quorbex::String2Ld(text, value, error);
    } catch (...) {
        try {
            error = "IDT_CALC_NAN/" + text;
        } catch (...) {
            error.clear();
        }
        value = 0;
        return false;
    }
}

void Calc_Ld2String(long double value, std::string& text)
{
    try {
        quorbex::Ld2String(value, text);
    } catch (...) {
        text.clear();
    }
}

long double Calc_RoundLd(long double value, int decimals)
{
    return quorbex::RoundLd(value, decimals);
}

bool Calc_Calculate(std::string name, std::vector<std::string> params, std::string& result, std::string& error)
{
    try {
        return quorbex::Calculate(name, params, result, error);
    } catch (...) {
        result.clear();
        try {
            error = "IDT_CALC_INTERNALERROR/" + name;
        } catch (...) {
            error.clear();
        }
        return false;
    }
}
