/*
 * Checks the parsing of the font and printer tables, the search for program data files, the filter
 * for font file names and the firmware version rules. Three tests run tables of literal cases
 * through free functions, while the Fontinfo tests write small files into a temporary folder and
 * read them back through TFontinfo. Another reads the data files of the source tree and applies
 * the same parsers and the name filter to them. The tests are independent of each other; the one
 * that changes an environment variable restores it.
 */
#include "printing/Fontinfo.h"
#include "printing/PrinterModels.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// The source folder comes in as a build macro, so the data files are found whatever the working
// directory is.
const QString kRepo = QStringLiteral(TV_REPO_DIR);

// A failed write is recorded but does not stop the test, and the path is returned all the same. A
// subfolder in the name is made by the caller beforehand.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(tvtest::WriteFileBytes(path, bytes));
    return path;
}

}  // namespace

TEST(Fontinfo, DefaultsAndTheFileLines)
{
    // A file that does not exist is no error; the built-in names simply stay.
    const TFontinfo defaults(QStringLiteral("/nonexistent/fontinfo.txt"));
    EXPECT_EQ(defaults.GetTrin(), QStringLiteral("TRIN.fnt"));
    EXPECT_EQ(defaults.GetUnij(), QStringLiteral("UNIJ.fnt"));
    EXPECT_EQ(defaults.GetCyriCgt(), QStringLiteral("CYRI_CGT.fnt"));
    EXPECT_EQ(defaults.GetCyriUb(), QStringLiteral("CYRI_UB.fnt"));

    QTemporaryDir dir;
    const QString path = WriteFile(dir, "fontinfo.txt",
                                   "TRIN|\r\n"               // empty text: nothing assigned
                                   "trii|LOWER.FNT\r\n"      // keys are case-sensitive
                                   "TRIB|FIRST.FNT\n"
                                   "TRIB|SECOND.FNT\n"       // a later line wins
                                   "UNIN\n"                  // no "|": ignored
                                   "CYRI_UN|WRONGKEY.FNT\n"  // not a key of the file
                                   "CYRI_UB|A.FNT|B.FNT\n"
                                   "UNIB| SPACED.FNT\n");    // nothing is trimmed
    const TFontinfo f(path);
    // "TRIN|" leaves the entry empty, and its default TRIN.fnt is gone. A key in the wrong case or
    // a line without a bar leaves the default in place, as TRII.fnt and UNIN.fnt show.
    EXPECT_EQ(f.GetTrin(), QString());
    EXPECT_EQ(f.GetTrii(), QStringLiteral("TRII.fnt"));
    EXPECT_EQ(f.GetTrib(), QStringLiteral("SECOND.FNT"));
    EXPECT_EQ(f.GetUnin(), QStringLiteral("UNIN.fnt"));
    // Only the first bar separates key and text; later ones stay in the value, which can so name
    // several files.
    EXPECT_EQ(f.GetCyriUb(), QStringLiteral("A.FNT|B.FNT"));
    EXPECT_EQ(f.GetUnib(), QStringLiteral(" SPACED.FNT"));
    // Index 9 is the last entry. An index past it gives an empty text instead of failing.
    EXPECT_EQ(f.GetFile(9), f.GetCyriUb());
    EXPECT_EQ(f.GetFile(10), QString());

    QString key, file;
    TFontinfo::ParseLine(QStringLiteral("A|B|C"), key, file);
    EXPECT_EQ(key, QStringLiteral("A"));
    EXPECT_EQ(file, QStringLiteral("B|C"));
    // The variables still hold "A" and "B|C" from the call before, so this also shows that a line
    // without a bar clears both outputs.
    TFontinfo::ParseLine(QStringLiteral("nobar"), key, file);
    EXPECT_TRUE(key.isEmpty());
    EXPECT_TRUE(file.isEmpty());
}

