// libFuzzer entry: any bytes as a formula, read as UTF-8 and as single bytes. A crash,
// a sanitizer report, a hang or a broken rule of the evaluation is a finding.

#include "ParserFuzzEntry.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TParserRunResult& r : {RunParserInput(bytes), RunParserInputLatin1(bytes)}) {
        if (!r.violation.isEmpty()) {
            std::fprintf(stderr, "rule broken: %s\n", r.violation.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
