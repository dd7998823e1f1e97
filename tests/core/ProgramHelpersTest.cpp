/*
 * Checks small helpers that the program shares: translated texts, registry reads with defaults,
 * the check for write access before saving, font styles and XML attributes. The translator is one
 * instance for the whole process, so the tests that switch its language or table put both back at
 * the end. The tests for file access run in a child process that obeys permission bits, since root
 * would pass them; there a failure is told by the exit code, not by an assertion.
 */
#include "core/FontStyles.h"
#include "core/IntMinMax.h"
#include "core/RegistryValues.h"
#include "core/SaveAccess.h"
#include "core/TranslatedText.h"
#include "core/XmlAttribute.h"
#include "platform/Translator.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(ProgramHelpers, TranslatedTextFollowsLanguageAndFallsBack)
{
    TTranslator& tr = TTranslator::Instance();
    const TTranslator::Language saved = tr.GetLanguage();
    tr.SetLanguage(TTranslator::German);
    EXPECT_EQ(GetTranslatedText("IDT_SAVEERRORFN"), QStringLiteral("Fehler beim Speichern der Datei %s."));
    tr.SetLanguage(TTranslator::English);
    EXPECT_EQ(GetTranslatedText("IDT_SAVEERRORFN"), QStringLiteral("An error occurred while saving the file >%s<."));
    // An unknown key comes back as its own name, so a missing text shows up on screen instead of
    // leaving a gap.
    EXPECT_EQ(GetTranslatedText("IDT_NO_SUCH_KEY"), QStringLiteral("IDT_NO_SUCH_KEY"));
    tr.SetLanguage(saved);
}

TEST(ProgramHelpers, MissingLanguageFallsBackToEnglishThenGerman)
{
    TTranslator& tr = TTranslator::Instance();
    const TTranslator::Language saved = tr.GetLanguage();
    // No entry has a Russian text: K1 therefore gives its English one, K2, which lacks that too,
    // its German one, and K3, which has none, its own key.
    ASSERT_TRUE(tr.LoadJson(R"({"K1": {"de": "d1", "en": "e1"}, "K2": {"de": "d2"}, "K3": {}})"));
    tr.SetLanguage(TTranslator::Russian);
    EXPECT_EQ(GetTranslatedText("K1"), QStringLiteral("e1"));
    EXPECT_EQ(GetTranslatedText("K2"), QStringLiteral("d2"));
    EXPECT_EQ(GetTranslatedText("K3"), QStringLiteral("K3"));
    EXPECT_FALSE(tr.LoadJson("not json"));
    EXPECT_EQ(GetTranslatedText("K1"), QStringLiteral("e1"));  // a bad table changes nothing
    // Brings back the built-in texts, which later tests look up.
    tr.LoadBuiltIn();
    tr.SetLanguage(saved);
    EXPECT_TRUE(tr.HasKey("IDT_SAVEERRORFN"));
}

TEST(ProgramHelpers, TranslatorFallbackChain)
{
    TTranslator& tr = TTranslator::Instance();
    const TTranslator::Language saved = tr.GetLanguage();
    tr.SetLanguage(TTranslator::Russian);
    ASSERT_TRUE(tr.HasKey("IDT_SAVEERRORFN"));
    // Every key of the table has at least a German or an English text.
    EXPECT_GT(tr.KeyCount(), 5);
    // Asks only for some text other than the key, whichever language supplies it.
    EXPECT_NE(tr.GetTextOrDefault("IDT_ETIINFO5STD"), QStringLiteral("IDT_ETIINFO5STD"));
    tr.SetLanguage(saved);
}

