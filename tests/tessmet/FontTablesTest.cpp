// The built tables, text widths and the plausibility report on tables of our own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tessmet/FontTables.h"

using tessmet::TFontSize;
using tessmet::TFontTables;

namespace {

// Checks the complete font set, the text widths measured from it, the plausibility report and the
// attach count that controls the shared set. Tests of real widths read one set built on first use,
// while tests that need exact numbers build small tables with chosen rows. Report tests catch the
// printed text in memory and compare it byte by byte. The attach tests need a count of 0 at their
// start and bring it back to 0 at their end.
std::string Capture(const std::function<void(std::FILE*)>& write)
{
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    write(out);
    // The buffer and its length are only valid once the stream is flushed or closed, so closing
    // must come before the copy. The buffer then belongs to the caller, hence the free.
    std::fclose(out);
    std::string text(buf, len);
    std::free(buf);
    return text;
}

const TFontTables& Built()
{
    // Built on the first call and kept until the program ends, so the many tests do not each build
    // it. It is separate from the set behind Attach, and the attach count stays 0.
    static const std::unique_ptr<TFontTables> tables = tessmet::BuildAllFonts();
    return *tables;
}

TEST(FontTables, ElevenFontsInBuildOrder)
{
    struct Expected {
        int id;
        const char* name;
    };
    const Expected expected[] = {{0, "Null-Font"}, {9, "TRI_N"},   {10, "TRI_I"}, {11, "TRI_B"},
                                 {12, "TRI_J"},    {13, "UNI_N"},  {14, "UNI_I"}, {15, "UNI_B"},
                                 {16, "UNI_J"},    {17, "CYRI_UN"}, {18, "CYRI_CGT"}};
    const auto& fonts = Built().Fonts();
    // ASSERT, because the loop indexes the expected list with the position in the font list.
    ASSERT_EQ(fonts.size(), std::size(expected));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(static_cast<int>(fonts[i]->Id()), expected[i].id);
        EXPECT_EQ(fonts[i]->Name(), expected[i].name);
        // Compares pointers: the lookup must return the very object in the list, not an equal one.
        EXPECT_EQ(Built().Find(fonts[i]->Id()), fonts[i]);
    }
    for (int id : {1, 2, 8, 19, 20, 255})
        EXPECT_EQ(Built().Find(static_cast<TZebraFontType>(id)), nullptr) << id;
}

TEST(FontTables, EveryCodeWithAWidthHasOneAtEverySize)
{
    for (const TFontSize* font : Built().Fonts()) {
        SCOPED_TRACE(font->Name());
        int codesWithWidths = 0;
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(font->Width(0, code), 0);
            // Size 100 decides whether a code has a width, and every other size from 1 up must
            // agree. A code with a width at some sizes only fails here.
            const bool any = font->Width(100, code) != 0;
            codesWithWidths += any;
            for (int size = 1; size < 256; ++size)
                ASSERT_EQ(font->Width(size, code) != 0, any) << "code " << code << " size " << size;
        }
        // 224 codes from 32 minus the four gaps, or minus the 51 Cyrillic gaps.
        EXPECT_EQ(codesWithWidths, font->Id() <= 16 ? 220 : 173);
    }
}

TEST(FontTables, KnownWidthsOfFontZeroInTenths)
{
    const TFontSize* font = Built().Find(zfFont0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Width(100, ' '), 300);
    EXPECT_EQ(font->Width(100, '0'), 480);
    EXPECT_EQ(font->Width(100, 'A'), 560);
    EXPECT_EQ(font->Width(100, 'W'), 810);
    EXPECT_EQ(font->Width(100, 'i'), 260);
    // The smallest sizes share one width: W has 8 dots from size 1 to 10, instead of shrinking in
    // proportion.
    for (int size = 1; size <= 10; ++size) {
        EXPECT_EQ(font->Width(size, ' '), 30);
        EXPECT_EQ(font->Width(size, 'W'), 80);
    }
}

