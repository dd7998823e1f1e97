// ADD, SUB, MUL, DIV, MOD, CEIL, FLOOR, ROUND: every parameter is read with the number
// rule and every result written with 16 significant digits.

#include <cmath>

#include "quorbex/CalcFunctions.h"
#include "quorbex/CalcNumber.h"

namespace quorbex {

namespace {

// Writes a computed value; a result that is not finite (a quotient of a tiny divisor)
// is refused rather than written as a text no formula can read back.
bool SetResult(long double value, const char* name, std::string& result, std::string& error)
{
    // Catches infinity as well as NaN. The result stays as it was, and the error carries the
    // function's name after the slash, such as "IDT_CALC_OVERFLOW/DIV".
    if (!std::isfinite(value)) {
        error = std::string("IDT_CALC_OVERFLOW/") + name;
        return false;
    }
    Ld2String(value, result);
    return true;
}

// Selects the step that Fold applies to its running value; division and remainder share one branch
// there because both must refuse a zero divisor.
enum class TFold { Add, Sub, Mul, Div, Mod };

// The two-operand operations are folds from the left over all parameters.
bool Fold(TFold op, const char* name, const std::vector<std::string>& params, std::string& result,
          std::string& error)
{
    long double acc = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        long double x = 0;
        // Parameters are read one by one as the fold reaches them, so the first fault from the
        // left ends the call and later parameters are not looked at.
        if (!String2Ld(params[i], x, error))
            return false;
        // The first parameter seeds the running value; starting from 0 instead would make every
        // product 0 and turn SUB's first operand negative. ADD needs no seed, as 0 + x is x. With
        // SUB, 10, 3 and 2 run through 10, 7 and 5.
        if (i == 0 && op != TFold::Add) {
            acc = x;
            continue;
        }
        switch (op) {
        case TFold::Add:
            acc += x;
            break;
        case TFold::Sub:
            acc -= x;
            break;
        case TFold::Mul:
            acc *= x;
            break;
        case TFold::Div:
        case TFold::Mod:
            // Only divisors get here, since the first parameter was taken as the seed: 0 divided
            // by 5 is accepted. Without this test a zero divisor would end as infinity or NaN and
            // be reported as an overflow.
            if (x == 0) {
                error = std::string("IDT_CALC_DIVBYZERO/") + name;
                return false;
            }
            // The remainder takes the sign of the dividend and may have a fraction: -7 and 3 give
            // -1, 7.5 and 2 give 1.5.
            acc = op == TFold::Div ? acc / x : std::fmod(acc, x);
            break;
        }
    }
    return SetResult(acc, name, result, error);
}

// Reads params[0] without looking at the size, so the caller must have passed BeginCalculate
// first.
bool OneValue(const std::vector<std::string>& params, long double (*f)(long double), const char* name,
              std::string& result, std::string& error)
{
    long double x = 0;
    if (!String2Ld(params[0], x, error))
        return false;
    return SetResult(f(x), name, result, error);
}

// A plain function gives OneValue an unambiguous address to take, which the overloaded std::ceil
// does not. Rounds towards positive infinity: -2.5 becomes -2.
long double Ceil(long double x)
{
    return std::ceil(x);
}

// Rounds towards negative infinity, so -2.5 becomes -3.
long double Floor(long double x)
{
    return std::floor(x);
}

}  // namespace

// The && fixes the order: BeginCalculate empties result and error and checks the count, and Fold
// runs only if that succeeds. The other folding functions follow the same pattern.
bool TCalcAdd::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           Fold(TFold::Add, "ADD", params, result, error);
}

bool TCalcSub::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           Fold(TFold::Sub, "SUB", params, result, error);
}

bool TCalcMul::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           Fold(TFold::Mul, "MUL", params, result, error);
}

bool TCalcDiv::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           Fold(TFold::Div, "DIV", params, result, error);
}

bool TCalcMod::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           Fold(TFold::Mod, "MOD", params, result, error);
}

bool TCalcCeil::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           OneValue(params, Ceil, "CEIL", result, error);
}

bool TCalcFloor::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) &&
           OneValue(params, Floor, "FLOOR", result, error);
}

bool TCalcRound::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    long double x = 0;
    if (!String2Ld(params[0], x, error))
        return false;
    // The number of decimals must read as an integer; it is looked at only after the value itself
    // has been read.
    int decimals = 0;
    if (!StrToInt(params[1], decimals, error))
        return false;
    return SetResult(RoundLd(x, decimals), "ROUND", result, error);
}

}  // namespace quorbex
