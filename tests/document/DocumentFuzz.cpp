// libFuzzer entry: any bytes as a label file, loaded, drawn, cloned and printed. A
// crash, a sanitizer report, a hang or an exception that escapes is a finding.

#include "DocumentWalk.h"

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
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    WalkDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
