#pragma once
// Base class of the formula functions. A function object has no data: its class is
// all there is to it, so one object of each class serves every call.

#include <cstddef>
#include <string>
#include <vector>

namespace quorbex {

// No function result is longer than this many characters (IDT_CALC_TOOLONG): a text
// built in memory beyond it would let one formula exhaust the program's memory.
constexpr long long kMaxResultLength = 1000000;

class TCalcBase {
public:
    virtual ~TCalcBase();
    virtual std::string GetName() const;
    virtual int GetMinParams() const;
    // -1: no upper limit.
    virtual int GetMaxParams() const;
    // The parameters are the function's own copy. On failure the result stays empty and
    // the error is a message key, optionally followed by "/" and an argument.
    virtual bool Calculate(std::vector<std::string> params, std::string& result, std::string& error);

protected:
    // Empties result and error and checks the parameter count once more, so a function
    // called past the registry's check still reports the fault instead of reading
    // parameters that are not there.
    bool BeginCalculate(std::size_t paramCount, const char* className, std::string& result,
                        std::string& error) const;
};

}  // namespace quorbex
