/*
 * Checks how printer font placeholders such as "$ZebraFontA$" map to type ids and display names,
 * in which order the font list is built, and which screen font each preview lookup returns. The
 * placeholder tests only compare texts and numbers. The list tests depend on shared state, the
 * services object and its three kit flags. The preview tests put a fake in place of the shared
 * screen font source through a guard, while the tests of the real source need the guard to have
 * taken the fake out again.
 */
#include "model/ZebraFonts.h"

#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>
#include <map>

namespace {

struct PlaceholderCase {
    int id;
    const char* placeholder;
    const char* displayName;
};

// Ids run from 0 to 18 without a gap. The two Cyrillic placeholders have no closing "$", the
// others do, and the parser treats the two groups differently. Each placeholder may occur once
// only, because the test maps it back to exactly one id.
const PlaceholderCase kPlaceholders[] = {
    {0, "$ZebraFont0$", "Font 0"},
    {1, "$ZebraFontA$", "Font A"},
    {2, "$ZebraFontB$", "Font B"},
    {3, "$ZebraFontD$", "Font C"},
    {4, "$ZebraFontE$", "Font E"},
    {5, "$ZebraFontF$", "Font F"},
    {6, "$ZebraFontG$", "Font G"},
    {7, "$ZebraFontH$", "Font H"},
    {8, "$ZebraFontGS$", "Font GS"},
    {9, "$ZebraFont_TRIN$", "Triumvirate"},
    {10, "$ZebraFont_TRII$", "Triumvirate italic"},
    {11, "$ZebraFont_TRIB$", "Triumvirate bold"},
    {12, "$ZebraFont_TRIJ$", "Triumvirate bold italic"},
    {13, "$ZebraFont_UNIN$", "Univers"},
    {14, "$ZebraFont_UNII$", "Univers italic"},
    {15, "$ZebraFont_UNIB$", "Univers bold"},
    {16, "$ZebraFont_UNIJ$", "Univers bold italic"},
    {17, "$ZebraFont_CYRI_UN", "Univers (Cyrillic)"},
    {18, "$ZebraFont_CYRI_CGT", "Times (Cyrillic)"},
};

TEST(ZebraFontsTest, EveryPlaceholderBothWaysWithItsDisplayName)
{
    for (const auto& c : kPlaceholders) {
        SCOPED_TRACE(c.placeholder);
        const QString placeholder = QString::fromLatin1(c.placeholder);
        // The casts to the enum here and back to int below let the table hold plain numbers
        // instead of enumerator names.
        EXPECT_EQ(ZebraFontTypeToName(TZebraFontType(c.id)), placeholder);
        EXPECT_EQ(int(ZebraFontNameToType(placeholder)), c.id);
        EXPECT_TRUE(IsZebraFontName(placeholder));
        EXPECT_EQ(ZebraFontDisplayName(placeholder), QString::fromLatin1(c.displayName));
    }
}

TEST(ZebraFontsTest, IdsWithoutPlaceholderGiveEmptyText)
{
    // 20 is also what ZebraFontNameToType returns for a name it does not know, so turning such a
    // result back into a name gives empty text and not another font's placeholder.
    for (int id : {19, 20, 21, 100, 255}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ZebraFontTypeToName(TZebraFontType(id)).isEmpty());
    }
}

TEST(ZebraFontsTest, ParsingOddities)
{
    // The parser drops the last character and compares the rest exactly, letter case included.
    // "$ZebraFontA#" loses the "#" and leaves "A", id 1; "$ZebraFont_TRINN$" leaves "_TRINN",
    // which matches nothing and gives 20.
    const std::pair<const char*, int> cases[] = {
        // The Cyrillic tail runs to the end: a closing "$" spoils it.
        {"$ZebraFont_CYRI_UN$", 20},
        {"$ZebraFont_CYRI_CGT$", 20},
        {"$ZebraFont_CYRI_UNX", 20},
        {"$ZebraFont_CYRI", 20},
        // Everything else ignores its last character, whatever it is.
        {"$ZebraFontA#", 1},
        {"$ZebraFont_TRIBx", 11},
        {"$ZebraFontA", 20},  // the "A" is the left-out last character
        {"$ZebraFont", 20},
        {"$ZebraFont$", 20},
        {"$ZebraFontX$", 20},
        {"$ZebraFontC$", 20},
        {"$ZebraFontd$", 20},
        {"$ZebraFontgs$", 20},
        {"$ZebraFont_TRI$", 20},
        {"$ZebraFont_TRIX$", 20},
        {"$ZebraFont_TRINN$", 20},
        {"$ZebraFont_UNI$", 20},
        {"$ZebraFont_UNIK$", 20},
        {"$ZebraFont_tri_N$", 20},
        {"", 20},
        {"$", 20},
    };
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(int(ZebraFontNameToType(QString::fromLatin1(name))), id);
    }
}

