// libFuzzer entry: any bytes as an editing session on a test label (EditingWalk.h). A
// crash, a sanitizer report, a hang, an escaping exception or a pointer left to an
// object that is gone is a finding.

#include "EditingWalk.h"
#include "common/TestUtil.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tvtest::InitFuzzProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const TEditingWalkResult r = WalkEditing(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!r.pointersValid) {
        std::fprintf(stderr, "a pointer to a removed object was left: %s\n", r.invalidPointer.c_str());
        std::abort();
    }
    return 0;
}
