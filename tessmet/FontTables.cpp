/*
 * Measures texts in printer dots from per-font width tables and writes two reports about those
 * tables. One set of fonts is shared by all callers: Tables builds it under a lock when it is
 * first asked for while the attach count is above 0, and the Detach that brings the count to 0 or
 * below deletes it, so a pointer from Tables must not be used after that. BuildAllFonts turns each
 * stored font into a gapless table and hands it to TFontTables, which owns it. Measuring and
 * reporting only read the set they are given.
 */
#include "tessmet/FontTables.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

namespace tessmet {

namespace {

// Trivially destructible, so it is valid whenever the library's load and unload
// hooks run, whatever the order of the other static objects. The tables are built at
// the first measurement, not at load: a program start that measures nothing does not
// wait for them. Any thread may measure first, hence the lock around the build.
std::atomic<TFontTables*> g_tables{nullptr};
std::mutex g_buildLock;
int g_attachCount = 0;

// This order is also the order of the fonts in both reports.
const TStoredFont* const kBuildOrder[] = {
    &kStoredNullFont, &kStoredTriN, &kStoredTriI, &kStoredTriB, &kStoredTriJ, &kStoredUniN,
    &kStoredUniI,     &kStoredUniB, &kStoredUniJ, &kStoredCyriUn, &kStoredCyriCgt,
};

// "%6.3f" independent of the process locale.
std::string Fixed3(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    std::string text(buf, res.ptr);
    // Pads to six characters: 0.98 is printed as 0.980, five characters, and gets one blank in
    // front.
    if (text.size() < 6)
        text.insert(0, 6 - text.size(), ' ');
    return text;
}

} // namespace

TFontTables::TFontTables() = default;

TFontTables::~TFontTables()
{
    for (auto it = m_fonts.rbegin(); it != m_fonts.rend(); ++it)
        delete *it;
}

// A later font with an id already taken still goes into m_fonts, so it is reported and freed, but
// Find does not return it.
void TFontTables::Add(TFontSize* font)
{
    m_fonts.push_back(font);
    auto& slot = m_byId[static_cast<std::uint8_t>(font->Id())];
    if (!slot)
        slot = font;
}

TFontSize* BuildFont(const TStoredFont& stored)
{
    auto* font = new TFontSize(static_cast<TZebraFontType>(stored.id), stored.name);
    for (std::size_t i = 0; i < stored.rowCount; ++i)
        font->CopyStoredRow(stored.sizes[i], stored.rows[i], kFirstStoredCode);
    // Must follow the last stored row: the gaps are computed from the nearest stored sizes, and
    // once filled they can't be told from stored widths.
    font->FillGaps();
    return font;
}

std::unique_ptr<TFontTables> BuildAllFonts()
{
    auto tables = std::make_unique<TFontTables>();
    for (const TStoredFont* stored : kBuildOrder)
        tables->Add(BuildFont(*stored));
    return tables;
}

void Attach() { ++g_attachCount; }

void Detach()
{
    --g_attachCount;
    if (g_attachCount <= 0) {
        std::lock_guard<std::mutex> lock(g_buildLock);
        // Leaves null behind, so a later attach can build a new set. If nothing was ever measured,
        // this deletes null, which does nothing.
        delete g_tables.exchange(nullptr);
    }
}

int AttachCount() { return g_attachCount; }

const TFontTables* Tables()
{
    // The usual path takes no lock. The acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished tables.
    if (const TFontTables* tables = g_tables.load(std::memory_order_acquire))
        return tables;
    std::lock_guard<std::mutex> lock(g_buildLock);
    if (g_attachCount <= 0)
        return nullptr;
    // Checked again under the lock, because another thread may have built the tables while this
    // one waited; without it a second set would replace the first and leak it.
    if (!g_tables.load(std::memory_order_relaxed))
        g_tables.store(BuildAllFonts().release(), std::memory_order_release);
    return g_tables.load(std::memory_order_relaxed);
}

int CalcTextLength(const TFontTables* tables, const char* text, TZebraFontType font, int size)
{
    if (size <= 0 || !tables || !text)
        return 0;
    const TFontSize* fontSize = tables->Find(font);
    if (!fontSize)
        return 0;
    // The table ends at size 255; larger sizes take that row and are scaled up below.
    const std::int16_t* row = fontSize->Row(std::min(size, TFontSize::kSizeCount - 1));
    std::int64_t sum = 0;
    // Read as unsigned, since codes from 0x80 up would be negative indexes where char is signed.
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        sum += row[*p];
    // At size 510 a sum of 1239 tenths doubles to 2478, which the division below cuts to 247 dots.
    if (size > TFontSize::kSizeCount - 1)
        sum = static_cast<std::int64_t>(std::trunc(size / 255.0 * static_cast<double>(sum)));
    return static_cast<int>(std::min<std::int64_t>(sum / 10, INT_MAX));
}

void DumpInfo(const TFontTables* tables, std::FILE* out)
{
    if (!tables)
        return;
    for (const TFontSize* font : tables->Fonts()) {
        std::fprintf(out, "Font-Typ: %d %s\n", static_cast<int>(font->Id()), font->Name().c_str());
        for (int size = 0; size < TFontSize::kSizeCount; ++size) {
            std::fprintf(out, "Gr\xF6sse: %d\n", size);
            for (int line = 0; line < 16; ++line) {
                const int first = line * 16;
                const int last = first + 15;
                for (int i = 0; i < 16; ++i)
                    std::fprintf(out, "%5d%s", font->Width(size, first + i), i < 15 ? ", " : "  ");
                // The first two lines cover the control codes 0..31, which would garble the report
                // if printed as characters.
                if (line < 2)
                    std::fprintf(out, " // %03d-%03d\n", first, last);
                else
                    std::fprintf(out, " // %03d-%03d %c-%c\n", first, last, first, last);
            }
            std::fprintf(out, "\n");
        }
    }
}

void CheckData(const TFontTables* tables, std::FILE* out)
{
    if (!tables)
        return;
    for (const TFontSize* font : tables->Fonts()) {
        std::fprintf(out, "Font-Typ: %d %s\n", static_cast<int>(font->Id()), font->Name().c_str());
        // Larger than any real size, so std::min replaces it with the first size recorded.
        int firstFaultySize = 1000;
        for (int c = 32; c < TFontSize::kCodeCount; ++c) {
            const int a = font->Width(50, c);
            const int b = font->Width(100, c);
            const int d = font->Width(200, c);
            // A code without any width (a gap of the code page) has nothing to check;
            // the codes after it still do.
            if (a < 1 && b < 1 && d < 1)
                continue;
            // Width per unit of size, in tenths of a dot, which makes the three sizes comparable:
            // widths 250, 500 and 1000 all give 5.0. Below, each pair may differ by a ratio of
            // 0.85 to 1.15.
            const double m50 = a * 0.02;
            const double m100 = b * 0.01;
            const double m200 = d * 0.005;
            if (m50 < 0.01 || m100 < 0.01 || m200 < 0.01) {
                std::fprintf(out, "Fehler bei Zeichen %d: Gr\xF6sse 50/100/200 nicht definiert\n", c);
                firstFaultySize = std::min(firstFaultySize, m50 < 0.01 ? 50 : m100 < 0.01 ? 100 : 200);
                continue;
            }
            auto outside = [](double ratio) { return ratio < 0.85 || ratio > 1.15; };
            if (outside(m50 / m100) || outside(m200 / m100) || outside(m200 / m50)) {
                std::fprintf(out,
                             "Allg. Fehler bei Zeichen %d: Multiplikatorunterschied zu gross. "
                             "Mult50=%s Mult100=%s Mult200=%s\n",
                             c, Fixed3(m50).c_str(), Fixed3(m100).c_str(), Fixed3(m200).c_str());
            }
            // A width may not shrink from one size to the next, nor grow by more than one dot up
            // to size 199 or three dots from 200 on. At size 100, 120 followed by 130 passes and
            // 120 followed by 131 is reported. The loop ends at 254 because it reads size s + 1.
            for (int s = 1; s <= 254; ++s) {
                const int x = font->Width(s, c);
                const int y = font->Width(s + 1, c);
                const int allowance = s <= 199 ? 10 : 30;
                if ((x > 0 || y > 0) && (y < x || y > x + allowance)) {
                    // The literal is split after \xE4 because the following c is a hex digit and
                    // would be read as part of the escape.
                    std::fprintf(out,
                                 "Fehler bei Zeichen %d Gr\xF6sse %d: Wertunterschied zu n\xE4" "chster "
                                 "Gr\xF6sse zu gross: Act %d Next %d\n",
                                 c, s, x, y);
                    firstFaultySize = std::min(firstFaultySize, s);
                }
            }
        }
        if (firstFaultySize == 1000)
            std::fprintf(out, "Keine Fehler gefunden\n");
        else
            std::fprintf(out, "!!! Fehler ab Gr\xF6sse %d entdeckt\n", firstFaultySize);
        std::fprintf(out, "-----------------------------\n");
    }
}

} // namespace tessmet