TEST(ZebraFontsTest, PlaceholderTestAndDisplayName)
{
    struct Case {
        const char* name;
        bool placeholder;
        const char* display;
    };
    // The placeholder test looks at the start of the name only: "$ZebraFont" in exactly this
    // letter case, with nothing before it. So "$ZebraFontX$" passes although it has no type, and
    // its display name is empty. A name that fails the test is its own display name.
    const Case cases[] = {
        {"$ZebraFont", true, ""},
        {"$ZebraFontX$", true, ""},
        {"$ZebraFont_CYRI_UN$", true, ""},
        {"$ZebraFont0$", true, "Font 0"},
        {"$zebrafont0$", false, "$zebrafont0$"},
        {"$ZEBRAFONT0$", false, "$ZEBRAFONT0$"},
        {"$ZebraFon", false, "$ZebraFon"},
        {" $ZebraFont0$", false, " $ZebraFont0$"},
        {"Arial", false, "Arial"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(IsZebraFontName(name), c.placeholder);
        EXPECT_EQ(ZebraFontDisplayName(name), QString::fromLatin1(c.display));
    }
}

// -------------------------------------------------------------------------------------
// Font list order

const QStringList kScreen = {QStringLiteral("Zeta Sans"), QStringLiteral("Alpha Serif"), QStringLiteral("Mono")};
// Font 0 is missing here because it stands alone at the head of the list, away from the other
// bitmap fonts.
const QStringList kBitmapFonts = {"$ZebraFontA$", "$ZebraFontB$", "$ZebraFontD$", "$ZebraFontE$",
                                  "$ZebraFontF$", "$ZebraFontG$", "$ZebraFontH$", "$ZebraFontGS$"};
// The styles stand in the order of their type ids, 9 to 12 here and 13 to 16 for Univers. Lists
// are compared entry by entry, so the order is part of what is expected.
const QStringList kTriumvirate = {"$ZebraFont_TRIN$", "$ZebraFont_TRII$", "$ZebraFont_TRIB$", "$ZebraFont_TRIJ$"};
const QStringList kUnivers = {"$ZebraFont_UNIN$", "$ZebraFont_UNII$", "$ZebraFont_UNIB$", "$ZebraFont_UNIJ$"};
const QStringList kCyrillic = {"$ZebraFont_CYRI_UN", "$ZebraFont_CYRI_CGT"};

TEST(ZebraFontsTest, FontListWithoutMainWindowOffersNoKit)
{
    // A precondition, not a result: a services object left alive by another test could report
    // installed kits. ASSERT ends the test here, as the comparisons below would mean nothing then.
    ASSERT_EQ(Services(), nullptr);
    // The screen fonts keep the order they were passed in, "Zeta Sans" before "Alpha Serif"; the
    // list is not sorted.
    EXPECT_EQ(BuildFontList(kScreen), QStringList{"$ZebraFont0$"} + kScreen + kBitmapFonts);
    EXPECT_EQ(BuildFontList({}), QStringList{"$ZebraFont0$"} + kBitmapFonts);
}

TEST(ZebraFontsTest, FontListFollowsTheInstalledKitsInFixedOrder)
{
    struct Case {
        bool tri, uni, cyr;
        QStringList kits;
    };
    // The row with all three kits must stay last. The check after the loop builds the list once
    // more with the flags that row left set: 1 + 4 + 4 + 2 = 11 entries, so the first screen font
    // has index 11.
    const Case cases[] = {
        {false, false, false, {}},
        {true, false, false, kTriumvirate},
        {false, true, false, kUnivers},
        {false, false, true, kCyrillic},
        {false, true, true, kUnivers + kCyrillic},
        {true, true, true, kTriumvirate + kUnivers + kCyrillic},
    };
    // BuildFontList takes no settings as an argument, so the flags set on this object reach it
    // through shared state. The object has to live until the last call below.
    tvtest::TTestServices form;
    for (const auto& c : cases) {
        // Message writes a bool as a word, so the row with Univers and Cyrillic is traced as
        // "falsetruetrue".
        SCOPED_TRACE(testing::Message() << c.tri << c.uni << c.cyr);
        // All three flags are set in each pass, so nothing carries over from the row before.
        form.GetEinstellungen()->SetSchriftTriumvirateInstalliert(c.tri);
        form.GetEinstellungen()->SetSchriftUniversInstalliert(c.uni);
        form.GetEinstellungen()->SetSchriftCyrillicInstalliert(c.cyr);
        const QStringList list = BuildFontList(kScreen);
        EXPECT_EQ(list, QStringList{"$ZebraFont0$"} + c.kits + kScreen + kBitmapFonts);
    }
    // All three kits: 11 placeholders come before the screen fonts.
    EXPECT_EQ(BuildFontList(kScreen).indexOf(QStringLiteral("Zeta Sans")), 11);
}

// -------------------------------------------------------------------------------------
// Preview lookups

class FakeScreenFonts : public TScreenFonts {
public:
    FakeScreenFonts(QStringList fonts, std::map<QString, QString> substitutes = {})
        : m_list(std::move(fonts)), m_subst(std::move(substitutes))
    {
    }
    // The order matters: a lookup that finds none of its choices returns the first entry.
    QStringList Fonts() const override { return m_list; }
    QString Substitute(const QString& name) const override
    {
        // The key must match in letter case too. An empty string means that the name has no
        // substitute.
        const auto it = m_subst.find(name);
        return it == m_subst.end() ? QString() : it->second;
    }

private:
    QStringList m_list;
    std::map<QString, QString> m_subst;
};

// Puts a screen font source in place for one scope. It does not own the source, which must outlive
// the guard.
class ScreenFontsGuard {
public:
    explicit ScreenFontsGuard(TScreenFonts* screen) { SetScreenFonts(screen); }
    // Null brings back the system's own fonts, which the tests without a fake read through
    // ScreenFonts(). Without this the shared pointer would go on pointing to a fake that is gone.
    ~ScreenFontsGuard() { SetScreenFonts(nullptr); }
};

// The tests fill this by position, so the order of the fields must match both the expected lists
// and the return statement of AllLookups.
struct PreviewResult {
    QString condensed, triumvirate, univers, times, fixedsys, courier;
};

PreviewResult AllLookups(const FakeScreenFonts& screen)
{
    // The const_cast lets callers pass a temporary fake, which binds only to a const reference,
    // while SetScreenFonts wants a non-const pointer.
    ScreenFontsGuard guard(const_cast<FakeScreenFonts*>(&screen));
    // The six results are stored before the guard's destructor runs, so all the lookups still see
    // the fake.
    return {GetPreviewFontTriumvirateCondensed(), GetPreviewFontTriumvirate(), GetPreviewFontUnivers(),
            GetPreviewFontTimes(), GetPreviewFontFixedsys(), GetPreviewFontCourier()};
}

void ExpectLookups(const FakeScreenFonts& screen, const PreviewResult& want)
{
    // The fake is already out of use once this returns. The fields are compared one by one so that
    // a failure names the lookup.
    const PreviewResult got = AllLookups(screen);
    EXPECT_EQ(got.condensed, want.condensed);
    EXPECT_EQ(got.triumvirate, want.triumvirate);
    EXPECT_EQ(got.univers, want.univers);
    EXPECT_EQ(got.times, want.times);
    EXPECT_EQ(got.fixedsys, want.fixedsys);
    EXPECT_EQ(got.courier, want.courier);
}

TEST(ZebraFontsTest, PreviewLookupsTakeFirstChoiceThenSecondThenFirstEntry)
{
    SCOPED_TRACE("every first choice installed");
    // "Zeta" stands first and "Arial" and "Times New Roman" are present too, so a lookup that took
    // the first entry or its second choice too early would fail.
    ExpectLookups(FakeScreenFonts({"Zeta", "Arial", "--Triumvirate Condensed", "--ATTriumvirate", "--Univers LT 55",
                                   "Times", "Times New Roman", "Fixedsys", "Courier"}),
                  {"--Triumvirate Condensed", "--ATTriumvirate", "--Univers LT 55", "Times", "Fixedsys", "Courier"});
}

TEST(ZebraFontsTest, PreviewLookupsFallBackToSecondChoiceAndFirstEntry)
{
    {
        SCOPED_TRACE("only second choices");
        // Here "Arial" serves three lookups, "Times New Roman" replaces "Times", and "Courier"
        // replaces "Fixedsys" besides being its own first choice.
        ExpectLookups(FakeScreenFonts({"Zeta", "Arial", "Times New Roman", "Courier"}),
                      {"Arial", "Arial", "Arial", "Times New Roman", "Courier", "Courier"});
    }
    {
        SCOPED_TRACE("no choice at all: the list's first entry");
        ExpectLookups(FakeScreenFonts({"Zeta", "Alpha"}), {"Zeta", "Zeta", "Zeta", "Zeta", "Zeta", "Zeta"});
    }
    {
        SCOPED_TRACE("letter case aside, spelled as the list holds it");
        // Neither Times name is in this list, so that lookup alone ends at the first entry.
        ExpectLookups(FakeScreenFonts({"Zeta", "ARIAL", "courier"}),
                      {"ARIAL", "ARIAL", "ARIAL", "Zeta", "courier", "courier"});
    }
}

TEST(ZebraFontsTest, PreviewLookupsAcceptTheFontSystemsSubstitutes)
{
    // A Debian desktop with the Liberation and URW fonts: fontconfig's aliases.
    const QStringList list = {"C059 [urw]",        "DejaVu Sans",          "DejaVu Sans Mono",
                              "Liberation Sans",   "Liberation Serif",     "Nimbus Mono PS [urw]",
                              "Nimbus Roman [urw]"};
    const std::map<QString, QString> aliases = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Nimbus Roman [urw]"},
        {"Fixedsys", "DejaVu Sans Mono"},
        {"Courier", "Nimbus Mono PS [urw]"},
    };
    {
        SCOPED_TRACE("aliases of the first choices win over the second choices");
        // "Times" leads to Nimbus Roman although the alias of "Times New Roman", Liberation Serif,
        // is in the list as well. The Triumvirate and Univers names have no alias, so those
        // lookups go on to "Arial".
        ExpectLookups(FakeScreenFonts(list, aliases),
                      {"Liberation Sans", "Liberation Sans", "Liberation Sans", "Nimbus Roman [urw]",
                       "DejaVu Sans Mono", "Nimbus Mono PS [urw]"});
    }
    {
        SCOPED_TRACE("a name that is installed comes before any alias");
        ExpectLookups(FakeScreenFonts(list + QStringList{"Fixedsys"}, aliases),
                      {"Liberation Sans", "Liberation Sans", "Liberation Sans", "Nimbus Roman [urw]", "Fixedsys",
                       "Nimbus Mono PS [urw]"});
    }
    {
        SCOPED_TRACE("an alias that is not in the list does not count");
        // The alias of "Fixedsys", DejaVu Sans Mono, is not in this list, so the lookup moves on
        // to its second choice, "Courier".
        ExpectLookups(FakeScreenFonts({"Zeta", "Courier"}, aliases),
                      {"Zeta", "Zeta", "Zeta", "Zeta", "Courier", "Courier"});
    }
}

