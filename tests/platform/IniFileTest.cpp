/*
 * Checks TIniFile against real files: the tests write through the object or seed raw bytes, then
 * compare its answers with what is on disk. Section and key names match whatever their case, and
 * where a name is repeated the first occurrence counts. An object stays in use while a second
 * object, or a plain file write, changes the same file, so its answers must follow the file and
 * not its first reading. The files in the test home have a name for each test, which keeps one
 * test's content out of another's.
 */
#include "platform/IniFile.h"

#include "common/TestUtil.h"
#include "common/MissingPackage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <sys/stat.h>

TEST(IniFile, WritesInOrderAndReadsCaseInsensitively)
{
    const QString path = tvtest::TestHome() + "/order.ini";
    // The bytes of the whole file are compared below, so keys left by an earlier run would break
    // the match.
    QFile::remove(path);
    TIniFile ini(path);
    ini.WriteString("Allgemein", "Etikettenpfad", "/home/u/labels");
    ini.WriteInteger("Allgemein", "Schwaerzung", 20);
    ini.WriteBool("Allgemein", "RasterEin", true);
    ini.WriteFloat("Allgemein", "EtikettenBreite", 60.5);
    ini.WriteString("Printer1", "Name", "Zebra");
    ini.WriteInteger("allgemein", "schwaerzung", 25);  // replaces in place
    // The later write in lower case changed only the value: section and key keep their first
    // spelling and place. Booleans are stored as 1, and one blank line parts the sections.
    EXPECT_EQ(QString::fromUtf8(tvtest::ReadFileBytes(path)),
              QStringLiteral("[Allgemein]\nEtikettenpfad=/home/u/labels\nSchwaerzung=25\nRasterEin=1\n"
                             "EtikettenBreite=60.5\n\n[Printer1]\nName=Zebra\n"));
    EXPECT_EQ(ini.ReadInteger("ALLGEMEIN", "SCHWAERZUNG", 0), 25);
    EXPECT_TRUE(ini.ReadBool("Allgemein", "RasterEin", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Allgemein", "EtikettenBreite", 0), 60.5);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Allgemein", "Printer1"}));
    // Five writes went to this section but it has four keys, as the second Schwaerzung replaced
    // the first.
    EXPECT_EQ(ini.ReadSection("Allgemein").size(), 4);
    ini.EraseSection("printer1");
    EXPECT_FALSE(ini.SectionExists("Printer1"));
    ini.DeleteKey("Allgemein", "RasterEin");
    EXPECT_FALSE(ini.ValueExists("Allgemein", "RasterEin"));
}

TEST(IniFile, DefaultsForMissingOrUnconvertibleValues)
{
    const QString path = tvtest::TestHome() + "/defaults.ini";
    // Seeds forms the class does not write in these tests itself: a comment, CRLF line ends,
    // blanks around key and value, a quoted text and a hexadecimal number.
    tvtest::WriteFileBytes(path, "; comment\r\n[S]\r\n a = 12 \r\nb=x1\r\nf=1,5\r\ng=\"quoted\"\r\nh=$1F\r\nbool=7\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "a", 0), 12);
    // The default is -1 so that a partly converted "x1" (1) or a plain zero could not pass for it.
    EXPECT_EQ(ini.ReadInteger("S", "b", -1), -1);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 9), 9);
    // "$" marks a hexadecimal number: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("S", "h", 0), 31);
    // The default 2.0 differs from both 1.5 and 1, so neither a comma taken as decimal point nor a
    // reading that stops at it would pass.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 2.0), 2.0);  // "," is not the number form
    EXPECT_EQ(ini.ReadString("S", "g", ""), QStringLiteral("quoted"));
    EXPECT_TRUE(ini.ReadBool("S", "bool", false));  // any non-zero integer
    EXPECT_EQ(ini.ReadString("Nope", "a", "d"), QStringLiteral("d"));
}

