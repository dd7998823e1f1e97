#include "model/ZebraFonts.h"

#include "core/Services.h"
#include "core/ZwEinstellungen.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

namespace {

// The lookups go by position and do not read id, so a new row must sit at the index equal to its
// enum value. A misplaced row would shift the names of those after it.
struct TZebraFontRow {
    TZebraFontType id;
    const char* placeholder;
    const char* displayName;
};

// Ids 0..18 in order; the row of an id is kZebraFonts[id].
constexpr TZebraFontRow kZebraFonts[] = {
    {zfFont0, "$ZebraFont0$", "Font 0"},
    {zfFontA, "$ZebraFontA$", "Font A"},
    {zfFontB, "$ZebraFontB$", "Font B"},
    {zfFontD, "$ZebraFontD$", "Font C"},
    {zfFontE, "$ZebraFontE$", "Font E"},
    {zfFontF, "$ZebraFontF$", "Font F"},
    {zfFontG, "$ZebraFontG$", "Font G"},
    {zfFontH, "$ZebraFontH$", "Font H"},
    {zfFontGS, "$ZebraFontGS$", "Font GS"},
    {zfTriumvirate, "$ZebraFont_TRIN$", "Triumvirate"},
    {zfTriumvirateItalic, "$ZebraFont_TRII$", "Triumvirate italic"},
    {zfTriumvirateBold, "$ZebraFont_TRIB$", "Triumvirate bold"},
    {zfTriumvirateBoldItalic, "$ZebraFont_TRIJ$", "Triumvirate bold italic"},
    {zfUnivers, "$ZebraFont_UNIN$", "Univers"},
    {zfUniversItalic, "$ZebraFont_UNII$", "Univers italic"},
    {zfUniversBold, "$ZebraFont_UNIB$", "Univers bold"},
    {zfUniversBoldItalic, "$ZebraFont_UNIJ$", "Univers bold italic"},
    {zfCyrillicUN, "$ZebraFont_CYRI_UN", "Univers (Cyrillic)"},
    {zfCyrillicCGT, "$ZebraFont_CYRI_CGT", "Times (Cyrillic)"},
};
constexpr int kZebraFontCount = int(sizeof(kZebraFonts) / sizeof(kZebraFonts[0]));

// Ten characters long, which is why the parser below takes the font code from position 11.
const QString kPrefix = QStringLiteral("$ZebraFont");

// Characters from position first to position last (both counted from 1, inclusive);
// empty when last lies before first.
QString Positions(const QString& s, int first, int last)
{
    // Clamping lets callers pass an end beyond the string. For a name of 10 characters, positions
    // 11 to 9 give an empty string instead of a bad call to mid.
    last = std::min(last, int(s.size()));
    if (first < 1 || last < first)
        return QString();
    return s.mid(first - 1, last - first + 1);
}

// A family name that no installed font carries: what fontconfig gives for it is its
// general fallback.
const QString kNoSuchFamily = QStringLiteral("Trivanta-no-such-font-5f1c2e");

// QFontInfo reports the family actually matched, whereas QFont alone would return the requested
// name.
QString ResolvedFamily(const QString& name) { return QFontInfo(QFont(name)).family(); }

// Null means that ScreenFonts falls back to its own system object.
TScreenFonts* g_pScreenFonts = nullptr;

// The list entry equal to name, letter case aside, as the list spells it.
QString FindInList(const QStringList& fonts, const QString& name)
{
    for (const QString& f : fonts)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return QString();
}

// The screen fonts the preview choices name, and the family the set-up installs for
// each (tools/setup.sh: fonts-liberation2, fonts-urw-base35, fonts-dejavu-core). What
// fontconfig itself picks for a name it lacks depends on every font package that
// happens to be installed, and the design view would change with them.
struct TStandIn {
    const char* name;
    const char* installed;
};
constexpr TStandIn kStandIns[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Times", "Nimbus Roman"},
    {"Courier", "Nimbus Mono PS"},
    {"Fixedsys", "DejaVu Sans Mono"},
};

// The list entry of a family: its name, or its name with the foundry Qt adds when
// two foundries have it ("Nimbus Roman [urw]"), as the list spells it.
QString FindFamilyInList(const QStringList& fonts, const QString& family)
{
    const QString exact = FindInList(fonts, family);
    if (!exact.isEmpty())
        return exact;
    // The opening bracket keeps longer family names out: "Nimbus Roman [urw]" matches "Nimbus
    // Roman", but "Nimbus Roman No9 L [urw]" does not.
    const QString withFoundry = family + QStringLiteral(" [");
    for (const QString& f : fonts)
        if (f.startsWith(withFoundry, Qt::CaseInsensitive) && f.endsWith(QLatin1Char(']')))
            return f;
    return QString();
}

// The list entry that a choice stands for: the name itself, else the set-up's stand-in,
// else fontconfig's substitute.
QString FindChoice(const TScreenFonts& screen, const QStringList& fonts, const QString& name)
{
    if (name.isEmpty())
        return QString();
    QString found = FindInList(fonts, name);
    if (!found.isEmpty())
        return found;
    // Reached only when the name itself is not in the list, so an installed Arial wins over
    // Liberation Sans.
    const QString standIn = ScreenFontStandIn(name);
    if (!standIn.isEmpty()) {
        found = FindFamilyInList(fonts, standIn);
        if (!found.isEmpty())
            return found;
    }
    // The substitute counts only if the list holds it, so the result is either empty or spelled
    // exactly as a list entry.
    const QString substitute = screen.Substitute(name);
    return substitute.isEmpty() ? QString() : FindInList(fonts, substitute);
}

}  // namespace

