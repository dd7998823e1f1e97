// libFuzzer entry: any bytes as a label file, loaded, drawn, cloned and printed. A
// crash, a sanitizer report, a hang or an exception that escapes is a finding.

#include "DocumentWalk.h"
#include "common/TestUtil.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text needs the font system of a GUI application; the settings, the registry and
    // the log go to a folder of the run's own.
    static QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    static QGuiApplication app(*argc, *argv);
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    WalkDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
