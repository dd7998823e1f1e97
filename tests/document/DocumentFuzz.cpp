// libFuzzer entry: any bytes as a label file, loaded, drawn, cloned and printed. A
// crash, a sanitizer report, a hang or an exception that escapes is a finding.

#include "DocumentWalk.h"
#include "common/TestUtil.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tvtest::InitFuzzProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    WalkDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