QString ZebraFontTypeToName(TZebraFontType id)
{
    const int i = int(id);
    if (i < 0 || i >= kZebraFontCount)
        return QString();
    return QString::fromLatin1(kZebraFonts[i].placeholder);
}

// Only the text from position 11 on is compared, so callers must check the prefix first, as
// ZebraFontDisplayName does. The last character is dropped as the closing "$": "$ZebraFontGS$" has
// 13 characters, and positions 11 to 12 give "GS".
TZebraFontType ZebraFontNameToType(const QString& name)
{
    const int len = int(name.size());
    const QString code = Positions(name, 11, len - 1);
    static const std::pair<const char*, TZebraFontType> kCodes[] = {
        {"0", zfFont0}, {"A", zfFontA}, {"B", zfFontB}, {"D", zfFontD}, {"E", zfFontE},
        {"F", zfFontF}, {"G", zfFontG}, {"H", zfFontH}, {"GS", zfFontGS},
    };
    for (const auto& [text, id] : kCodes)
        if (code == QLatin1String(text))
            return id;

    // Both kits number their styles alike from the base id: normal, italic, bold, bold italic.
    // "$ZebraFont_TRIB$" has "B" at position 15 and gives zfTriumvirate + 2, which is
    // zfTriumvirateBold.
    if (code.startsWith(QLatin1String("_TRI")) || code.startsWith(QLatin1String("_UNI"))) {
        const bool tri = code.startsWith(QLatin1String("_TRI"));
        const QString style = Positions(name, 15, len - 1);
        const int base = tri ? zfTriumvirate : zfUnivers;
        if (style == QLatin1String("N"))
            return TZebraFontType(base);
        if (style == QLatin1String("I"))
            return TZebraFontType(base + 1);
        if (style == QLatin1String("B"))
            return TZebraFontType(base + 2);
        if (style == QLatin1String("J"))
            return TZebraFontType(base + 3);
        return zfNoPrinterFont;
    }
    if (code.startsWith(QLatin1String("_CYRI"))) {
        // The Cyrillic placeholders have no closing "$": the tail runs to the end.
        const QString tail = Positions(name, 16, len);
        if (tail == QLatin1String("_UN"))
            return zfCyrillicUN;
        if (tail == QLatin1String("_CGT"))
            return zfCyrillicCGT;
        return zfNoPrinterFont;
    }
    return zfNoPrinterFont;
}

// A match on the prefix does not prove that the font is known: "$ZebraFontX$" passes here, yet
// ZebraFontNameToType gives zfNoPrinterFont for it.
bool IsZebraFontName(const QString& name)
{
    return name.size() >= kPrefix.size() && name.startsWith(kPrefix, Qt::CaseSensitive);
}

QString ZebraFontDisplayName(const QString& name)
{
    if (!IsZebraFontName(name))
        return name;
    const int id = int(ZebraFontNameToType(name));
    if (id < 0 || id >= kZebraFontCount)
        return QString();
    return QString::fromLatin1(kZebraFonts[id].displayName);
}

int ZebraFontFieldConversion(TZebraFontType id) { return (id == zfCyrillicUN || id == zfCyrillicCGT) ? 2 : 1; }

// -------------------------------------------------------------------------------------
// Screen fonts

QString ScreenFontStandIn(const QString& name)
{
    for (const TStandIn& s : kStandIns)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.installed);
    return QString();
}