// The previews' screen fonts map to what the set-up installs by a table, not by what
// fontconfig makes of them: another font package (here one that turns the aliases of
// "Fixedsys" and "Courier" to FreeMono) changes nothing.
TEST(ZebraFontsTest, PreviewFontsMapToTheSetUpsFontsWhateverFontconfigSays)
{
    const std::pair<const char*, const char*> table[] = {
        {"Arial", "Liberation Sans"},  {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Times", "Nimbus Roman"},     {"Courier", "Nimbus Mono PS"},           {"Fixedsys", "DejaVu Sans Mono"},
        {"fixedsys", "DejaVu Sans Mono"}, {"Helvetica", ""},                     {"", ""},
    };
    for (const auto& [name, installed] : table)
        EXPECT_EQ(ScreenFontStandIn(QString::fromLatin1(name)), QString::fromLatin1(installed)) << name;

    // Two entries fit "Nimbus Mono PS"; the one that comes first in the list is expected.
    const QStringList list = {"DejaVu Sans Mono", "FreeMono", "Liberation Sans", "Nimbus Mono PS [urw]",
                              "Nimbus Mono PS [UKWN]", "Nimbus Roman [urw]"};
    // FreeMono is in the list, so a lookup that asked the aliases before the table would return it
    // and fail.
    const std::map<QString, QString> otherAliases = {{"Fixedsys", "FreeMono"}, {"Courier", "FreeMono"},
                                                     {"Arial", "FreeMono"}};
    ExpectLookups(FakeScreenFonts(list, otherAliases),
                  {"Liberation Sans", "Liberation Sans", "Liberation Sans", "Nimbus Roman [urw]", "DejaVu Sans Mono",
                   "Nimbus Mono PS [urw]"});
}

// Every stand-in is a font the set-up installs, so the table is what the design view
// uses on every machine the set-up made.
TEST(ZebraFontsTest, TheStandInsAreInstalled)
{
    const QStringList installed = ScreenFonts()->Fonts();
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Times", "Courier", "Fixedsys"}) {
        const QString standIn = ScreenFontStandIn(QString::fromLatin1(name));
        // The family may carry a suffix in brackets. Asking for " [" after the name keeps longer
        // families out: "Liberation Sans Narrow" does not count as "Liberation Sans".
        const bool found = std::any_of(installed.begin(), installed.end(), [&](const QString& f) {
            return f.compare(standIn, Qt::CaseInsensitive) == 0 || f.startsWith(standIn + QStringLiteral(" ["));
        });
        EXPECT_TRUE(found) << name << " -> " << standIn.toStdString();
    }
}

