// libFuzzer entry: any bytes as a PCX, DCX, TGA and BMP file through our picture
// loader and the image object's transforms. A crash, a sanitizer report, a hang or a
// broken rule of the loader is a finding.

#include "PictureFuzzEntry.h"
#include "common/TestUtil.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const TPictureRunResult r = RunPictureInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!r.violation.isEmpty()) {
        std::fprintf(stderr, "rule broken: %s\n", r.violation.toUtf8().constData());
        std::abort();
    }
    return 0;
}