TEST(FontTables, FirstFontOfAnIdWins)
{
    TFontTables tables;
    auto* first = new TFontSize(zfUnivers, "first");
    auto* second = new TFontSize(zfUnivers, "second");
    tables.Add(first);
    // A second font with the same id is neither refused nor put in place of the first: both stay
    // in the list, and only the lookup prefers the earlier one.
    tables.Add(second);
    EXPECT_EQ(tables.Find(zfUnivers), first);
    EXPECT_EQ(tables.Fonts().size(), 2u);
}

// A font whose 'a' is 4.5 dots at size 11 and 'b' is 3 dots at every size.
std::unique_ptr<TFontTables> HalfDotTables()
{
    // Only sizes 10 and 12 are stored, so size 11 comes from FillGaps: 'a' lies halfway between 40
    // and 50 tenths, at 45. The row is reused for size 12 with only 'a' changed, which keeps 'b'
    // at 30 in between.
    auto tables = std::make_unique<TFontTables>();
    auto* font = new TFontSize(zfTriumvirate, "half");
    std::vector<std::int16_t> row(256, 0);
    row['a'] = 4;
    row['b'] = 3;
    font->CopyStoredRow(10, row);
    row['a'] = 5;
    font->CopyStoredRow(12, row);
    font->FillGaps();
    tables->Add(font);
    return tables;
}