QStringList TScreenFonts::Fonts() const
{
    // A separate flag, not a test for an empty list, marks the read as done, so an empty result is
    // not queried again. Fonts installed later stay unseen by this object.
    if (!m_fontsRead) {
        m_fonts = QFontDatabase::families();
        m_fontsRead = true;
    }
    return m_fonts;
}

QString TScreenFonts::Substitute(const QString& name) const
{
    const auto it = m_substitutes.find(name);
    if (it != m_substitutes.end())
        return it->second;
    // The fallback family is resolved once per object, by asking for a name that no font has.
    if (!m_fallbackRead) {
        m_fallback = ResolvedFamily(kNoSuchFamily);
        m_fallbackRead = true;
    }
    QString family = ResolvedFamily(name);
    // The general fallback is no substitute: it would make every unknown name "found".
    if (family == m_fallback)
        family.clear();
    // Empty results are stored as well, so a name without a substitute costs only one fontconfig
    // query.
    m_substitutes.emplace(name, family);
    return family;
}

TScreenFonts* ScreenFonts()
{
    if (g_pScreenFonts)
        return g_pScreenFonts;
    static TScreenFonts system;
    return &system;
}

// Only the pointer is kept: the caller retains ownership and must keep the object alive until
// another one, or null for the system fonts, is set.
void SetScreenFonts(TScreenFonts* screen) { g_pScreenFonts = screen; }

// -------------------------------------------------------------------------------------
// Font lists

QStringList BuildFontList(const QStringList& screenFonts)
{
    // Without program settings all three kits count as not installed. The list then holds font 0,
    // the screen fonts and the eight fonts A to GS, so two screen fonts make 11 entries.
    bool triumvirate = false;
    bool univers = false;
    bool cyrillic = false;
    if (const TZwEinstellungen* settings = ProgramSettings()) {
        triumvirate = settings->GetSchriftTriumvirateInstalliert();
        univers = settings->GetSchriftUniversInstalliert();
        cyrillic = settings->GetSchriftCyrillicInstalliert();
    }

    QStringList items;
    items << ZebraFontTypeToName(zfFont0);
    if (triumvirate)
        for (int id = zfTriumvirate; id <= zfTriumvirateBoldItalic; ++id)
            items << ZebraFontTypeToName(TZebraFontType(id));
    if (univers)
        for (int id = zfUnivers; id <= zfUniversBoldItalic; ++id)
            items << ZebraFontTypeToName(TZebraFontType(id));
    if (cyrillic)
        items << ZebraFontTypeToName(zfCyrillicUN) << ZebraFontTypeToName(zfCyrillicCGT);
    items << screenFonts;
    // Relies on the ids from zfFontA to zfFontGS being consecutive, as the kit loops above do for
    // their four styles.
    for (int id = zfFontA; id <= zfFontGS; ++id)
        items << ZebraFontTypeToName(TZebraFontType(id));
    return items;
}

// -------------------------------------------------------------------------------------
// Preview fonts

QString FindPreviewFont(const TScreenFonts& screen, const QString& first, const QString& second)
{
    const QStringList fonts = screen.Fonts();
    // Leaving here also guarantees that fonts.first() at the end has an entry to return.
    if (fonts.isEmpty())
        return QString();
    QString found = FindChoice(screen, fonts, first);
    if (found.isEmpty())
        found = FindChoice(screen, fonts, second);
    return found.isEmpty() ? fonts.first() : found;
}

QString GetPreviewFontTriumvirateCondensed()
{
    return FindPreviewFont(*ScreenFonts(), QStringLiteral("--Triumvirate Condensed"), QStringLiteral("Arial"));
}

QString GetPreviewFontTriumvirate()
{
    return FindPreviewFont(*ScreenFonts(), QStringLiteral("--ATTriumvirate"), QStringLiteral("Arial"));
}

QString GetPreviewFontUnivers()
{
    return FindPreviewFont(*ScreenFonts(), QStringLiteral("--Univers LT 55"), QStringLiteral("Arial"));
}

QString GetPreviewFontTimes()
{
    return FindPreviewFont(*ScreenFonts(), QStringLiteral("Times"), QStringLiteral("Times New Roman"));
}

QString GetPreviewFontFixedsys()
{
    return FindPreviewFont(*ScreenFonts(), QStringLiteral("Fixedsys"), QStringLiteral("Courier"));
}

QString GetPreviewFontCourier() { return FindPreviewFont(*ScreenFonts(), QStringLiteral("Courier"), QString()); }
