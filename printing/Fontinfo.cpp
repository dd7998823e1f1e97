/*
 * Maps a fixed set of font keys to font file names and answers which features a printer firmware
 * supports. The table starts with built-in names, which lines of the form key|file in fontinfo.txt
 * override. The firmware queries share one route: FirmwareSupports settles two special versions,
 * parses the rest and hands the numbers to a rule for each feature.
 */
#include "printing/Fontinfo.h"

#include "core/Services.h"

#include "core/ValueText.h"
#include "printing/PrinterModels.h"

#include <QStringList>

// The position here is the index GetFile takes, so reordering the keys changes what callers get.
const std::array<const char*, TFontinfo::kCount> TFontinfo::kKeys = {
    "TRIN", "TRII", "TRIB", "TRIJ", "UNIN", "UNII", "UNIB", "UNIJ", "CYRI_CGT", "CYRI_UB"};

TFontinfo::TFontinfo()
{
    SetDefaults();
    ReadFile(FindProgramDataFile(QStringLiteral("fontinfo.txt")));
}

TFontinfo::TFontinfo(const QString& path)
{
    // Defaults come first, so an unreadable file or a missing key leaves names such as "TRIN.fnt".
    SetDefaults();
    ReadFile(path);
}

TFontinfo::~TFontinfo() = default;

void TFontinfo::SetDefaults()
{
    for (int i = 0; i < kCount; ++i)
        m_files[std::size_t(i)] = QString::asprintf("%s.fnt", kKeys[std::size_t(i)]);
}

void TFontinfo::ReadFile(const QString& path)
{
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return;
    for (const QString& line : lines) {
        QString key;
        QString fileText;
        ParseLine(line, key, fileText);
        if (key.isEmpty())
            continue;
        // Keys must match exactly, case and spaces included; unknown ones are ignored. With
        // duplicates the last line wins, and "TRIN|" sets an empty name.
        for (int i = 0; i < kCount; ++i)
            if (key == QLatin1String(kKeys[std::size_t(i)]))
                m_files[std::size_t(i)] = fileText;
    }
}

QString TFontinfo::GetFile(int index) const
{
    if (index < 0 || index >= kCount)
        return QString();
    return m_files[std::size_t(index)];
}

void TFontinfo::ParseLine(const QString& line, QString& key, QString& fileText)
{
    key.clear();
    fileText.clear();
    // The first bar separates: "TRIN|a|b" gives the file text "a|b". Without a bar the key stays
    // empty and ReadFile skips the line.
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    key = line.left(bar);
    fileText = line.mid(bar + 1);
}

const TFontinfo& GetProgramFontinfo()
{
    // The main window owns the table; without one (tests, tools) a table of our own.
    if (TProgramServices* services = Services(); services && services->GetFontinfo())
        return *services->GetFontinfo();
    // Loaded on the first call that gets here and then kept, so later edits to the file are not
    // seen.
    static const TFontinfo fontinfo;
    return fontinfo;
}

bool IsPlainFontFileName(const QString& name)
{
    auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
               u == u'-';
    };
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Exactly one dot, neither first nor last: "a.fnt" passes, while ".fnt", "a." and "a.b.fnt"
    // fail. The character test below also keeps path separators out.
    if (dot <= 0 || dot == name.size() - 1 || name.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (i != dot && !plain(name[i]))
            return false;
    return true;
}

bool FirmwareParseVersion(const QString& firmware, int& major, int& minor, int& patch)
{
    major = 0;
    minor = 0;
    patch = 0;
    if (firmware.size() < 2 || firmware[0] != QLatin1Char('V'))
        return false;
    // "V16.5.3" gives 16, 5, 3, and "V16" gives 16, 0, 0. Empty parts are skipped, so "V16..3"
    // reads 3 as the minor number.
    const QStringList pieces = firmware.mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() > 0)
        major = TextToInt(pieces[0]);
    if (pieces.size() > 1)
        minor = TextToInt(pieces[1]);
    if (pieces.size() > 2)
        patch = TextToInt(pieces[2]);
    return true;
}

bool FirmwareVersionAtLeast(int minorWanted, int patchWanted, int minor, int patch)
{
    // The major number is left to the caller. For a wanted 5.3, both 5.10 and 6.0 pass and 5.2
    // does not.
    return minor > minorWanted || (minor == minorWanted && patch >= patchWanted);
}

namespace {

// "V999.99.99" supports everything and "V0.0.0" nothing; any other firmware is decided
// by the rule on its version numbers, and one whose version cannot be read supports nothing.
template <class TRule>
bool FirmwareSupports(const QString& firmware, TRule rule)
{
    if (firmware == QLatin1String("V999.99.99"))
        return true;
    if (firmware == QLatin1String("V0.0.0"))
        return false;
    int major, minor, patch;
    if (!FirmwareParseVersion(firmware, major, minor, patch))
        return false;
    return rule(major, minor, patch);
}

}  // namespace

bool FirmwareSupportsAbsoluteDarkness(const QString& firmware)
{
    return FirmwareSupports(firmware, [](int major, int minor, int patch) {
        // Thresholds depend on the major number: V16.5.3 and V20.4.2 are the first of their lines
        // to pass. Majors not listed pass whatever their other numbers are.
        switch (major) {
        case 15:
            return false;
        case 16:
            return FirmwareVersionAtLeast(5, 3, minor, patch);
        case 20:
            return FirmwareVersionAtLeast(4, 2, minor, patch);
        default:
            return true;
        }
    });
}

bool FirmwareSupportsEllipse(const QString& firmware)
{
    // Just the minor number counts: V16.10.0 passes and V20.9.5 does not.
    return FirmwareSupports(firmware, [](int, int minor, int) { return minor > 9; });
}

bool FirmwareSupportsSerializationField(const QString& firmware)
{
    // Majors 23 to 25 are left out: 22 passes, then 26 and above.
    return FirmwareSupports(firmware, [](int major, int, int) { return major == 22 || major > 25; });
}
