// LEFT, MID, RIGHT, TRIM, LTRIM, RTRIM, UCASE, LCASE, SpecChar, CONCAT, ITEMBYINDEX,
// LPAD, RPAD. Texts are UTF-8; lengths, counts and positions are in characters.

#include <algorithm>

#include "quorbex/CalcFunctions.h"
#include "quorbex/CalcNumber.h"
#include "quorbex/Utf8.h"

namespace quorbex {

namespace {

// The first n characters (n >= 0).
std::string FirstChars(const std::string& text, long long n)
{
    return text.substr(0, Utf8Advance(text, 0, static_cast<std::size_t>(n)));
}

// The last n characters (n >= 0); `length` is the text's length in characters.
std::string LastChars(const std::string& text, std::size_t length, long long n)
{
    // Both operands are unsigned, so the subtraction runs only when it cannot wrap. Length 5 and n
    // 2 skip 3 characters; n of 5 or more skips none and keeps the whole text.
    const std::size_t skip = length > static_cast<std::size_t>(n) ? length - static_cast<std::size_t>(n) : 0;
    return text.substr(Utf8Advance(text, 0, skip));
}

enum class TPadSide { Left, Right };

// Shared body of LPAD and RPAD with params as text, pad text and target length. It reads three
// entries unchecked, and the left side only appends, so it needs result empty on entry.
bool Pad(TPadSide side, const std::vector<std::string>& params, std::string& result, std::string& error)
{
    const std::string& text = params[0];
    const std::string& pad = params[1];
    long long n = 0;
    if (!ParamToWhole(params[2], n, error))
        return false;
    // Succeeds without touching result. Past this point n is positive, which the casts to
    // std::size_t below depend on.
    if (n <= 0)
        return true;
    const std::size_t length = Utf8Count(text);
    const std::size_t padLength = Utf8Count(pad);
    // The test for an empty pad also keeps the division by padLength below from dividing by zero.
    if (length >= static_cast<std::size_t>(n) || padLength == 0) {
        // Already long enough: cut to n characters. An empty pad text cannot fill, so a
        // shorter text comes back as it is.
        result = side == TPadSide::Left ? LastChars(text, length, n) : FirstChars(text, n);
        return true;
    }
    // Tested only when filling is really needed, so a huge n with an empty pad is no error, and
    // before reserve, so no memory is taken for a refused length.
    if (n > kMaxResultLength) {
        error = "IDT_CALC_TOOLONG/" + params[2];
        return false;
    }
    // Filling with whole copies of the pad text and keeping n characters leaves
    // fill % padLength characters of one copy at the outer edge.
    const std::size_t fill = static_cast<std::size_t>(n) - length;
    // Text "7", pad "abc" and n 6 give fill 5, copies 1 and partial 2: the left side yields
    // "bcabc7", the right side "7abcab".
    const std::size_t copies = fill / padLength;
    const std::size_t partial = fill % padLength;
    // Capacity counts bytes, not characters; the extra copy covers the partial one.
    result.reserve(text.size() + (copies + 1) * pad.size());
    if (side == TPadSide::Left) {
        if (partial > 0)
            result += LastChars(pad, padLength, static_cast<long long>(partial));
        for (std::size_t i = 0; i < copies; ++i)
            result += pad;
        result += text;
    } else {
        result = text;
        for (std::size_t i = 0; i < copies; ++i)
            result += pad;
        if (partial > 0)
            result += FirstChars(pad, static_cast<long long>(partial));
    }
    return true;
}

}  // namespace

bool TCalcLeft::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    long long n = 0;
    if (!ParamToWhole(params[1], n, error))
        return false;
    // The guard keeps a negative count from turning into a huge unsigned one in FirstChars. A
    // count of 0 or less is no error, and "2.9" counts as 2.
    if (n > 0)
        result = FirstChars(params[0], n);
    return true;
}

