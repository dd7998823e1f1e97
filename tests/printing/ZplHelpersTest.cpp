#include "core/CodePages.h"
#include "printing/ZplHelpers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

// The bytes of printer text, for readable comparisons.
QByteArray Bytes(const QString& printerText) { return PrinterTextToBytes(printerText); }

}  // namespace

TEST(FieldData, PrefixSwitchingTable)
{
    struct Case {
        const char* text;
        QByteArray expected;
    };
    QByteArray all;
    for (int c = 32; c <= 127; ++c)
        all.append(char(c));
    QByteArray allButOne;  // both prefixes and only the code 'A' left free
    for (int c = 32; c <= 127; ++c)
        if (c != 'A')
            allButOne.append(char(c));
    const Case cases[] = {
        {"Hello World", "^FDHello World"},
        {"", "^FD"},
        // The blank is the first free code: it becomes the format prefix for the field.
        {"A^B", "^CC  FDA^B CC^"},
        {"~x", "~CT ^FD~x CT~"},
        // Both prefixes, neither blank nor "!" in the text: blank for "^", "!" for "~".
        {"a^b~c", "^CC ~CT! FDa^b~c CC^!CT~"},
        // Blank and "!" taken: the next free codes in rising order are '"' and '#'.
        {" !^~", "^CC\"~CT#\"FD !^~\"CC^#CT~"},
        {all.constData(), "^FD!!! NOT PRINTABLE !!!"},
        {allButOne.constData(), "^FD!!! NOT PRINTABLE !!!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(FormatZplFieldData(QString::fromLatin1(c.text), 0)), c.expected) << c.text;

    // The new prefix never becomes the other prefix: a text with "^", without "~" and
    // with every other code up to 126 has only 127 left; one that also holds 127 is
    // not printable (taking "~" would give both prefixes the same character).
    QByteArray noTilde;
    for (int c = 32; c <= 126; ++c)
        if (c != '~')
            noTilde.append(char(c));
    EXPECT_EQ(Bytes(FormatZplFieldData(QString::fromLatin1(noTilde), 0)), "^CC\x7F\x7F" "FD" + noTilde + "\x7F" "CC^");
    EXPECT_EQ(Bytes(FormatZplFieldData(QString::fromLatin1(noTilde + "\x7F"), 0)), QByteArray("^FD!!! NOT PRINTABLE !!!"));
    QByteArray noCaret;  // the same the other way round
    for (int c = 32; c <= 127; ++c)
        if (c != '^')
            noCaret.append(char(c));
    EXPECT_EQ(Bytes(FormatZplFieldData(QString::fromLatin1(noCaret), 0)), QByteArray("^FD!!! NOT PRINTABLE !!!"));

    // Code 127 is the last candidate: a text holding 32..126 but "A" gets "A" and 127.
    QByteArray allButA;
    for (int c = 32; c <= 126; ++c)
        if (c != 'A')
            allButA.append(char(c));
    EXPECT_EQ(Bytes(FormatZplFieldData(QString::fromLatin1(allButA), 0)),
              "^CCA~CT\x7F" "AFD" + allButA + "ACC^\x7F" "CT~");
}

TEST(FieldData, CodePageConversionComesBeforeThePrefixTest)
{
    // cp1252 136 (modifier circumflex) and 152 (small tilde) become "^" and "~" in 850.
    EXPECT_EQ(Bytes(FormatZplFieldData(QString(QChar(0x02C6)), 1)), "^CC  FD^ CC^");
    EXPECT_EQ(Bytes(FormatZplFieldData(QString(QChar(0x02DC)), 1)), "~CT ^FD~ CT~");
    // Without conversion they are sent as cp1252 bytes and switch nothing.
    EXPECT_EQ(Bytes(FormatZplFieldData(QString(QChar(0x02C6)), 0)), QByteArray("^FD\x88"));

    // Latin text in 850, Cyrillic in 866, anything the code page lacks as "?".
    EXPECT_EQ(Bytes(FormatZplFieldData(QStringLiteral("Größe 5€"), 1)), QByteArray("^FDGr\x94\xE1" "e 5\x15"));
    EXPECT_EQ(Bytes(FormatZplFieldData(QStringLiteral("Ёж №1"), 2)), QByteArray("^FD\xF0\xA6 \xFC" "1"));
    EXPECT_EQ(Bytes(FormatZplFieldData(QStringLiteral("Жä€"), 0)), QByteArray("^FD?\xE4\x80"));
    EXPECT_EQ(Bytes(FormatZplFieldData(QStringLiteral("Жä"), 2)), QByteArray("^FD\x86?"));

    // Bytes above 127 after conversion are left out of the search for free codes: the
    // blank stays the first free code although 0xA0 (a no-break space in cp1252) is there.
    EXPECT_EQ(Bytes(FormatZplFieldData(QStringLiteral("\u00A0^"), 0)), QByteArray("^CC  FD\xA0^ CC^"));
}

// What a printer font prints of a text is what the conversion's code page gives back:
// the characters that differ are what the job warns about.
TEST(FieldData, WhatAPrinterFontPrintsAndWhichCharactersItLacks)
{
    struct Case {
        const char* why;
        QString text;
        int conversion;
        QString printed;
        QString missing;
    };
    const Case cases[] = {
        {"Cyrillic in code page 850: question marks", QStringLiteral("Привет"), 1, QStringLiteral("??????"),
         QStringLiteral("Привет")},
        {"the same in a Cyrillic font (866)", QStringLiteral("Привет №1"), 2, QStringLiteral("Привет №1"), QString()},
        {"German in 850", QStringLiteral("Größe Ä é"), 1, QStringLiteral("Größe Ä é"), QString()},
        {"each character named once, in order", QStringLiteral("ЖaЖbЯ"), 1, QStringLiteral("?a?b?"),
         QStringLiteral("ЖЯ")},
        {"typographic quotes and a caron letter get stand-ins in 850", QStringLiteral("„Šx“"), 1,
         QStringLiteral("\"Sx\""), QStringLiteral("„Š“")},
        {"the euro sign in 850 is a control code", QStringLiteral("5€"), 1, QStringLiteral("5\x15"),
         QStringLiteral("€")},
        {"Latin letters 866 lacks", QStringLiteral("Жä"), 2, QStringLiteral("Ж?"), QStringLiteral("ä")},
        {"a character outside the basic plane is one", QStringLiteral("a\U0001F600b"), 1, QStringLiteral("a?b"),
         QStringLiteral("\U0001F600")},
        {"a question mark of the text is no fault", QStringLiteral("wer?"), 1, QStringLiteral("wer?"), QString()},
        {"without conversion: cp1252", QStringLiteral("€Ж"), 0, QStringLiteral("€?"), QStringLiteral("Ж")},
        {"line breaks and the prefixes print as they are", QStringLiteral("a^b~\nc"), 1,
         QStringLiteral("a^b~\nc"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrintedFieldText(c.text, c.conversion), c.printed);
        EXPECT_EQ(UnprintableFieldCharacters(c.text, c.conversion), c.missing);
    }
}

TEST(FieldData, Table850MatchesTheCodePages)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray t = AnsiToCodePage850(all);
    ASSERT_EQ(t.size(), 256);
    for (int b = 0; b < 128; ++b)
        EXPECT_EQ(quint8(t[b]), b);
    // 160..255 and the florin sign: the same character at its place in code page 850.
    for (int b = 128; b < 256; ++b) {
        if (b < 160 && b != 131)
            continue;
        EXPECT_EQ(CodePageToChar(TCodePage::Cp850, quint8(t[b])), CodePageToChar(TCodePage::Cp1252, quint8(b))) << b;
    }
    const int replaced[][2] = {{128, 21}, {129, 95}, {130, 39}, {132, 34}, {133, 46}, {134, 197}, {135, 206},
                               {136, 94}, {137, 37}, {138, 83}, {139, 60}, {140, 79}, {141, 95}, {142, 90},
                               {143, 95}, {144, 95}, {145, 39}, {146, 39}, {147, 34}, {148, 34}, {149, 7},
                               {150, 45}, {151, 45}, {152, 126}, {153, 84}, {154, 115}, {155, 62}, {156, 111},
                               {157, 95}, {158, 122}, {159, 89}};
    for (const auto& r : replaced)
        EXPECT_EQ(quint8(t[r[0]]), r[1]) << r[0];
    // The argument is not changed.
    EXPECT_EQ(all.size(), 256);
    EXPECT_EQ(quint8(all[200]), 200);
}

TEST(FieldData, Table866MatchesTheCodePages)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray t = AnsiToCodePage866(all);
    for (int b = 0; b < 128; ++b)
        EXPECT_EQ(quint8(t[b]), b);
    for (int b = 192; b < 256; ++b)
        EXPECT_EQ(CodePageToChar(TCodePage::Cp866, quint8(t[b])), CodePageToChar(TCodePage::Cp1251, quint8(b))) << b;
    const int kept[][2] = {{149, 249}, {160, 255}, {161, 246}, {162, 247}, {164, 253}, {168, 240}, {170, 242},
                           {175, 244}, {176, 248}, {183, 250}, {184, 241}, {185, 252}, {186, 243}, {191, 245}};
    for (int b = 128; b < 192; ++b) {
        int expected = 32;
        for (const auto& k : kept)
            if (k[0] == b)
                expected = k[1];
        EXPECT_EQ(quint8(t[b]), expected) << b;
        if (expected != 32 && b != 149) {  // 149 is the bullet, 866 has the bullet operator
            EXPECT_EQ(CodePageToChar(TCodePage::Cp866, quint8(expected)), CodePageToChar(TCodePage::Cp1251, quint8(b)));
        }
    }
}

TEST(CodePages, RoundTripAndMissingCharacters)
{
    for (TCodePage cp : {TCodePage::Cp1252, TCodePage::Cp1251, TCodePage::Cp850, TCodePage::Cp866}) {
        QByteArray defined;
        for (int b = 0; b < 256; ++b)
            if (b == 0 || CodePageToChar(cp, quint8(b)) != QLatin1Char('?') || b == '?')
                defined.append(char(b));
        EXPECT_GE(defined.size(), 251);
        EXPECT_EQ(EncodeCodePage(DecodeCodePage(defined, cp), cp), defined);
    }
    // The five undefined bytes of cp1252 read as "?".
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(CodePageToChar(TCodePage::Cp1252, quint8(b)), QLatin1Char('?'));
    EXPECT_EQ(EncodeCodePage(QStringLiteral("€Ж"), TCodePage::Cp1252), QByteArray("\x80?"));
    EXPECT_EQ(EncodeCodePage(QStringLiteral("€Ж"), TCodePage::Cp1251), QByteArray("\x88\xC6"));
    // A character outside the basic plane is one "?", not two.
    EXPECT_EQ(EncodeCodePage(QStringLiteral("a\U0001F600b"), TCodePage::Cp1252), QByteArray("a?b"));
}

TEST(CodePages, PrinterTextKeepsBytesAndEncodesTheRestAsCp1252)
{
    QString text;
    text += QChar(0x84);  // a byte of converted field data
    text += QChar(0xE4);  // ä: the same in Latin-1 and cp1252
    text += QChar(0x20AC);  // € as text
    text += QChar(0x0416);  // Ж: not in cp1252
    text += QStringLiteral("\U0001F600");
    EXPECT_EQ(PrinterTextToBytes(text), QByteArray("\x84\xE4\x80??"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(PrinterTextToBytes(PrinterBytesToText(all)), all);
}

TEST(GraphicNames, CountUpAndWrapAfter99999)
{
    // The counters run for the whole process; work from wherever they stand.
    const int first = NewGraphicName().mid(3).toInt();
    int last = first;
    for (int i = 0; i < 100000; ++i) {
        const QString name = NewGraphicName();
        ASSERT_TRUE(name.startsWith(QLatin1String("GRA")));
        ASSERT_EQ(name.size(), 8);
        const int n = name.mid(3).toInt();
        ASSERT_EQ(n, last == 99999 ? 1 : last + 1) << name.toStdString();
        if (n == 99999) {
            EXPECT_EQ(name, QStringLiteral("GRA99999"));
        }
        if (n == 1) {
            EXPECT_EQ(name, QStringLiteral("GRA00001"));
        }
        last = n;
    }
    // The text names have a counter of their own.
    const QString t1 = NewTextGraphicName();
    const QString t2 = NewTextGraphicName();
    EXPECT_TRUE(t1.startsWith(QLatin1String("TXT")));
    EXPECT_EQ(t2.mid(3).toInt(), t1.mid(3).toInt() % 99999 + 1);
    EXPECT_EQ(NewGraphicName().mid(3).toInt(), last % 99999 + 1);
}

TEST(Counters, ParseTable)
{
    struct Case {
        const char* text;
        int set;
        bool valid;
        long double value;
    };
    const Case cases[] = {
        {"", 0, true, 0},
        {"007", 0, true, 7},
        {"ff", 5, true, 255},
        {"FF", 6, true, 255},
        {"ff", 6, true, 255},
        {"12", 7, true, 10},
        {"9", 7, false, 0},
        {"8", 7, false, 0},
        {"BA", 2, true, 26},
        {"ba", 1, true, 26},
        {"AAB", 1, true, 1},
        {"1", 1, false, 0},  // no digits in base 26
        {"z", 3, true, 35},
        {"G", 6, false, 0},
        {"3:", 6, false, 0},
        {"-1", 0, false, 0},
        {"-a", 1, false, 0},
        {"1 ", 0, false, 0},
        {"999999999999999999", 0, true, 999999999999999999.0L},
        {"1000000000000000000", 0, false, 0},
        {"12", 99, true, 12},  // outside 0..7: decimal
        {"ä", 0, false, 0},
    };
    for (const Case& c : cases) {
        long double v = -1;
        EXPECT_EQ(ParseCounterValue(QString::fromUtf8(c.text), c.set, v), c.valid) << c.text << " set " << c.set;
        EXPECT_EQ(v, c.value) << c.text << " set " << c.set;
    }
}

TEST(Counters, LongRunsOfLeadingZerosStayValid)
{
    // The weight of a digit overflows after a few thousand digits; zeros add nothing
    // and must not turn the value into "not a number".
    long double v = -1;
    EXPECT_TRUE(ParseCounterValue(QString(5000, QLatin1Char('0')) + QLatin1Char('1'), 0, v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(ParseCounterValue(QLatin1Char('1') + QString(5000, QLatin1Char('0')), 0, v));
    EXPECT_EQ(v, 0);
}

TEST(Counters, FormatTableAndRoundTrip)
{
    struct Case {
        long double value;
        int set;
        const char* text;
    };
    const Case cases[] = {{255, 6, "FF"}, {255, 5, "ff"}, {0, 1, "a"}, {0, 0, "0"},  {26, 2, "BA"},
                          {26, 1, "ba"},  {2.7L, 0, "2"}, {-5, 0, "-5"}, {35, 4, "Z"}, {35, 3, "z"},
                          {8, 7, "10"},   {12, 42, "12"}, {999999999999999999.0L, 0, "999999999999999999"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatCounterValue(c.value, c.set), QString::fromLatin1(c.text)) << c.text;

    QRandomGenerator rng(12345);
    for (int set = 0; set <= 7; ++set) {
        for (int i = 0; i < 300; ++i) {
            const long double value = (long double)(rng.generate64() % 1000000000000000000ULL);
            const QString text = FormatCounterValue(value, set);
            long double back = -1;
            ASSERT_TRUE(ParseCounterValue(text, set, back)) << text.toStdString();
            ASSERT_EQ(back, value) << text.toStdString() << " set " << set;
        }
    }
}

TEST(Counters, KeyFilterTable)
{
    struct Case {
        char16_t in;
        int set;
        char16_t out;
    };
    const Case cases[] = {
        {u'b', 6, u'B'}, {u'g', 6, 0},    {u'F', 5, u'f'}, {u'a', 0, 0},    {0x08, 0, 0x08}, {u'5', 0, u'5'},
        {u'Q', 1, u'q'}, {u'q', 2, u'Q'}, {u'7', 1, 0},    {u'7', 3, u'7'}, {u'X', 3, u'x'}, {u'x', 4, u'X'},
        {u'8', 7, 0},    {u'7', 7, u'7'}, {u'-', 0, 0},    {0xE4, 0, 0},    {0xE4, 4, 0},    {0xE4, 8, 0xE4},
        {u'?', 9, u'?'}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        QChar ch(c.in);
        EXPECT_EQ(FilterCounterChar(ch, c.set), c.out != 0) << int(c.in) << " set " << c.set;
        EXPECT_EQ(ch.unicode(), c.out) << int(c.in) << " set " << c.set;
    }
    for (int set = 0; set <= 7; ++set) {
        QChar ch(char16_t(228));
        EXPECT_FALSE(FilterCounterChar(ch, set));
    }
}
