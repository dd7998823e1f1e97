/*
 * Supplies the defaults of a formula function, which refuse every call as not implemented, and the
 * parameter count check that derived functions run before they touch their parameters.
 */
#include "quorbex/CalcBase.h"

namespace quorbex {

TCalcBase::~TCalcBase() = default;

std::string TCalcBase::GetName() const
{
    return {};
}

int TCalcBase::GetMinParams() const
{
    return -1;
}

int TCalcBase::GetMaxParams() const
{
    return -1;
}

bool TCalcBase::Calculate(std::vector<std::string>, std::string& result, std::string& error)
{
    result.clear();
    error = "IDT_CALC_NOTIMPLEMENTED";
    return false;
}

bool TCalcBase::BeginCalculate(std::size_t paramCount, const char* className, std::string& result,
                               std::string& error) const
{
    result.clear();
    error.clear();
    // Signed, because a limit of -1 compared with a std::size_t would turn into a huge number.
    const long long count = static_cast<long long>(paramCount);
    const int maxParams = GetMaxParams();
    if (count < GetMinParams() || (maxParams != -1 && count > maxParams)) {
        error = std::string("IDT_CALC_PARAMERROR/") + className;
        return false;
    }
    return true;
}

}  // namespace quorbex