TEST(IniFile, FirstOccurrencesCountAndChangesOnDiskAreSeen)
{
    const QString path = tvtest::TestHome() + "/index.ini";
    // The escapes are the UTF-8 bytes of "Ä" and "ä". A hex escape takes in every hex digit that
    // follows, so a letter from a to f right after one would change the byte; the "r" here ends
    // it.
    tvtest::WriteFileBytes(path, "[S]\nKey=1\nkey=2\n[Other]\na=x\n[s]\nKEY=3\nmore=4\n[\xc3\x84rger]\n\xc3\xa4=5\n");
    TIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: missing
    };
    // The key "a" exists in Other only, so asking for it in S shows that a lookup stays within its
    // section.
    const Case cases[] = {
        {"S", "KEY", "1"},           // the first of three spellings
        {"s", "more", "4"},          // a section named again continues the first
        {"OTHER", "A", "x"},
        {"\xc3\xa4rger", "\xc3\x84", "5"},  // case beyond ASCII
        {"S", "a", nullptr},
        {"Nope", "Key", nullptr},
    };
    for (const Case& c : cases) {
        const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
        EXPECT_EQ(ini.ValueExists(section, key), c.value != nullptr) << c.section << " " << c.key;
        // "-" is no value in the file, so getting it back means that the default was used.
        EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("-")), c.value ? QString::fromUtf8(c.value) : QStringLiteral("-"))
            << c.section << " " << c.key;
    }
    EXPECT_EQ(ini.ReadSections(), QStringList({"S", "Other", QString::fromUtf8("\xc3\x84rger")}));
    // The keys of both [S] and [s] come as one list, with the repeated spellings left out.
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"Key", "more"}));

    // Another writer of the same file: the next read sees its value.
    TIniFile other(path);
    // Three lines spell this key; the write must reach the first, since that is the one read back
    // below.
    other.WriteString("s", "KEY", "changed");
    other.WriteString("New", "k", "v");
    EXPECT_EQ(ini.ReadString("S", "Key", ""), QStringLiteral("changed"));
    EXPECT_EQ(ini.ReadString("new", "K", ""), QStringLiteral("v"));
    // So does a file replaced from outside.
    tvtest::WriteFileBytes(path, "[S]\nKey=outside\n");
    EXPECT_EQ(ini.ReadString("S", "Key", ""), QStringLiteral("outside"));
    EXPECT_FALSE(ini.SectionExists("New"));
    QFile::remove(path);
    // A file that has gone reads as empty instead of raising an error.
    EXPECT_FALSE(ini.SectionExists("S"));
}

