/*
 * Checks Base64 coding in both directions and the scrambled passwords that are stored as Base64
 * text. The decoders are held against each other on the same input, so the checked, the plain and
 * the TMemory form must agree on what is malformed. The password tests go through storing and
 * reading back, including damaged text and a changed key. The key can come from the registry
 * store, which the tests share, so the test that sets one deletes it again.
 */
#include "common/TestServices.h"
#include "core/Base64.h"
#include "core/ZwEinstellungen.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Base64, EncodeAndDecode)
{
    struct Case { QByteArray bytes; const char* text; };
    // The last case states its length because its first byte is zero, where a QByteArray made from
    // the bare literal would end.
    for (const Case& c : std::vector<Case>{{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""},
                                           {QByteArray("\x00\xFF\x10", 3), "AP8Q"}}) {
        EXPECT_EQ(Base64Encode(c.bytes), QString::fromLatin1(c.text));
        const std::vector<std::uint8_t> back = Base64DecodeBytes(QString::fromLatin1(c.text));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), qsizetype(back.size())), c.bytes);
    }
    // The blank and the line feed are skipped and do not count towards a group of four characters.
    const std::vector<std::uint8_t> spaced = Base64DecodeBytes("YW Jj\n");
    EXPECT_EQ(spaced, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // Missing characters count as "A".
    EXPECT_EQ(Base64DecodeBytes("YQ"), (std::vector<std::uint8_t>{'a', 0, 0}));
    EXPECT_TRUE(Base64DecodeBytes("!!!").empty());

    const TMemory m = Base64Decode("YWJj");
    ASSERT_EQ(m.GetSize(), 3);
    EXPECT_EQ(m.GetData()[2], 'c');
    TMemory copy = m;
    EXPECT_EQ(copy.GetSize(), 3);
    // A copy owns a buffer of its own, so changing or freeing one block leaves the other intact.
    EXPECT_NE(copy.GetData(), m.GetData());
    EXPECT_EQ(Base64Decode("").GetData(), nullptr);
}

TEST(Base64, PaddingOnlyClosesTheText)
{
    struct Case {
        const char* text;
        bool ok;
        QByteArray bytes;
        const char* why;
    };
    const Case cases[] = {
        {"YWI=", true, "ab", "one pad closing the last group"},
        {"YQ==", true, "a", "two pads"},
        {"YQ=", true, "a", "a short padded group is completed with padding, not with A"},
        {"YW\nI =", true, "ab", "skipped characters around the padding"},
        {"====", false, "", "padding alone made a byte 0xFF"},
        {"A===", false, "", "three pads"},
        {"=YWJj", false, "", "padding first"},
        {"YQ==YWJj", false, "", "padding in the middle"},
        {"YWJj=", false, "", "a pad as the first character of a group"},
        {"YWJjY=", false, "", "a pad as the second character of a group"},
        {"YW=j", false, "", "a character after the padding"},
    };
    for (const Case& c : cases) {
        // Starts with old content, so the rejected cases also prove that a failed decode empties
        // the output instead of leaving it.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(Base64DecodeChecked(QString::fromLatin1(c.text), bytes), c.ok) << c.why;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), c.bytes) << c.why;
        EXPECT_EQ(Base64DecodeBytes(QString::fromLatin1(c.text)), bytes) << c.why;
        EXPECT_EQ(Base64Decode(QString::fromLatin1(c.text)).GetSize(), int(c.bytes.size())) << c.why;
    }
}

TEST(Scrambler, MalformedStoredPasswordReadsAsEmptyWithAWarning)
{
    // Both stores: a label's database password and the settings' unlock password.
    const QString good = StorePassword(QStringLiteral("pw"));
    // Two more pads make the text malformed whatever good ends with: after no padding they begin a
    // new group, after one or two pads they make three or four.
    const QString bad = good + QStringLiteral("==");
    QString database, settings;
    const QString trace = tvtest::CaptureTrace(1, [&] {
        database = ReadStoredPassword(bad);
        settings = TZwEinstellungen::DecodeUnlockPwd(QStringLiteral("===="));
    });
    EXPECT_EQ(database, QString());
    EXPECT_EQ(settings, QString());
    // One warning from each of the two readers.
    EXPECT_EQ(trace.count(QStringLiteral("Gespeichertes Passwort ist kein gültiges Base64; als leer gelesen")), 2)
        << trace.toStdString();
    EXPECT_EQ(ReadStoredPassword(good), QStringLiteral("pw"));
}

TEST(Scrambler, XorIsItsOwnInverseAndRepeatsTheKey)
{
    const QByteArray key = DefaultScrambleKey();
    ASSERT_EQ(key.size(), 47);
    // A zero byte in the key would leave the text's byte at that place readable, as x XOR 0 is x.
    EXPECT_FALSE(key.contains('\0'));
    QByteArray text(100, 'x');
    const QByteArray scrambled = XorScramble(text);
    EXPECT_EQ(XorScramble(scrambled), text);
    // Comparing these two bytes works only because the text is the same letter throughout; equal
    // key bytes then give equal results.
    EXPECT_EQ(scrambled[47], scrambled[0]);  // the key starts again at 47
    // A byte equal to the key's byte scrambles to zero and survives.
    QByteArray z(1, key[0]);
    EXPECT_EQ(XorScramble(z), QByteArray(1, '\0'));
}

TEST(Scrambler, StoredPasswords)
{
    for (const QString& pw : {QString(), QStringLiteral("secret"), QStringLiteral("a much longer password with äöü")}) {
        const QString stored = StorePassword(pw);
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(!pw.isEmpty() && stored.contains(pw));
        EXPECT_EQ(ReadStoredPassword(stored), pw);
    }
    // An empty password is stored as 12 to 20 bytes of filler, so the stored text is not empty
    // either.
    const std::vector<std::uint8_t> emptyFilled = Base64DecodeBytes(StorePassword(QString()));
    EXPECT_GE(emptyFilled.size(), 12u);
    EXPECT_LE(emptyFilled.size(), 20u);
    EXPECT_EQ(ReadStoredPassword(""), QString());
    // Valid Base64 for three zero bytes, but without a password in it: this reads as empty too.
    EXPECT_EQ(ReadStoredPassword("AAAA"), QString());
    QByteArray filled("x");
    RemovePasswordFiller(filled);
    EXPECT_TRUE(filled.isEmpty());
}

TEST(Scrambler, KeyComesFromTheSettingWhenSet)
{
    // Must be stored before the setting is written, so that it is scrambled with the default key.
    const QString stored = StorePassword("pw");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein", true));
        reg.WriteBinaryData("Scrambleschluessel", QByteArray("another key"));
        reg.CloseKey();
    }
    // The new key takes effect at the next call, without a restart: old text no longer reads back,
    // while text stored from now on does.
    EXPECT_NE(ReadStoredPassword(stored), QStringLiteral("pw"));
    EXPECT_EQ(ReadStoredPassword(StorePassword("pw")), QStringLiteral("pw"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein", false));
    // Without this the other key would stay in force for later tests in this process; the last
    // check shows that the default key is back.
    reg.DeleteValue("Scrambleschluessel");
    reg.CloseKey();
    EXPECT_EQ(ReadStoredPassword(stored), QStringLiteral("pw"));
}
