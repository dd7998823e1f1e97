#pragma once
// Interface of the printer-font width library libtessmet.so. Texts are bytes of the
// font's 8-bit code page (cp1252 for fonts 0 and 9..16, cp1251 for 17 and 18).

#include <string>

#include "tessmet/ZebraFontType.h"

#if defined(TESSMET_BUILD)
#define TESSMET_API __attribute__((visibility("default")))
#else
#define TESSMET_API
#endif

extern "C" {
TESSMET_API std::string FontSize_GetVersion();
TESSMET_API std::string FontSize_GetVersionDate();
TESSMET_API bool FontSize_FontKnown(TZebraFontType font);
TESSMET_API int FontSize_CalcTextLength(const char* text, TZebraFontType font, int size);
TESSMET_API void FontSize_DumpInfo(const char* path);
TESSMET_API void FontSize_CheckData(const char* path);
}
