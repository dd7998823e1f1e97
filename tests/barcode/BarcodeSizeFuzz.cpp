// libFuzzer entry: any bytes through the Data Matrix and Aztec size estimators. A
// crash, a sanitizer report, a hang or a broken rule of the estimates is a finding.

#include "SizeFuzzEntry.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const TSizeRunResult r = RunSizeEstimators(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!r.violation.isEmpty()) {
        std::fprintf(stderr, "rule broken: %s\n", r.violation.toUtf8().constData());
        std::abort();
    }
    return 0;
}