// Small sections are searched key by key, large ones through an index made once they
// pass a few keys; lookups, repeated keys, deletions and writes must not tell the two
// apart, also when a section grows past the bound or shrinks below it.
TEST(IniFile, SmallAndLargeSectionsAnswerAlike)
{
    const QString path = tvtest::TestHome() + "/sizes.ini";
    // Both sections end with a repeated key, so each way of searching has to prefer the first
    // occurrence: "1" and "7", not "repeated".
    QByteArray text = "[Small]\nA=1\nb=2\na=repeated\n[Large]\n";
    for (int k = 0; k < 40; ++k)
        text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\n";
    text += "KEY7=repeated\n";
    tvtest::WriteFileBytes(path, text);
    TIniFile ini(path);
    auto check = [&ini](const char* when) {
        EXPECT_EQ(ini.ReadString("small", "a", "-"), QStringLiteral("1")) << when;
        EXPECT_EQ(ini.ReadString("SMALL", "B", "-"), QStringLiteral("2")) << when;
        EXPECT_EQ(ini.ReadString("large", "key7", "-"), QStringLiteral("7")) << when << ": the first occurrence";
        EXPECT_EQ(ini.ReadString("Large", "KEY39", "-"), QStringLiteral("39")) << when;
        EXPECT_FALSE(ini.ValueExists("Large", "Key40")) << when;
    };
    check("as read");
    EXPECT_EQ(ini.ReadSection("Small"), QStringList({"A", "b"}));
    EXPECT_EQ(ini.ReadSection("Large").size(), 40);

    // The large section loses keys before the one looked up: its index follows.
    for (int k = 0; k < 30; ++k)
        ini.DeleteKey("Large", "key" + QString::number(k));
    // Key30 to Key39 remain, so key35 has moved from the 36th place to the 6th; an index still
    // holding the old places would miss it or give another key's value.
    EXPECT_EQ(ini.ReadString("LARGE", "key35", "-"), QStringLiteral("35"));
    // Key7 stood in the section twice. Deleting only the first line would let "repeated" come to
    // light here.
    EXPECT_FALSE(ini.ValueExists("Large", "Key7"));
    // The small section grows past the bound in one grouped write.
    QList<TIniChange> changes;
    for (int k = 0; k < 30; ++k)
        changes << TIniChange::Write("Small", "n" + QString::number(k), QString::number(k));
    // Changes apply in order, so n3 is first written as "3" and then replaced under another
    // spelling, without adding a key.
    changes << TIniChange::Write("small", "N3", "changed") << TIniChange::Erase("large");
    ini.WriteGroup(changes);
    EXPECT_EQ(ini.ReadString("Small", "n3", "-"), QStringLiteral("changed"));
    EXPECT_EQ(ini.ReadString("Small", "N29", "-"), QStringLiteral("29"));
    EXPECT_EQ(ini.ReadString("small", "a", "-"), QStringLiteral("1"));
    // A and b from the start plus n0 to n29: 2 + 30 = 32.
    EXPECT_EQ(ini.ReadSection("Small").size(), 32);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Small"}));
    // What was written is what another reader of the file finds.
    TIniFile other(path);
    EXPECT_EQ(other.ReadString("SMALL", "n3", "-"), QStringLiteral("changed"));
    EXPECT_EQ(other.ReadSection("Small"), ini.ReadSection("Small"));
}

TEST(IniFile, FloatsAreWrittenInCForm)
{
    // Copied into a string because a later setlocale call may overwrite the text its result points
    // to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        TV_SKIP_MISSING("locale de_DE.UTF-8 is not installed");
    const QString path = tvtest::TestHome() + "/float.ini";
    QFile::remove(path);
    TIniFile ini(path);
    // Written and read back while the locale's decimal sign is a comma; a conversion that follows
    // the locale would store "2,5".
    ini.WriteFloat("S", "x", 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "x", 0), 2.5);
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(ini.ReadString("S", "x", ""), QStringLiteral("2.5"));
}

TEST(IniFile, WriteToProtectedFileThrowsAndKeepsContent)
{
    const QString dir = tvtest::MakeSharedTempDir();
    // Without privileges, as root could write despite mode 0444. Code 1 means that no exception
    // came, 2 that the content changed.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        const QString path = dir + "/ro.ini";
        tvtest::WriteFileBytes(path, "[S]\na=1\n");
        chmod(QFile::encodeName(path).constData(), 0444);
        TIniFile ini(path);
        try {
            ini.WriteString("S", "a", "2");
            return 1;
        } catch (const EIniFileException&) {
        }
        return tvtest::ReadFileBytes(path) == "[S]\na=1\n" ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

TEST(IniFile, NewFilesAreTheUsersAloneAndKeepTheirModeAfterwards)
{
    const QString path = tvtest::TestHome() + "/modes.ini";
    const QByteArray native = QFile::encodeName(path);
    // Gives the permission bits alone, without the file type, or -1 if the file cannot be
    // examined, which equals no expected mode.
    auto mode = [&native] {
        struct stat st {};
        return ::stat(native.constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    TIniFile ini(path);
    ini.WriteString("S", "a", "1");
    EXPECT_EQ(mode(), 0600);  // exports hold scrambled passwords
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // A write that created the file anew with the default mode would bring back 0600 here.
    ini.WriteString("S", "b", "2");
    EXPECT_EQ(mode(), 0640);
    EXPECT_EQ(ini.ReadString("S", "a", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("S", "b", ""), QStringLiteral("2"));
}
