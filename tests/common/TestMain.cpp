#include <gtest/gtest.h>

#ifdef TV_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;  // widget tests
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "common/TestUtil.h"

int main(int argc, char** argv)
{
    // Every test process gets its own home, config and documents folder.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    tvtest::IsolateHome(home.path());

    TTestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
