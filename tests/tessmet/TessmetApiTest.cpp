// The exported interface of libtessmet.so as the program sees it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "tessmet/FontTables.h"
#include "tessmet/Tessmet.h"

using tessmet::TFontSize;

namespace {

// Calls the exported FontSize functions and compares their answers with fixed values and with
// reference tables built in the test program. The tables are built once, on the first call, and
// stay owned by the static pointer, so references to them hold across tests. The report tests let
// the library write a text file, read it back as lines and step through it with a running index.
// The last test looks at the library file itself and compares its symbol list with the expected
// names.
const tessmet::TFontTables& Reference()
{
    static const std::unique_ptr<tessmet::TFontTables> tables = tessmet::BuildAllFonts();
    return *tables;
}

std::string TempPath(const char* name) { return (tvtest::TestHome() + "/" + name).toStdString(); }

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as written. A file that can't be opened gives an empty string,
    // which the line checks of the callers then report.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text closed by a line end becomes a line: "a\n\nb\n" gives "a", "" and "b", while
    // "a\nb" gives just "a" and fails the check below.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "text ends without a line end";
    return lines;
}

TEST(TessmetApi, VersionAndDate)
{
    EXPECT_EQ(FontSize_GetVersion(), "1.2");
    EXPECT_EQ(FontSize_GetVersionDate(), "15.05.2008");
}

TEST(TessmetApi, KnownFonts)
{
    for (int id = 0; id < 256; ++id) {
        const bool known = id == 0 || (id >= 9 && id <= 18);
        EXPECT_EQ(FontSize_FontKnown(static_cast<TZebraFontType>(id)), known) << id;
        if (!known) {
            EXPECT_EQ(FontSize_CalcTextLength("Text", static_cast<TZebraFontType>(id), 100), 0) << id;
        }
    }
}

