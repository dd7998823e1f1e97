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
    // Every test process gets its own home, config and documents folder, so that
    // the registry file, the INI files and the log never touch the developer's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tvtest::SetTestHome(home.path());

    TTestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
