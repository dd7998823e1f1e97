#include "tessmet/Tessmet.h"

#include <cstdio>

#include "tessmet/FontTables.h"

namespace {

// Linux tells a library only of its load and unload, not of threads: one attach
// each, so the tables exist from load to unload.
__attribute__((constructor)) void TessmetLoad() { tessmet::Attach(); }
__attribute__((destructor)) void TessmetUnload() { tessmet::Detach(); }

// Reports go to a file the caller names; one that cannot be created is skipped silently.
template <typename Writer>
void WriteReport(const char* path, Writer writer)
{
    if (!path)
        return;
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return;
    writer(tessmet::Tables(), out);
    std::fclose(out);
}

} // namespace

std::string FontSize_GetVersion() { return "1.2"; }

std::string FontSize_GetVersionDate() { return "15.05.2008"; }

bool FontSize_FontKnown(TZebraFontType font)
{
    const tessmet::TFontTables* tables = tessmet::Tables();
    return tables && tables->Find(font);
}

int FontSize_CalcTextLength(const char* text, TZebraFontType font, int size)
{
    return tessmet::CalcTextLength(tessmet::Tables(), text, font, size);
}

void FontSize_DumpInfo(const char* path) { WriteReport(path, tessmet::DumpInfo); }

void FontSize_CheckData(const char* path) { WriteReport(path, tessmet::CheckData); }
