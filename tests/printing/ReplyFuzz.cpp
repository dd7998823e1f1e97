// libFuzzer entry: any bytes as what a printer sends. A crash, a sanitizer report, a
// hang or a broken rule of the framing is a finding.

#include "ReplyFuzzEntry.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const TReplyRunResult r = RunReplyInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!r.violation.isEmpty()) {
        std::fprintf(stderr, "rule broken: %s\n", r.violation.toUtf8().constData());
        std::abort();
    }
    return 0;
}