bool TCalcRight::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    long long n = 0;
    if (!ParamToWhole(params[1], n, error))
        return false;
    // The characters are counted first because LastChars finds its cut by skipping from the front.
    if (n > 0)
        result = LastChars(params[0], Utf8Count(params[0]), n);
    return true;
}

bool TCalcMid::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    long long start = 0;
    long long count = 0;
    // Both numbers are converted before either is range-checked, so a malformed count fails even
    // when start is below 1.
    if (!ParamToWhole(params[1], start, error) || !ParamToWhole(params[2], count, error))
        return false;
    const std::string& text = params[0];
    // Positions start at 1, so start 2 skips one character below; start 0 is not moved up to 1 but
    // succeeds with nothing taken.
    if (start < 1 || count < 1)
        return true;
    const std::size_t from = Utf8Advance(text, 0, static_cast<std::size_t>(start - 1));
    if (from >= text.size())
        return true;  // start behind the end
    // The second advance starts at from, so the difference is a length in bytes. For "für" with
    // start 2 and count 1, from is 1 and the end is 3, which takes the two bytes of "ü".
    result = text.substr(from, Utf8Advance(text, from, static_cast<std::size_t>(count)) - from);
    return true;
}

bool TCalcTrim::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = TrimBlanks(params[0]);
    return true;
}

bool TCalcLTrim::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = TrimBlanks(params[0], true, false);
    return true;
}

bool TCalcRTrim::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = TrimBlanks(params[0], false, true);
    return true;
}

bool TCalcUCase::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = Utf8ChangeCase(params[0], true);
    return true;
}

bool TCalcLCase::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    result = Utf8ChangeCase(params[0], false);
    return true;
}

bool TCalcSpecChar::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    int code = 0;
    // Stricter than the counts of LEFT or MID: StrToInt refuses "65.5" and an empty text, which
    // ParamToWhole would read as 65 and 0.
    if (!StrToInt(params[0], code, error))
        return false;
    // Codes outside the range are pulled to its ends rather than refused: -5 becomes 0 and 300
    // becomes 255.
    code = std::clamp(code, 0, 255);
    // Code 0 gives a text of one zero byte, whose length survives only while it is handled as
    // std::string and not as a C string. Codes from 128 up take two bytes in UTF-8.
    if (code == 0)
        result.assign(1, '\0');
    else
        Utf8Append(result, static_cast<std::uint32_t>(code));
    return true;
}

bool TCalcConcat::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    // Two totals are kept: bytes for reserve, characters for the limit.
    std::size_t size = 0;
    std::size_t length = 0;
    for (const std::string& p : params) {
        size += p.size();
        length += Utf8Count(p);
    }
    // Refused before the result is built.
    if (length > static_cast<std::size_t>(kMaxResultLength)) {
        error = "IDT_CALC_TOOLONG/" + std::to_string(length);
        return false;
    }
    result.reserve(size);
    for (const std::string& p : params)
        result += p;
    return true;
}

bool TCalcItemByIndex::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    if (!BeginCalculate(params.size(), kClassName, result, error))
        return false;
    long long index = 0;
    if (!ParamToWhole(params[0], index, error))
        return false;
    // params[0] is the index itself, so item 1 is params[1] and the index must stay below
    // params.size(): with three items the size is 4 and 1 to 3 are valid. Other indexes succeed
    // without setting result. The cast is sound because index >= 1 is tested first, and the move
    // is harmless because params is this call's own copy.
    if (index >= 1 && static_cast<unsigned long long>(index) < params.size())
        result = std::move(params[static_cast<std::size_t>(index)]);
    return true;
}

bool TCalcLPad::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    // The && keeps Pad from running, and from replacing the error, once BeginCalculate has refused
    // the call.
    return BeginCalculate(params.size(), kClassName, result, error) && Pad(TPadSide::Left, params, result, error);
}

bool TCalcRPad::Calculate(std::vector<std::string> params, std::string& result, std::string& error)
{
    return BeginCalculate(params.size(), kClassName, result, error) && Pad(TPadSide::Right, params, result, error);
}

}  // namespace quorbex