TEST(ZebraFontsTest, EmptyScreenFontListGivesEmptyLookups)
{
    // With an empty list there is no first entry to fall back on, and not even an alias that names
    // itself counts. The expected {} holds six null strings, which compare equal to empty ones.
    const std::map<QString, QString> aliases = {{"Arial", "Liberation Sans"}, {"Courier", "Courier"}};
    ExpectLookups(FakeScreenFonts({}, aliases), {});
    ExpectLookups(FakeScreenFonts({}), {});
}

// The font system's own list (fontconfig through Qt).
TEST(ZebraFontsTest, SystemScreenFontsResolveThroughFontconfig)
{
    ASSERT_EQ(ScreenFonts()->Fonts(), QFontDatabase::families());
    // The general fallback is no substitute.
    EXPECT_TRUE(ScreenFonts()->Substitute(QStringLiteral("No Such Font 8f3a")).isEmpty());
    // Without fonts the lookups return empty strings, which no list of families contains, so the
    // checks below could not hold.
    if (ScreenFonts()->Fonts().isEmpty())
        TV_SKIP_MISSING("no fonts installed (fonts-liberation2, fonts-dejavu-core)");
    for (const QString& found : {GetPreviewFontTriumvirateCondensed(), GetPreviewFontTriumvirate(),
                                 GetPreviewFontUnivers(), GetPreviewFontTimes(), GetPreviewFontFixedsys(),
                                 GetPreviewFontCourier()})
        EXPECT_TRUE(ScreenFonts()->Fonts().contains(found)) << found.toStdString();
    // The exact results below need both the font and the alias, and either can be missing on a
    // given machine.
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")) ||
        ScreenFonts()->Substitute(QStringLiteral("Arial")) != QStringLiteral("Liberation Sans"))
        TV_SKIP_MISSING("fontconfig does not map Arial to Liberation Sans (fonts-liberation2)");
    EXPECT_EQ(GetPreviewFontTriumvirate(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(GetPreviewFontUnivers(), QStringLiteral("Liberation Sans"));
}

}  // namespace