TEST(Fontinfo, FoundBesideTheProgramOrInTheDataFolders)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("trivanta"));
    WriteFile(dir, "trivanta/fontinfo.txt", "TRIN|DATADIR.FNT\n");
    const QByteArray old = qgetenv("XDG_DATA_DIRS");
    // The first folder does not exist, so the search has to go on to the second, where the file
    // lies in a "trivanta" subfolder.
    qputenv("XDG_DATA_DIRS", ("/nonexistent:" + dir.path()).toLocal8Bit());
    EXPECT_EQ(FindProgramDataFile(QStringLiteral("fontinfo.txt")), dir.filePath(QStringLiteral("trivanta/fontinfo.txt")));
    // Without a path the constructor finds the file by the same search.
    EXPECT_EQ(TFontinfo().GetTrin(), QStringLiteral("DATADIR.FNT"));
    EXPECT_EQ(FindProgramDataFile(QStringLiteral("nothere.txt")), QString());
    // The variable belongs to the whole process. The checks above are all EXPECTs, which do not
    // leave the test, so this line is reached even when one fails.
    qputenv("XDG_DATA_DIRS", old);
}

TEST(Fontinfo, PlainFileNames)
{
    struct Case {
        const char* name;
        bool plain;
    };
    // A plain name is one non-empty stem of ASCII letters, digits, "_" or "-", one dot and a
    // non-empty extension. Characters such as ^ and ~ start printer commands, so a name holding
    // them could change the data sent.
    const Case cases[] = {
        {"TRIN.FNT", true},       {"CYRI_CGT.fnt", true}, {"a-b_1.TTF", true}, {"TRIN", false},
        {".FNT", false},          {"TRIN.", false},       {"A.B.FNT", false},  {"EVIL^XZ^XA.FNT", false},
        {"X.FNT~JR", false},      {"a/b.FNT", false},     {"..", false},       {"A B.FNT", false},
        {"TRIN.FNT\r\n", false},  {"E:TRIN.FNT", false},  {"", false},        {"Ä.FNT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFontFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

TEST(Firmware, VersionTests)
{
    struct Case {
        const char* firmware;
        bool darkness;
        bool ellipse;
        bool serialization;
    };
    // Support does not simply grow with the version: V15.99.99 has the ellipse and V16.6.0 lacks
    // it; V22.0.0 and V26.0.0 have serialization, V23.9.9 and V25.0.0 do not. Darkness has
    // separate limits within major 16, between 16.5.2 and 16.5.3, and within major 20. One "at
    // least" comparison cannot replace these rules.
    const Case cases[] = {
        {"V999.99.99", true, true, true}, {"V0.0.0", false, false, false},
        {"V16.5.3", true, false, false},  {"V16.5.2", false, false, false},
        {"V16.4.9", false, false, false}, {"V16.6.0", true, false, false},
        {"V20.4.2", true, false, false},  {"V20.3.99", false, false, false},
        {"V15.99.99", false, true, false}, {"V60.13.0", true, true, true},
        {"V60.9.9", true, false, true},   {"V22.0.0", true, false, true},
        {"V26.0.0", true, false, true},   {"V23.9.9", true, false, false},
        {"V25.0.0", true, false, false},  {"v60.13.0", false, false, false},
        {"V", false, false, false},       {"", false, false, false},
        {"V60..13.0", true, true, true},  {"V60.13x.0", true, true, true},
        {"Vx.y.z", true, false, false},
    };
    for (const Case& c : cases) {
        const QString fw = QString::fromLatin1(c.firmware);
        EXPECT_EQ(FirmwareSupportsAbsoluteDarkness(fw), c.darkness) << c.firmware;
        EXPECT_EQ(FirmwareSupportsEllipse(fw), c.ellipse) << c.firmware;
        EXPECT_EQ(FirmwareSupportsSerializationField(fw), c.serialization) << c.firmware;
    }
    int major, minor, patch;
    // The empty part between the two dots is skipped, so 13 becomes the minor number, 0 the patch,
    // and the fourth number is dropped.
    ASSERT_TRUE(FirmwareParseVersion(QStringLiteral("V60..13.0.7"), major, minor, patch));
    EXPECT_EQ(major, 60);
    EXPECT_EQ(minor, 13);
    EXPECT_EQ(patch, 0);
    ASSERT_TRUE(FirmwareParseVersion(QStringLiteral("V7"), major, minor, patch));
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 0);
    EXPECT_FALSE(FirmwareParseVersion(QStringLiteral("X1.2.3"), major, minor, patch));
    // The first pair is the minimum, the second the version tested. 6.0 passes 5.3 because the
    // higher major decides before the minors are compared.
    EXPECT_TRUE(FirmwareVersionAtLeast(5, 3, 5, 3));
    EXPECT_TRUE(FirmwareVersionAtLeast(5, 3, 6, 0));
    EXPECT_FALSE(FirmwareVersionAtLeast(5, 3, 5, 2));
}

TEST(ShippedData, PrinterAndFontTablesParse)
{
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(kRepo + QStringLiteral("/data/printerinfo.txt"), lines));
    // Without a minimum number of lines, an empty file would pass the loop unchecked.
    ASSERT_GE(lines.size(), 5);
    for (const QString& line : lines) {
        QString model, resolution, width, rest;
        SplitPrinterInfoLine(line, model, resolution, width, rest);
        EXPECT_FALSE(model.isEmpty()) << line.toStdString();
        // The split adds the unit, as in "203 dpi", so the first word is the number. A missing
        // field turns into 0 and fails the check.
        const int dpi = resolution.split(QLatin1Char(' ')).value(0).toInt();
        EXPECT_TRUE(dpi == 150 || dpi == 203 || dpi == 300 || dpi == 600) << line.toStdString();
        EXPECT_GT(width.split(QLatin1Char(' ')).value(0).toInt(), 0) << line.toStdString();
        EXPECT_TRUE(rest.isEmpty() || (rest.startsWith(QLatin1Char('$')) && rest.endsWith(QLatin1Char('$'))));
    }
    const TFontinfo fonts(kRepo + QStringLiteral("/data/fontinfo.txt"));
    // An entry may hold several names joined by bars. An empty entry splits into one empty name,
    // which is not plain and so fails as well.
    for (int i = 0; i < TFontinfo::kCount; ++i)
        for (const QString& name : fonts.GetFile(i).split(QLatin1Char('|')))
            EXPECT_TRUE(IsPlainFontFileName(name)) << name.toStdString();
}

TEST(PrinterModels, SplittingAModelLine)
{
    struct Case {
        const char* line;
        const char* model;
        const char* resolution;
        const char* width;
        const char* rest;
    };
    // Resolution and width are filled only when a second bar follows the resolution; "LM-204|203"
    // yields the model alone. Units are added even to empty text, so "|300|" gives " mm". Whatever
    // follows the third bar is kept whole, further bars included.
    const Case cases[] = {
        {"no bar at all", "", "", "", ""},
        {"LM-204|203", "LM-204", "", "", ""},
        {"LM-204|203|104", "LM-204", "203 dpi", "104 mm", ""},
        {"LM-204|203|104|$OLD$$OLDER$", "LM-204", "203 dpi", "104 mm", "$OLD$$OLDER$"},
        {"LM-204|203|104|a|b", "LM-204", "203 dpi", "104 mm", "a|b"},
        {"|300|", "", "300 dpi", " mm", ""},
    };
    for (const Case& c : cases) {
        // Starting from "x" exposes any output that the function leaves untouched instead of
        // clearing.
        QString model = "x", resolution = "x", width = "x", rest = "x";
        SplitPrinterInfoLine(QString::fromLatin1(c.line), model, resolution, width, rest);
        EXPECT_EQ(model, QString::fromLatin1(c.model)) << c.line;
        EXPECT_EQ(resolution, QString::fromLatin1(c.resolution)) << c.line;
        EXPECT_EQ(width, QString::fromLatin1(c.width)) << c.line;
        EXPECT_EQ(rest, QString::fromLatin1(c.rest)) << c.line;
        QString m2, r2, w2;
        ParsePrinterInfoLine(QString::fromLatin1(c.line), m2, r2, w2);
        EXPECT_EQ(m2, model);
        EXPECT_EQ(w2, width);
    }
}