TEST(CalcTextLength, SumsTenthsBeforeDividing)
{
    auto tables = HalfDotTables();
    const TFontTables* t = tables.get();
    // The expected dots below rest on this half dot, so the test stops here if it is missing.
    ASSERT_EQ(t->Find(zfTriumvirate)->Width(11, 'a'), 45);
    struct Case {
        const char* text;
        int size, dots;
    };
    // The tenths are summed first and cut to whole dots once: "aa" is 90 tenths, so 9 dots, where
    // cutting each letter would give 8. Sizes of 0 or less and codes without a width add nothing.
    // Above 255 the sum is scaled before the cut: 638 * 256 / 255 is 640.5 tenths, so 64 dots.
    const Case cases[] = {
        {"a", 11, 4},    {"aa", 11, 9},    {"aaa", 11, 13},    {"ab", 11, 7},
        {"", 11, 0},     {"a", 0, 0},      {"a", -5, 0},       {"\x01\x7f", 11, 0},
        // 'b' grows from 30 tenths at 12 in proportion: 638 at 255
        {"b", 255, 63},  {"b", 256, 64},   {"bb", 510, 255},   {"bb", 255, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessmet::CalcTextLength(t, c.text, zfTriumvirate, c.size), c.dots)
            << '"' << c.text << "\" at " << c.size;
    EXPECT_EQ(tessmet::CalcTextLength(t, "a", zfFont0, 11), 0);
    // Missing tables, like an unknown font above, measure as 0 instead of failing, so a caller can
    // pass on a null pointer.
    EXPECT_EQ(tessmet::CalcTextLength(nullptr, "a", zfTriumvirate, 11), 0);
}

TEST(CalcTextLength, AboveSizeTwoFiftyFiveScalesTheRowOfTwoFiftyFive)
{
    const TFontTables& t = Built();
    const std::string text = "Etikett 0815 \xC4\xD6\xDC\xE4\xF6\xFC\xDF WMW iiii";
    for (const TFontSize* font : t.Fonts()) {
        SCOPED_TRACE(font->Name());
        long total255 = 0;
        // Unsigned, because plain char may be signed and \xC4 would then be the code -60.
        for (unsigned char ch : text)
            total255 += font->Width(255, ch);
        const int at255 = tessmet::CalcTextLength(&t, text.c_str(), font->Id(), 255);
        EXPECT_EQ(at255, total255 / 10);
        // The whole sum is scaled, cut to tenths and then divided, in that order. Scaling the
        // finished dots instead would lose the remainder: 1276 tenths doubled give 255 dots, but
        // 127 dots doubled only 254.
        EXPECT_EQ(tessmet::CalcTextLength(&t, text.c_str(), font->Id(), 256),
                  static_cast<long>(256.0 / 255.0 * total255) / 10);
        EXPECT_EQ(tessmet::CalcTextLength(&t, text.c_str(), font->Id(), 510), 2 * total255 / 10);
        EXPECT_EQ(tessmet::CalcTextLength(&t, text.c_str(), font->Id(), 1000),
                  static_cast<long>(1000.0 / 255.0 * total255) / 10);
    }
}

TEST(CalcTextLength, EveryByteIndexesTheRow)
{
    const TFontTables& t = Built();
    std::string all;
    // Starts at 1 because the text is passed as a C string, which a zero byte would end.
    for (int code = 1; code < 256; ++code)
        all.push_back(static_cast<char>(code));
    for (const TFontSize* font : t.Fonts()) {
        for (int size : {1, 10, 37, 100, 101, 102, 199, 200, 254, 255}) {
            long tenths = 0;
            for (int code = 1; code < 256; ++code)
                tenths += font->Width(size, code);
            EXPECT_EQ(tessmet::CalcTextLength(&t, all.c_str(), font->Id(), size), tenths / 10)
                << font->Name() << " at " << size;
        }
    }
}

TEST(CalcTextLength, CyrillicTextInTheCyrillicFonts)
{
    const TFontTables& t = Built();
    const char* privet = "\xCF\xF0\xE8\xE2\xE5\xF2"; // cp1251
    for (TZebraFontType id : {static_cast<TZebraFontType>(17), static_cast<TZebraFontType>(18)}) {
        const int w = tessmet::CalcTextLength(&t, privet, id, 100);
        // A rough range, more than 30 and less than 80 dots a letter on average, instead of exact
        // widths. It fails if the bytes are not found as letters in the row and measure nothing.
        EXPECT_GT(w, 6 * 30) << int(id);
        EXPECT_LT(w, 6 * 80) << int(id);
    }
    // Gaps of the Cyrillic code page have no width.
    EXPECT_EQ(tessmet::CalcTextLength(&t, "\x80\x98", static_cast<TZebraFontType>(17), 100), 0);
}

// A table with proportional widths for 'A'..'E' at every size 1..255 (not gap-filled,
// so that the report sees exactly what the test stores); tweak() changes single widths.
std::unique_ptr<TFontTables> CheckTables(TZebraFontType id, const std::function<void(int, std::vector<std::int16_t>&)>& tweak)
{
    auto tables = std::make_unique<TFontTables>();
    auto* font = new TFontSize(id, "CHECK");
    for (int size = 1; size < 256; ++size) {
        std::vector<std::int16_t> row(256, 0);
        // Half the size in whole dots, so the width grows by one dot at every second size: 30 at
        // 60 and 61, 31 at 62.
        for (int code = 'A'; code <= 'E'; ++code)
            row[code] = static_cast<std::int16_t>(size / 2);
        // Runs after the default widths are set, so a test can override them or add codes outside
        // 'A' to 'E'.
        tweak(size, row);
        font->CopyStoredRow(size, row);
    }
    tables->Add(font);
    return tables;
}

std::string CheckReport(const TFontTables& tables)
{
    return Capture([&](std::FILE* out) { tessmet::CheckData(&tables, out); });
}

TEST(CheckData, CleanFont)
{
    // Nothing is changed, so this fixes the frame of the report: heading, verdict and closing line
    // appear even without a fault.
    auto tables = CheckTables(zfUnivers, [](int, std::vector<std::int16_t>&) {});
    EXPECT_EQ(CheckReport(*tables), "Font-Typ: 13 CHECK\n"
                                    "Keine Fehler gefunden\n"
                                    "-----------------------------\n");
}

TEST(CheckData, CodesAfterACodeWithoutWidthsAreChecked)
{
    // 'C' has no width at all; 'E' beyond it shrinks from size 60 to 61, and a Cyrillic
    // letter beyond the empty codes 128..190 jumps from 120 to 121.
    auto tables = CheckTables(static_cast<TZebraFontType>(17), [](int size, std::vector<std::int16_t>& row) {
        // One wrong row gives two messages, as each size is compared with the next: 'E' falls from
        // 300 to 290 tenths at 60 and then climbs from 290 to 310 at 61. Code 192 goes from 60 to
        // 65 dots and stays on the higher course, so it is reported once.
        row['C'] = 0;
        if (size == 61)
            row['E'] = 29;
        row[0xC0] = static_cast<std::int16_t>(size <= 120 ? size / 2 : size / 2 + 5);
    });
    // The literals are split after \xE4 because the c that follows is a hex digit and would be
    // taken into the escape. The closing message names the lowest size with a fault, here 60.
    EXPECT_EQ(CheckReport(*tables),
              "Font-Typ: 17 CHECK\n"
              "Fehler bei Zeichen 69 Gr\xF6sse 60: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 300 Next 290\n"
              "Fehler bei Zeichen 69 Gr\xF6sse 61: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 290 Next 310\n"
              "Fehler bei Zeichen 192 Gr\xF6sse 120: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 600 Next 650\n"
              "!!! Fehler ab Gr\xF6sse 60 entdeckt\n"
              "-----------------------------\n");
}

TEST(CheckData, PartlyDefinedCodeIsAnError)
{
    // 'B' has no width at size 200; 'D' none at 50 and 100.
    auto tables = CheckTables(zfTriumvirate, [](int size, std::vector<std::int16_t>& row) {
        // The message names all three probe sizes whichever of them is empty, and comes once for
        // each code, even for 'D' with two missing. The drop to 0 and back is not reported as a
        // jump as well.
        if (size == 200)
            row['B'] = 0;
        if (size == 50 || size == 100)
            row['D'] = 0;
    });
    EXPECT_EQ(CheckReport(*tables), "Font-Typ: 9 CHECK\n"
                                    "Fehler bei Zeichen 66: Gr\xF6sse 50/100/200 nicht definiert\n"
                                    "Fehler bei Zeichen 68: Gr\xF6sse 50/100/200 nicht definiert\n"
                                    "!!! Fehler ab Gr\xF6sse 50 entdeckt\n"
                                    "-----------------------------\n");
    // With only size 200 missing the closing message says 200, so that number comes from the size
    // that failed and not from the first probe.
    auto onlyAt200 = CheckTables(zfTriumvirate, [](int size, std::vector<std::int16_t>& row) {
        if (size == 200)
            row['B'] = 0;
    });
    EXPECT_NE(CheckReport(*onlyAt200).find("!!! Fehler ab Gr\xF6sse 200 entdeckt\n"), std::string::npos);
}

TEST(CheckData, MultiplierDifferenceAndAllowanceAbove199)
{
    // 'A' doubles from size 200 on: a multiplier fault and one jump at 199; 'B' grows by
    // 3 dots a size from 200 (within the allowance) and by 4 from 250.
    auto tables = CheckTables(zfFont0, [](int size, std::vector<std::int16_t>& row) {
        // The multiplier is tenths divided by size: 500 / 100 is 5, but 2000 / 200 is 10. From 200
        // on 'A' grows by one dot a size, so only the step from 990 to 2000 is reported as a jump.
        if (size >= 200)
            row['A'] = static_cast<std::int16_t>(size);
        // Size 250 has 250 dots and 251 has 253 + 1 = 254, so the first step of 4 dots is the one
        // from 250 to 251. The steps of 3 before it stay silent, which places the limit between
        // the two.
        if (size >= 200)
            row['B'] = static_cast<std::int16_t>(100 + 3 * (size - 200) + (size > 250 ? size - 250 : 0));
    });
    EXPECT_EQ(CheckReport(*tables),
              "Font-Typ: 0 CHECK\n"
              "Allg. Fehler bei Zeichen 65: Multiplikatorunterschied zu gross. Mult50= 5.000 Mult100= 5.000 Mult200=10.000\n"
              "Fehler bei Zeichen 65 Gr\xF6sse 199: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 990 Next 2000\n"
              "Fehler bei Zeichen 66 Gr\xF6sse 250: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 2500 Next 2540\n"
              "Fehler bei Zeichen 66 Gr\xF6sse 251: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 2540 Next 2580\n"
              "Fehler bei Zeichen 66 Gr\xF6sse 252: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 2580 Next 2620\n"
              "Fehler bei Zeichen 66 Gr\xF6sse 253: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 2620 Next 2660\n"
              "Fehler bei Zeichen 66 Gr\xF6sse 254: Wertunterschied zu n\xE4" "chster Gr\xF6sse zu gross: Act 2660 Next 2700\n"
              "!!! Fehler ab Gr\xF6sse 199 entdeckt\n"
              "-----------------------------\n");
}

TEST(CheckData, NoTablesNoText)
{
    // Without tables not even a heading is written.
    EXPECT_EQ(Capture([](std::FILE* out) { tessmet::CheckData(nullptr, out); }), "");
    EXPECT_EQ(Capture([](std::FILE* out) { tessmet::DumpInfo(nullptr, out); }), "");
}

TEST(AttachCount, FirstAttachBuildsLastDetachFrees)
{
    // Needs every earlier user to have detached; a count left over would make the checks for null
    // below fail for a reason outside this test.
    ASSERT_EQ(tessmet::AttachCount(), 0);
    EXPECT_EQ(tessmet::Tables(), nullptr);
    EXPECT_EQ(tessmet::CalcTextLength(tessmet::Tables(), "W", zfFont0, 100), 0);
    tessmet::Attach();
    const TFontTables* built = tessmet::Tables();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Fonts().size(), 11u);
    EXPECT_EQ(tessmet::CalcTextLength(built, "W", zfFont0, 100), 81);
    tessmet::Attach();
    EXPECT_EQ(tessmet::AttachCount(), 2);
    // The same pointer shows that the second Attach only counts and does not build again. Pointers
    // taken earlier stay usable until the last Detach.
    EXPECT_EQ(tessmet::Tables(), built);
    tessmet::Detach();
    EXPECT_EQ(tessmet::Tables(), built);
    tessmet::Detach();
    EXPECT_EQ(tessmet::AttachCount(), 0);
    EXPECT_EQ(tessmet::Tables(), nullptr);
}

// The tables are built at the first measurement, which any thread may make: threads that
// ask at once all get the one set, built once.
TEST(AttachCount, ThreadsMeasuringFirstShareOneBuild)
{
    ASSERT_EQ(tessmet::AttachCount(), 0);
    // Must come before the threads start, since Tables gives null while nothing is attached.
    tessmet::Attach();
    // Each thread writes only its own slot and the vector is not resized while they run, so the
    // slots need no lock.
    std::vector<const TFontTables*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value: the loop variable moves on while the threads run, and a
    // reference would make them write to wrong slots.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = tessmet::Tables(); });
    // All threads are joined before the slots are read; reading earlier would be a data race.
    for (std::thread& thread : threads)
        thread.join();
    const TFontTables* built = tessmet::Tables();
    ASSERT_NE(built, nullptr);
    for (const TFontTables* tables : seen)
        EXPECT_EQ(tables, built);
    EXPECT_EQ(tessmet::CalcTextLength(built, "W", zfFont0, 100), 81);
    // Brings the count back to 0, which the other attach test expects at its start whichever of
    // the two runs first.
    tessmet::Detach();
    EXPECT_EQ(tessmet::Tables(), nullptr);
}

} // namespace
