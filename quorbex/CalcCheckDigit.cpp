// CHECKSUM_I25 and HALVIK_SERIALNUMBER: modulo-10 check digits with the weights 3 and 1,
// the rightmost character weighted 3.

#include <string_view>

#include "quorbex/CalcFunctions.h"
#include "quorbex/Utf8.h"

namespace quorbex {

namespace {

// Check digit of a text whose characters count their code minus 48, alternately
// weighted 3 and 1 from the right. Characters are not checked, so the sum and with it
// the result may leave the digits (a negative remainder gives a number above 10).
long long CheckDigit(std::string_view text)
{
    const std::size_t count = Utf8Count(text);
    long long sum = 0;
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size(); ++position) {
        const std::size_t length = Utf8CharLength(text, i);
        const long long weight = (count - 1 - position) % 2 == 0 ? 3 : 1;
        sum += (static_cast<long long>(Utf8Decode(text, i, length)) - 48) * weight;
        i += length;
    }
    const long long r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

bool TCalcChecksumI25::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    // Trimmed of codes 32 and below; an even length would be padded with a leading "0",
    // which adds nothing to the sum, so the rightmost character always weighs 3.
    result = std::to_string(CheckDigit(TrimBlanks(params[0])));
    return true;
}

bool THalvikSerialnumber::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    const std::string& first = params[0];
    const std::string& second = params[1];
    if (first.size() != 6 || !AllDigits(first)) {
        error = std::string("IDT_CALC_HALVIK_P1_ERROR/") + kClassName;
        return false;
    }
    if (second.size() != 10 || !AllDigits(second)) {
        error = std::string("IDT_CALC_HALVIK_P2_ERROR/") + kClassName;
        return false;
    }
    std::string serial = first + std::to_string(CheckDigit(first)) + second;
    serial += std::to_string(CheckDigit(serial));
    result = std::move(serial);
    return true;
}

}  // namespace quorbex
