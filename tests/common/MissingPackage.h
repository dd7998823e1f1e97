#pragma once
// Tests that need a program or package which the test command installs
// (`tools/setup.sh test`: fonts, locales, ODBC drivers, the PostgreSQL server, Xvfb).
// On a machine set up by hand such a test is skipped with its reason. Under CI=true
// (.ci/run) the test command has set the machine up, so a missing package is a fault
// of that set-up and the test fails instead of hiding it behind a skip.
//
// Skips for what no test command here provides (root rights, a namespace the machine
// forbids, a platform without focus) stay plain GTEST_SKIPs with their reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace tvtest {

// The CI run: the environment holds CI=true.
inline bool InCi()
{
    const char* value = std::getenv("CI");
    return value != nullptr && std::string_view(value) == "true";
}

}  // namespace tvtest

// In place of GTEST_SKIP() << reason: TV_SKIP_MISSING(reason), where reason is anything
// a test message takes (the name of the package belongs in it). Returns from the
// current function, which must return void, as GTEST_SKIP requires.
#define TV_SKIP_MISSING(reason)                                                                \
    do {                                                                                       \
        if (::tvtest::InCi())                                                                  \
            GTEST_FAIL() << "missing under CI=true, where the test command installs it: "      \
                         << (reason);                                                           \
        else                                                                                   \
            GTEST_SKIP() << (reason);                                                          \
    } while (0)