TEST(ProgramHelpers, RegistryReadsTakeDefaultsForMissingValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\HelperTest", true));
    reg.WriteString("s", "text");
    reg.WriteInteger("i", -5);
    reg.WriteFloat("f", 2.5);
    reg.WriteBool("b", true);
    EXPECT_EQ(ReadRegistryString(reg, "s", "x"), QStringLiteral("text"));
    EXPECT_EQ(ReadRegistryString(reg, "missing", "x"), QStringLiteral("x"));
    EXPECT_EQ(ReadRegistryInteger(reg, "i", 3), -5);
    EXPECT_EQ(ReadRegistryInteger(reg, "missing", 3), 3);
    EXPECT_DOUBLE_EQ(ReadRegistryFloat(reg, "f", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(ReadRegistryFloat(reg, "missing", 1.0), 1.0);
    EXPECT_TRUE(ReadRegistryBool(reg, "b", false));
    EXPECT_FALSE(ReadRegistryBool(reg, "missing", false));
    // A value of another type is the registry layer's error.
    EXPECT_THROW(ReadRegistryFloat(reg, "s", 1.0), ERegistryException);
}

namespace {
// Result of CheckFileWriteAccess packed into three bits for the child process.
int Flags(const QString& path)
{
    bool existed = false, fileProtected = false, folderProtected = false;
    CheckFileWriteAccess(path, existed, fileProtected, folderProtected);
    // An existing read-only file in a writable folder gives 4 + 2 = 6, a new file in a sealed
    // folder 2 + 1 = 3.
    return (existed ? 4 : 0) | (fileProtected ? 2 : 0) | (folderProtected ? 1 : 0);
}
int EntryCount(const QString& dir)
{
    // Hidden entries count as well, so a leftover probe file is noticed even if its name starts
    // with a dot.
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size());
}
}  // namespace

TEST(ProgramHelpers, CheckFileWriteAccessTellsFolderFromFile)
{
    const QString dir = tvtest::MakeSharedTempDir();
    ASSERT_FALSE(dir.isEmpty());
    // The exit codes do not follow the numbers in the comments below: 2 means that the set-up
    // failed, and 3 to 5 belong to cases 2 to 4.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        // 1: new file, writable folder: nothing protected, nothing left behind.
        if (Flags(dir + "/new.tv") != 0 || EntryCount(dir) != 0)
            return 1;
        // 2: existing read-only file in a writable folder; no probe remains.
        const QString ro = dir + "/ro.tv";
        if (!tvtest::WriteFileBytes(ro, "keep"))
            return 2;
        chmod(QFile::encodeName(ro).constData(), 0444);
        // The one entry is ro.tv itself.
        if (Flags(ro) != (4 | 2) || EntryCount(dir) != 1)
            return 3;
        // 3: an existing writable file keeps its content.
        const QString rw = dir + "/rw.tv";
        tvtest::WriteFileBytes(rw, "content");
        // Comparing the content shows that the check does not truncate the file it tries.
        if (Flags(rw) != 4 || tvtest::ReadFileBytes(rw) != "content")
            return 4;
        // 4: new file in a folder where nothing can be created.
        const QString sealed = dir + "/sealed";
        QDir().mkdir(sealed);
        chmod(QFile::encodeName(sealed).constData(), 0555);
        // A file that does not exist yet counts as protected along with its folder, because it
        // could not be created; only the bit for existing stays clear.
        if (Flags(sealed + "/new.tv") != (2 | 1))
            return 5;
        chmod(QFile::encodeName(sealed).constData(), 0755);
        return 0;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

TEST(ProgramHelpers, SaveErrorKeyMatchesTheProtection)
{
    const QString dir = tvtest::MakeSharedTempDir();
    const int code = tvtest::RunUnprivileged([&]() -> int {
        const QString sealed = dir + "/sealed";
        QDir().mkdir(sealed);
        chmod(QFile::encodeName(sealed).constData(), 0555);
        // The key is worked out from the path alone, with no save tried before, so each case only
        // has to prepare the folder or file.
        if (SaveErrorKey(sealed + "/a.tv") != "IDT_SAVEERRORDIRPROTFN")
            return 1;
        const QString ro = dir + "/ro.tv";
        tvtest::WriteFileBytes(ro, "x");
        chmod(QFile::encodeName(ro).constData(), 0444);
        if (SaveErrorKey(ro) != "IDT_SAVEERRORFILEPROTFN")
            return 2;
        // Nothing stands in the way here, so the general message is the one left.
        if (SaveErrorKey(dir + "/fine.tv") != "IDT_SAVEERRORFN")
            return 3;
        // A folder that is not there is not a protected one.
        if (SaveErrorKey(dir + "/missing/a.tv") != "IDT_SAVEERRORDIRMISSINGFN")
            return 4;
        // Here a regular file stands where the folder should be; that counts as a missing folder,
        // although the file itself is read-only.
        if (SaveErrorKey(ro + "/a.tv") != "IDT_SAVEERRORDIRMISSINGFN")
            return 5;
        chmod(QFile::encodeName(sealed).constData(), 0755);
        return 0;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

TEST(ProgramHelpers, FontStylesAndAttributes)
{
    int index = -1;
    GetFontStyleIndex(true, true, index);
    // Bold weighs 2 and italic 1, so both give 3, italic alone 1, and index 2 below means bold
    // without italic.
    EXPECT_EQ(index, 3);
    GetFontStyleIndex(false, true, index);
    EXPECT_EQ(index, 1);
    // Both start as the opposite of what is expected, so the call has to write each of them.
    bool bold = false, italic = true;
    GetFontStyleFlags(2, bold, italic);
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(MakeFontStyles(true, false), TFontStyles(fsBold));
    EXPECT_EQ(MakeFontStyles(true, true), TFontStyles(fsBold | fsItalic));
    // A negative operand shows that the comparison is signed.
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<o a=\"1\" e=\"\" u=\"Gr&#246;&#223;e\"/>"));
    const pugi::xml_node o = doc.child("o");
    EXPECT_EQ(ReadXmlAttribute(o, "a"), QStringLiteral("1"));
    EXPECT_EQ(ReadXmlAttribute(o, "e"), QString());
    // An empty and a missing attribute look alike here, as Qt's comparison treats a null and an
    // empty QString as equal.
    EXPECT_EQ(ReadXmlAttribute(o, "missing"), QString());
    // pugixml resolves the two character references to UTF-8, so the helper has to read the value
    // as UTF-8 to get the umlaut and the sharp s right.
    EXPECT_EQ(ReadXmlAttribute(o, "u"), QStringLiteral("Größe"));
}
