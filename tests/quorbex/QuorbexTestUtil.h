#pragma once
// Table-driven checks of Calc_Calculate.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "quorbex/Quorbex.h"

namespace quorbextest {

// One call and what it must give: the result when ok, else the error text.
struct TCalcCase {
    std::string name;
    std::vector<std::string> params;
    bool ok;
    std::string expected;
};

// The call written out, control and non-ASCII bytes in hex, for failure messages.
inline std::string Describe(const TCalcCase& c)
{
    auto quote = [](const std::string& s) {
        std::string out = "\"";
        for (unsigned char ch : s) {
            if (ch < 32 || ch >= 127) {
                char hex[8];
                std::snprintf(hex, sizeof(hex), "\\x%02X", ch);
                out += hex;
            } else {
                out += static_cast<char>(ch);
            }
        }
        return out + "\"";
    };
    std::string out = c.name + "(";
    for (std::size_t i = 0; i < c.params.size(); ++i)
        out += (i ? ", " : "") + quote(c.params[i]);
    return out + ")";
}

inline void ExpectCalc(const TCalcCase& c)
{
    SCOPED_TRACE(Describe(c));
    std::string result = "stale result";
    std::string error = "stale error";
    const bool ok = Calc_Calculate(c.name, c.params, result, error);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(error, "");
    } else {
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(result, "");
    }
}

inline void ExpectCalcTable(const std::vector<TCalcCase>& cases)
{
    for (const TCalcCase& c : cases)
        ExpectCalc(c);
}

// Sets one locale category for the lifetime of the object and restores it after.
class TScopedLocale {
public:
    TScopedLocale(int category, const char* name) : m_category(category)
    {
        const char* old = std::setlocale(category, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(category, name) != nullptr;
    }
    ~TScopedLocale() { std::setlocale(m_category, m_old.c_str()); }
    bool Ok() const { return m_ok; }

private:
    int m_category;
    std::string m_old;
    bool m_ok = false;
};

}  // namespace quorbextest