TEST(TessmetApi, KnownWidthsOfFontZero)
{
    struct Case {
        const char* text;
        int size, dots;
    };
    // Sizes 1 to 10 give the same lengths. At size 100 the mixed text is the plain sum 30 + 48 +
    // 56 + 81 + 26 = 241. Empty text and sizes of 0 or less give 0.
    const Case cases[] = {
        {" ", 1, 3},  {"0", 1, 5},  {"A", 1, 6},  {"W", 1, 8},  {"i", 1, 3},
        {" ", 10, 3}, {"0", 7, 5},  {"A", 4, 6},  {"W", 2, 8},  {"i", 9, 3},
        {" ", 100, 30}, {"0", 100, 48}, {"A", 100, 56}, {"W", 100, 81}, {"i", 100, 26},
        {" 0AWi", 100, 241}, {"WW", 200, 324},
        {"", 100, 0}, {"W", 0, 0}, {"W", -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSize_CalcTextLength(c.text, zfFont0, c.size), c.dots) << '"' << c.text << "\" at " << c.size;
}

TEST(TessmetApi, LibraryTablesEqualTheGeneratedData)
{
    std::string all;
    // Code 0 is left out because it would end the C string.
    for (int code = 1; code < 256; ++code)
        all.push_back(static_cast<char>(code));
    const std::string sample = "Versand 12,50 EUR \x80 \xE4\xF6\xFC \xCF\xF0\xE8\xE2\xE5\xF2";
    for (const TFontSize* font : Reference().Fonts()) {
        // The sizes sit around the places where the stored steps change (99 to 103, 199 to 201),
        // between stored sizes (223), and on both sides of 255, where scaling begins.
        for (int size : {1, 9, 10, 11, 50, 99, 100, 101, 102, 103, 150, 199, 200, 201, 223, 245, 250, 255, 256, 300, 510, 2000}) {
            for (const std::string& text : {all, sample, std::string("\xFF")}) {
                ASSERT_EQ(FontSize_CalcTextLength(text.c_str(), font->Id(), size),
                          tessmet::CalcTextLength(&Reference(), text.c_str(), font->Id(), size))
                    << font->Name() << " at " << size;
            }
        }
    }
}

TEST(TessmetApi, ScalingAboveTwoFiftyFive)
{
    const char* text = "Artikel 4711";
    const TFontSize* font = Reference().Find(zfTriumvirateBold);
    int total255 = 0;
    for (const char* p = text; *p; ++p)
        total255 += font->Width(255, static_cast<unsigned char>(*p));
    // Table widths are tenths of a dot, and the division comes after summing, so fractions of
    // single characters are not lost.
    EXPECT_EQ(FontSize_CalcTextLength(text, zfTriumvirateBold, 255), total255 / 10);
    // Above 255 the sum for size 255 is scaled, cut to a whole number and then divided. A sum of
    // 1234 gives 1238 at size 256, so 123 dots.
    EXPECT_EQ(FontSize_CalcTextLength(text, zfTriumvirateBold, 256), static_cast<int>(256.0 / 255.0 * total255) / 10);
    // Doubling comes before the division: a sum of 1235 gives 247, not 2 * 123 = 246.
    EXPECT_EQ(FontSize_CalcTextLength(text, zfTriumvirateBold, 510), 2 * total255 / 10);
}

TEST(TessmetApi, DumpInfoFormat)
{
    const std::string path = TempPath("dump.txt");
    FontSize_DumpInfo(path.c_str());
    const std::vector<std::string> lines = Lines(ReadAll(path));
    const auto& fonts = Reference().Fonts();
    // Each font has one title line, then 18 lines per size: a heading, 16 value lines and a blank
    // one.
    ASSERT_EQ(lines.size(), fonts.size() * (1 + 256 * 18));

    // Group 1 holds the sixteen values, groups 2 and 3 the code range, and 4 and 5 the optional
    // first and last character.
    const std::regex valueLine(R"(((?: {0,4}-?\d{1,5}, ){15} {0,4}-?\d{1,5})   // (\d{3})-(\d{3})(?: (.)-(.))?)");
    std::size_t n = 0;
    for (const TFontSize* font : fonts) {
        EXPECT_EQ(lines[n++], "Font-Typ: " + std::to_string(font->Id()) + " " + font->Name());
        for (int size = 0; size < 256; ++size) {
            ASSERT_EQ(lines[n++], "Gr\xF6sse: " + std::to_string(size));
            for (int line = 0; line < 16; ++line) {
                const std::string& text = lines[n++];
                std::smatch m;
                ASSERT_TRUE(std::regex_match(text, m, valueLine)) << font->Name() << " " << size << ": " << text;
                EXPECT_EQ(std::stoi(m[2]), line * 16);
                EXPECT_EQ(std::stoi(m[3]), line * 16 + 15);
                // The first two lines cover the control codes 0 to 31 and show no characters.
                EXPECT_EQ(m[4].matched, line >= 2);
                if (line >= 2) {
                    EXPECT_EQ(m[4].str(), std::string(1, static_cast<char>(line * 16)));
                    EXPECT_EQ(m[5].str(), std::string(1, static_cast<char>(line * 16 + 15)));
                }
                // Every value is 5 wide and is the table's value.
                const std::string values = m[1];
                // Five digits' width plus the comma and space make 7, so value i starts at i * 7.
                for (int i = 0; i < 16; ++i)
                    ASSERT_EQ(std::stoi(values.substr(i * 7, 5)), font->Width(size, line * 16 + i));
            }
            ASSERT_EQ(lines[n++], "");
        }
    }
    // One line as it stands: font 0 at size 100, codes 32..47 starting with the space.
    EXPECT_EQ(lines[1 + 100 * 18 + 1 + 2].substr(0, 7), "  300, ");
    // The index skips the title, 100 size blocks, the heading and two value lines. The last value
    // ends at 7 * 15 + 5 = 110, and the first of the two spaces after 047 is the separator, the
    // second is character 32.
    EXPECT_EQ(lines[1 + 100 * 18 + 1 + 2].substr(7 * 15 + 5), "   // 032-047  -/");
}

TEST(TessmetApi, CheckDataOnTheShippedTables)
{
    const std::string path = TempPath("check.txt");
    FontSize_CheckData(path.c_str());
    const std::vector<std::string> lines = Lines(ReadAll(path));
    // One block per font. The stand-in face of font 0 has a per-mille sign wider than
    // the size, so its width steps by 2 dots now and then; nothing else is flagged.
    std::size_t n = 0;
    for (const TFontSize* font : Reference().Fonts()) {
        SCOPED_TRACE(font->Name());
        ASSERT_LT(n, lines.size());
        EXPECT_EQ(lines[n++], "Font-Typ: " + std::to_string(font->Id()) + " " + font->Name());
        if (font->Id() == zfFont0) {
            int faults = 0;
            // Takes in however many fault lines follow, leaving n on the summary line.
            for (; n < lines.size() && lines[n].starts_with("Fehler bei Zeichen "); ++n, ++faults)
                EXPECT_TRUE(lines[n].starts_with("Fehler bei Zeichen 137 Gr\xF6sse ")) << lines[n];
            EXPECT_GT(faults, 0);
            ASSERT_LT(n, lines.size());
            EXPECT_TRUE(std::regex_match(lines[n++], std::regex("!!! Fehler ab Gr\xF6sse \\d+ entdeckt")));
        } else {
            ASSERT_LT(n, lines.size());
            EXPECT_EQ(lines[n++], "Keine Fehler gefunden");
        }
        ASSERT_LT(n, lines.size());
        EXPECT_EQ(lines[n++], "-----------------------------");
    }
    // Lines left over after the last block would fail here.
    EXPECT_EQ(n, lines.size());
}

TEST(TessmetApi, ReportsToAPathThatCannotBeCreated)
{
    // The folder does not exist, and the calls must return without creating it; a null path must
    // be survived too.
    const std::string path = TempPath("missing-folder/report.txt");
    FontSize_DumpInfo(path.c_str());
    FontSize_CheckData(path.c_str());
    FontSize_DumpInfo(nullptr);
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(TessmetApi, ExportsExactlyTheSixFunctions)
{
    // With -D nm lists the dynamic symbols, and --defined-only drops those the library merely
    // imports.
    const std::string command = std::string(TESSMET_NM) + " -D --defined-only " + TESSMET_LIBRARY;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> names;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), pipe.get())) {
        std::istringstream line(buf.data());
        std::string address, type, name;
        line >> address >> type >> name;
        names.insert(type + " " + name);
    }
    // Releasing the pipe first keeps the deleter from closing it a second time, and makes the exit
    // status of nm available.
    EXPECT_EQ(pclose(pipe.release()), 0);
    const std::set<std::string> expected = {
        "T FontSize_CalcTextLength", "T FontSize_CheckData", "T FontSize_DumpInfo",
        "T FontSize_FontKnown",      "T FontSize_GetVersion", "T FontSize_GetVersionDate",
    };
    // Comparing whole sets catches an extra export as well as a missing one.
    EXPECT_EQ(names, expected);
}

} // namespace
