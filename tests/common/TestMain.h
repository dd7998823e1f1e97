#pragma once
// The main of every test program: its own home, config and documents folder, Qt
// offscreen and the "C" number locale; App is the application class.

#include "common/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace tvtest {

template <class App>
int RunTestMain(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    IsolateHome(home.path());

    App app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace tvtest
