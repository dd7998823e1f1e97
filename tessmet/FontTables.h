#pragma once
// The width tables of all printer fonts and what the exported functions do with them.
// Internal to libtessmet; the tests use it directly.

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "tessmet/FontSize.h"
#include "tessmet/StoredWidths.h"

namespace tessmet {

// Owns its fonts, keeps them in the order added; a lookup by id finds the first one.
class TFontTables {
public:
    TFontTables();
    ~TFontTables();
    TFontTables(const TFontTables&) = delete;
    TFontTables& operator=(const TFontTables&) = delete;

    // Takes ownership.
    void Add(TFontSize* font);
    const TFontSize* Find(TZebraFontType id) const { return m_byId[static_cast<std::uint8_t>(id)]; }
    const std::vector<TFontSize*>& Fonts() const { return m_fonts; }

private:
    std::vector<TFontSize*> m_fonts;
    std::array<TFontSize*, 256> m_byId{};
};

// Creates a font from its stored rows and fills its gaps.
TFontSize* BuildFont(const TStoredFont& stored);
// The eleven printer fonts in the order the tables are built.
std::unique_ptr<TFontTables> BuildAllFonts();

// Load and unload of the library count as attach and detach: the first use of the
// tables while attached builds them, the detach that leaves the count at 0 or below
// frees them.
void Attach();
void Detach();
int AttachCount();
// The tables while the library is attached (built at the first call), else null.
const TFontTables* Tables();

int CalcTextLength(const TFontTables* tables, const char* text, TZebraFontType font, int size);
void DumpInfo(const TFontTables* tables, std::FILE* out);
void CheckData(const TFontTables* tables, std::FILE* out);

} // namespace tessmet
