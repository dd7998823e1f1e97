// libFuzzer entry: any bytes as a label file. A crash, a sanitizer report, an exception
// or saved bytes that do not load and save back the same are findings.

#include "LabelFileWalk.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TLabelFileWalkResult result = WalkLabelFile(bytes);
    if (result.loaded && !result.roundTripOk) {
        std::fprintf(stderr, "round trip failed: %s\n", result.roundTripError.toUtf8().constData());
        std::abort();
    }
    return 0;
}
