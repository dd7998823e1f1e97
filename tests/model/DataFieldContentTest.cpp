// The data field's content: current text per type, counters in their character sets,
// the printer-side counter forms, input rules, leading fill, formulas through the
// field, and the "datafield" element read back as written.
#include <gtest/gtest.h>

#include "core/TranslatedText.h"
#include "labelfile/LabelFile.h"
#include "model/DataField.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"

namespace {

// Start is also the current value: AdvanceCounter stores its result there, and the tests read it
// back with GetSerialNumberStart.
TDataField Counter(const char* mask, const char* start, int increment = 1, TCharacterSetTyp set = cstNumeric,
                   bool suppress = false)
{
    TDataField f;
    f.SetDataFieldTyp(dftSerienummer);
    f.SetMask(QString::fromUtf8(mask));
    f.SetSerialNumberStart(QString::fromUtf8(start));
    f.SetSerialNumberInc(increment);
    f.SetCharacterSetTyp(set);
    f.SetSupressNull(suppress);
    return f;
}

// Puts kind and text of each message into one string, such as "3:...", so that a single comparison
// of the list checks the number, order, kind and wording of the messages.
QStringList JobMessages(const TPrintJob& job)
{
    QStringList texts;
    for (int i = 0; i < job.GetMessageCount(); ++i) {
        TPrintJobMessage m;
        job.GetMessage(i, m);
        texts << QString::number(m.GetKind()) + QLatin1Char(':') + m.GetText();
    }
    return texts;
}

// A counter that must not reach the printer: neither form gives printer text, and the
// job gets the one counter error. Returns the error.
QString ExpectNoPrinterText(const TDataField& f, const char* what)
{
    // Both strings start with a marker, because a refusal treats them differently: the parameters
    // are emptied, the data stays as it was.
    QString data = QStringLiteral("kept");
    QString parameters = QStringLiteral("old");
    QString error;
    EXPECT_FALSE(f.GetZplSerialization(data, parameters, 1, QString(), &error)) << what;
    EXPECT_TRUE(parameters.isEmpty()) << what;
    EXPECT_EQ(data, QStringLiteral("kept")) << what;

    TPrintJob job(nullptr, TPrintJobDescription());
    // Stands for the part of the command written so far. A refused counter must add nothing to it,
    // or the printer would get half a field.
    QString command = QStringLiteral("^FO1,1");
    EXPECT_FALSE(f.WriteZplSerialization(&job, QStringLiteral("Nr"), 0, command)) << what;
    EXPECT_EQ(command, QStringLiteral("^FO1,1")) << what;
    // The translated text holds two places in the form "%s: %s", for the field's name and the
    // error. Both are filled in one replacement.
    const QString expected =
        GetTranslatedText("IDT_COUNTERERRORFIELD").replace(QLatin1String("%s: %s"), QStringLiteral("Nr: ") + error);
    // Comparing with a list of one entry also rules out a second message for the same field.
    EXPECT_EQ(JobMessages(job), QStringList{QStringLiteral("3:") + expected}) << what;
    return error;
}

}  // namespace

TEST(DataFieldText, EachTypeGivesItsCurrentText)
{
    // One field goes through all the types with every member filled. The type decides which member
    // GetText reads, and changing it must not lose the others.
    TDataField f;
    f.SetData(QStringLiteral("fixed\ntext"));
    f.SetMask(QStringLiteral("ABC ###"));
    f.SetSerialNumberStart(QStringLiteral("007"));
    f.SetSupressNull(true);
    f.SetField(QStringLiteral("Artikel"));

    // A new field has the type for fixed text, so no type needs to be set before this check.
    EXPECT_EQ(f.GetText(), QStringLiteral("fixed\ntext"));
    f.SetDataFieldTyp(dftDialogeingabe);
    EXPECT_EQ(f.GetText(), QStringLiteral("fixed\ntext"));

    f.SetDataFieldTyp(dftSerienummer);
    EXPECT_EQ(f.GetText(), QStringLiteral("ABC   7"));         // design view: zeros as blanks
    EXPECT_EQ(f.GetPrinterText(), QStringLiteral("ABC 007"));  // printer keeps them

    f.SetDataFieldTyp(dftDatenbank);
    // As long as no record has given a value, the name of the database field stands in brackets in
    // its place.
    EXPECT_EQ(f.GetText(), QStringLiteral("[Artikel]"));
    f.SetDatabaseValue(QString());
    EXPECT_EQ(f.GetText(), QString());  // a set empty value is shown as such
    f.SetDatabaseValue(QStringLiteral("4711"));
    EXPECT_EQ(f.GetPrinterText(), QStringLiteral("4711"));
    // Clearing is not the same as setting an empty value: it brings the bracketed name back.
    f.ClearDatabaseValue();
    EXPECT_EQ(f.GetText(), QStringLiteral("[Artikel]"));

    f.SetDataFieldTyp(dftFormel);
    EXPECT_EQ(f.GetText(), QString());  // never evaluated
    // A number outside the known types must give an empty text, not the data of some other type.
    f.SetDataFieldTyp(TDataFieldTyp(9));
    EXPECT_EQ(f.GetText(), QString());
}

TEST(DataFieldText, FormulaTextIsTheLastResultAndReadingDoesNotEvaluate)
{
    TDataField f;
    f.SetDataFieldTyp(dftFormel);
    // The line break between the arguments must be skipped like a blank, since formulas may be
    // typed over several lines.
    f.SetData(QStringLiteral("CONCAT(LEFT(\"abcdef\",\r\n 2), \"-\", UCASE(\"x\"))"));
    QString error;
    ASSERT_TRUE(f.CheckExpression(error)) << error.toStdString();
    // Checking only parses the formula. There is no result yet, so the text is still empty.
    EXPECT_EQ(f.GetText(), QString());
    QString result;
    ASSERT_TRUE(f.Calculate(nullptr, result, error));
    EXPECT_EQ(result, QStringLiteral("ab-X"));
    // Calculate has stored its result in the field, and GetText returns this stored text without
    // computing again.
    EXPECT_EQ(f.GetText(), QStringLiteral("ab-X"));

    // The formula is well formed, so parsing succeeds; only the calculation finds that "x" is no
    // number to divide by.
    ASSERT_TRUE(f.ParseExpression(QStringLiteral("DIV(1, \"x\")"), error));
    EXPECT_FALSE(f.Calculate(nullptr, result, error));
    EXPECT_EQ(result, GetTranslatedText("IDT_CALC_ERROR"));
    // A failed calculation replaces the earlier result "ab-X" with the error text, so an old value
    // cannot be taken for the current one.
    EXPECT_EQ(f.GetText(), GetTranslatedText("IDT_CALC_ERROR"));
    EXPECT_TRUE(error.contains(QStringLiteral(">x<"))) << error.toStdString();

    // The closing bracket is missing, which parsing alone detects; the message speaks of too many
    // opening brackets.
    EXPECT_FALSE(f.ParseExpression(QStringLiteral("LEFT(\"a\""), error));
    EXPECT_EQ(error, GetTranslatedText("IDC_CALC_ZUVIELKLAMMERAUF"));
    // Other types need no parsing.
    f.SetDataFieldTyp(dftFesterWert);
    f.SetData(QStringLiteral("LEFT("));
    EXPECT_TRUE(f.CheckExpression(error));
    // The string still held the message of the failed parse, so this also shows that a successful
    // check clears it.
    EXPECT_TRUE(error.isEmpty());
}

TEST(DataFieldCounter, MaskLaysInTheValue)
{
    // The value fills the "#" positions from the right and other characters stay. In "##-##" the
    // value 123 puts 3 and 2 behind the hyphen, 1 before it and a 0 into the position left over.
    struct Case {
        const char* mask;
        const char* value;
        bool blanks;
        const char* expected;
    };
    // With blanks on, zeros in front are dropped before the length is compared, so "0012" fits
    // three positions and gives " 12"; without it the four digits overflow. One zero survives, so
    // "000" still shows "  0", but an empty value has no digit to keep.
    const Case cases[] = {
        {"ABC ###", "12", false, "ABC 012"},
        {"ABC ###", "12", true, "ABC  12"},
        {"ABC ###", "1234", false, "ABC !!!"},  // overflow: every position "!"
        {"ABC ###", "1234", true, "ABC !!!"},
        {"##-##", "123", false, "01-23"},
        {"###", "007", true, "  7"},
        {"###", "000", true, "  0"},
        {"###", "0012", false, "!!!"},  // zeros count unless suppressed
        {"###", "0012", true, " 12"},
        {"no positions", "5", false, "no positions"},
        {"", "", false, ""},
        {"#", "", false, "0"},
        {"#", "", true, " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyCounterMask(QString::fromUtf8(c.mask), QString::fromUtf8(c.value), c.blanks),
                  QString::fromUtf8(c.expected))
            << c.mask << " / " << c.value << " / " << c.blanks;
}

TEST(DataFieldCounter, DefaultsOfANewCounter)
{
    QString mask, start;
    // The variables start with values other than the expected ones, so a default that was not
    // written would be noticed.
    int inc = 0;
    bool suppress = true;
    GetCounterDefaults(mask, start, inc, suppress);
    EXPECT_EQ(mask, QStringLiteral("ABC ###"));
    EXPECT_EQ(start, QStringLiteral("12"));
    EXPECT_EQ(inc, 1);
    EXPECT_FALSE(suppress);
}

TEST(DataFieldCounter, AdvancesInEveryCharacterSet)
{
    struct Case {
        TCharacterSetTyp set;
        const char* start;
        // The value moves by steps times increment, and both may be negative: -1 step of 3 takes
        // 10 to 7, and 1 step of -1 takes octal 10 to 7.
        int steps;
        int increment;
        const char* expected;
    };
    // Each set counts in its own base. Letters run from a = 0 to z = 25, so "z" plus 1 is 26 and
    // is written "ba". With digits and letters z is 35, so "0z" becomes "10", and "ZZ" is 1295, so
    // the next value is "100".
    const Case cases[] = {
        // A start with leading zeros keeps its width; one without stays without.
        {cstNumeric, "0099", 1, 1, "0100"},
        {cstNumeric, "0001", 5, 1, "0006"},
        {cstNumeric, "0999", 1, 1, "1000"},
        {cstNumeric, "0010", -1, 1, "0009"},
        {cstNumeric, "99", 1, 1, "100"},
        {cstNumeric, "10", -1, 3, "7"},
        {cstAlphaLower, "aab", 1, 1, "aac"},  // "a" is the letters' zero
        {cstNumeric, "", 2, 5, "10"},  // an empty value is 0
        {cstAlphaLower, "z", 1, 1, "ba"},
        {cstAlphaUpper, "AZ", 1, 1, "BA"},
        {cstAlphaUpper, "b", 1, 1, "C"},  // typed in the other case, written in the set's
        {cstAlphaNumLower, "0z", 1, 1, "10"},
        {cstAlphaNumUpper, "ZZ", 1, 1, "100"},
        {cstHexLower, "FF", 1, 1, "100"},
        {cstHexUpper, "00FF", 1, 1, "0100"},
        {cstHexUpper, "a", 1, 1, "B"},
        {cstOctal, "77", 1, 1, "100"},
        {cstOctal, "10", 1, -1, "7"},
        {cstNumeric, "0", 65536, 65536, "4294967296"},  // no 32-bit wrap of the step
        {cstNumeric, "5", 0, 7, "5"},
    };
    for (const Case& c : cases) {
        // The mask has four positions, yet 4294967296 with its ten digits is stored in full: the
        // mask limits what is shown, not what is counted.
        TDataField f = Counter("####", c.start, c.increment, c.set);
        QString error;
        EXPECT_TRUE(f.AdvanceCounter(c.steps, &error)) << c.start << " set " << int(c.set);
        EXPECT_EQ(f.GetSerialNumberStart(), QString::fromUtf8(c.expected)) << c.start << " set " << int(c.set);
        // The error must stay empty on success, so a caller can tell from it whether there is
        // something to report.
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(DataFieldCounter, RefusesWhatItCannotCount)
{
    struct Case {
        TDataFieldTyp type;
        TCharacterSetTyp set;
        const char* start;
        int steps;
        int increment;
        // Null marks the field that is no counter at all: it refuses to advance too, but that is
        // no mistake to report.
        const char* key;  // expected message, or null for none
    };
    // In the second range case 5 + 3 * -2 is -1. The last case would reach 10 to the power of 18,
    // which is refused although it still fits 64 bits.
    const Case cases[] = {
        {dftFesterWert, cstNumeric, "5", 1, 1, nullptr},
        {dftSerienummer, cstOctal, "8", 1, 1, "IDT_COUNTERVALUEINVALID"},
        {dftSerienummer, cstNumeric, "-5", 1, 1, "IDT_COUNTERVALUEINVALID"},
        {dftSerienummer, cstNumeric, "1^XA", 1, 1, "IDT_COUNTERVALUEINVALID"},
        // Counting down past 0 stops with a message instead of storing "-1", which
        // could never be read back.
        {dftSerienummer, cstNumeric, "0", 1, -1, "IDT_COUNTERRANGE"},
        {dftSerienummer, cstNumeric, "5", 3, -2, "IDT_COUNTERRANGE"},
        {dftSerienummer, cstNumeric, "999999999999999999", 1, 1, "IDT_COUNTERRANGE"},
    };
    for (const Case& c : cases) {
        TDataField f = Counter("###", c.start, c.increment, c.set);
        f.SetDataFieldTyp(c.type);
        QString error;
        EXPECT_FALSE(f.AdvanceCounter(c.steps, &error)) << c.start;
        // The error argument may be left out; the refusal must be the same without it.
        EXPECT_FALSE(f.AdvanceCounter(c.steps)) << c.start;
        EXPECT_EQ(f.GetSerialNumberStart(), QString::fromUtf8(c.start)) << "value unchanged";
        if (c.key) {
            // The message names the value that could not be counted, put in where the translated
            // text has "%s".
            EXPECT_EQ(error, GetTranslatedText(c.key).replace(QLatin1String("%s"), QString::fromUtf8(c.start)));
        } else {
            EXPECT_TRUE(error.isEmpty());
        }
    }
    // The stopped counter still moves the other way.
    TDataField f = Counter("###", "0", -1);
    EXPECT_FALSE(f.AdvanceCounter(1));
    // -2 steps of -1 are +2. The refused step before it left the value at 0, so the result is 2.
    EXPECT_TRUE(f.AdvanceCounter(-2));
    EXPECT_EQ(f.GetSerialNumberStart(), QStringLiteral("2"));
}

// Tells which counters are too much for the plain "^SN" form and need "^SF" with a mask. The plain
// form needs decimal digits in one unbroken group and a text free of characters that the printer
// would read as its own.
TEST(DataFieldCounter, NeedsSerialFieldMask)
{
    struct Case {
        const char* mask;
        TCharacterSetTyp set;
        const char* value;
        bool expected;
    };
    // "^SN" counts the rightmost number in its text, so the 1 in "X1###" would be counted along
    // and "#-##" would lose the carry across the hyphen. A comma would end the text early, as it
    // separates the parameters. Text behind the positions, as in "###-", does no harm.
    const Case cases[] = {
        {"ABC ###", cstNumeric, "12", false},
        {"###-", cstNumeric, "1", false},
        {"", cstNumeric, "1", false},
        {"A,###", cstNumeric, "1", true},
        {"~###", cstNumeric, "1", true},
        {"^###", cstNumeric, "1", true},
        {"###", cstHexUpper, "1", true},
        {"###", cstOctal, "1", true},
        {"X1###", cstNumeric, "1", true},
        {"#-##", cstNumeric, "1", true},
        {"## ##", cstNumeric, "1", true},
        // A value that is no number may fill printer prefixes into the plain form.
        {"###", cstNumeric, "^XA", true},
        {"###", cstNumeric, "1,2", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Counter(c.mask, c.value, 1, c.set).NeedsSerialFieldMask(), c.expected) << c.mask << " " << c.value;
    // The comma alone would require the mask form, but the question is only asked for counters, so
    // another type gives false.
    TDataField fixed = Counter("A,###", "1");
    fixed.SetDataFieldTyp(dftFesterWert);
    EXPECT_FALSE(fixed.NeedsSerialFieldMask());
}

TEST(DataFieldCounter, PrinterSideForms)
{
    struct Case {
        const char* mask;
        TCharacterSetTyp set;
        const char* start;
        int increment;
        bool suppress;
        // Multiplies the step, as for several labels from one print: increment 3 and factor 4 give
        // the step 12 in "005,12,Y".
        int factor;
        const char* prefix;
        const char* data;  // "-" when the data must stay as it was
        const char* parameters;
    };
    // In the mask form the step is laid into the same mask as the value. For "#-##" with 12 and a
    // step of 2, the data is "0-12", the mask "D%DD" and the step "0%02". In the letter sets the
    // step is written in letters: 2 is "c", so "###" gives "00c". A prefix of two characters adds
    // "%%" to both parts.
    const Case cases[] = {
        // "^SN" form: the filled text with zeros, the step, "Y" keeps the zeros.
        {"ABC ###", cstNumeric, "12", 1, false, 1, "", "-", "ABC 012,1,Y"},
        {"ABC ###", cstNumeric, "12", 1, true, 1, "", "-", "ABC 012,1,N"},
        {"###", cstNumeric, "5", 3, false, 4, "", "-", "005,12,Y"},
        {"ABC ###", cstNumeric, "12", -1, false, 2, "", "-", "ABC 012,-2,Y"},
        // "^SF" form: one mask letter per counting position, "%" elsewhere.
        {"#-##", cstNumeric, "12", 1, false, 2, "", "0-12", "D%DD,0%02"},
        {"####", cstHexUpper, "00FF", 1, false, 1, "", "00FF", "HHHH,0001"},
        // Padding is "0" in every set, as the design view shows it.
        {"###", cstAlphaLower, "b", 2, false, 1, "", "00b", "aaa,00c"},
        {"##", cstAlphaNumUpper, "Z", 1, false, 1, "", "0Z", "NN,01"},
        {"##", cstAlphaNumLower, "z", 1, false, 1, "", "0z", "nn,01"},
        {"##", cstAlphaUpper, "Z", 1, false, 1, "", "0Z", "AA,0B"},
        {"##", cstHexLower, "f", 1, false, 1, "", "0f", "hh,01"},
        {"#X#", cstOctal, "7", 1, false, 1, "", "0X7", "O%O,0%1"},
        {"##", TCharacterSetTyp(8), "7", 1, false, 1, "", "07", "DD,01"},  // outside 0..7: decimal
        {"###", cstNumeric, "7", 1, true, 1, "", "-", "007,1,N"},
        // A prefix forces the mask form; the data then shows suppressed zeros as blanks.
        {"###", cstNumeric, "5", 1, false, 1, ">:", ">:005", "%%DDD,%%001"},
        {"###", cstNumeric, "5", 1, true, 1, ">:", ">:  5", "%%DDD,%%001"},
    };
    for (const Case& c : cases) {
        const TDataField f = Counter(c.mask, c.start, c.increment, c.set, c.suppress);
        // The plain form puts its whole text into the parameters and leaves the data alone, so
        // this marker has to survive; the mask form replaces it.
        QString data = QStringLiteral("-");
        QString parameters;
        QString error;
        // ASSERT here, because the strings checked afterwards mean nothing if the call was
        // refused.
        ASSERT_TRUE(f.GetZplSerialization(data, parameters, c.factor, QString::fromUtf8(c.prefix), &error))
            << c.mask << " " << c.start;
        EXPECT_EQ(data, QString::fromUtf8(c.data)) << c.mask << " " << c.start;
        EXPECT_EQ(parameters, QString::fromUtf8(c.parameters)) << c.mask << " " << c.start;
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(DataFieldCounter, ValueThatIsNoCounterNeverReachesThePrinter)
{
    // Each value holds at least one character that is no decimal digit. Some contain printer
    // commands, others just a blank, a sign or a point; the test is the same, so no list of
    // forbidden commands is needed.
    const char* hostile[] = {"1^XZ^XA^FDx", "12,99,Y^FS~JA", "~DN", "12 ", "-3", "1.5"};
    for (const char* value : hostile) {
        const QString error = ExpectNoPrinterText(Counter("ABC ###", value), value);
        // The message must quote the value, so the user can find the field with the wrong entry.
        EXPECT_TRUE(error.contains(QString::fromUtf8(value))) << error.toStdString();
    }
    // Not a counter: nothing produced, no message.
    TDataField fixed;
    // A new field holds fixed text. Both calls return false for it as for a bad counter, and only
    // the missing message tells the two apart.
    QString data, parameters, command;
    EXPECT_FALSE(fixed.GetZplSerialization(data, parameters, 1, QString()));
    TPrintJob job(nullptr, TPrintJobDescription());
    EXPECT_FALSE(fixed.WriteZplSerialization(&job, QStringLiteral("T"), 0, command));
    EXPECT_EQ(job.GetMessageCount(), 0);
}

TEST(DataFieldCounter, MaskWithControlCharactersNeverReachesThePrinter)
{
    struct Case {
        QString mask;
        // Characters below 0x20 appear as a backslash and two hex digits, so a line feed becomes
        // "\0a" and does not break the message. The two control characters from 0x7F upwards are
        // refused as well, but shown as they are.
        const char* shown;  // the mask as the message shows it
    };
    // The first two cases cover both command forms: "ABC" in front would go the plain way, while
    // "#-##" needs the mask form. The check has to come before that choice.
    const Case cases[] = {
        {QStringLiteral("ABC\n###"), "ABC\\0a###"},  // the plain "^SN" form
        {QStringLiteral("A\r\n#-##"), "A\\0d\\0a#-##"},  // the mask form "^SF"
        {QStringLiteral("###\t"), "###\\09"},
        {QStringLiteral("\x1b###"), "\\1b###"},
        {QStringLiteral("##") + QChar(0x7F), "##\x7f"},
        {QStringLiteral("##") + QChar(0x85), "##\xc2\x85"},
    };
    for (const Case& c : cases) {
        // The value 12 is sound, so the refusal can only come from the mask.
        TDataField f = Counter("", "12");
        f.SetMask(c.mask);
        EXPECT_EQ(ExpectNoPrinterText(f, c.shown),
                  FormatTranslatedText(QStringLiteral("IDT_COUNTERMASKINVALID"), {QString::fromUtf8(c.shown)}));
    }
    // Printable characters outside ASCII are no control characters.
    TDataField f = Counter("", "12");
    // Only control characters are refused; a check for plain ASCII would wrongly stop umlauts and
    // the euro sign.
    f.SetMask(QStringLiteral("Nr. ### \u00e4\u20ac"));
    QString data, parameters;
    EXPECT_TRUE(f.GetZplSerialization(data, parameters, 1, QString()));
}

TEST(DataFieldCounter, WritesTheCommandOfEitherForm)
{
    TPrintJobDescription description;
    // Three labels come from one print, so the printer has to step by three times the increment
    // from one print to the next.
    description.SetMultiLabels(3);
    TPrintJob job(nullptr, description);

    QString command;
    ASSERT_TRUE(Counter("ABC ###", "12", 2).WriteZplSerialization(&job, QStringLiteral("A"), 0, command));
    // Increment 2 times 3 labels is the step 6, and "Y" keeps the zeros, as suppressing them is
    // off.
    EXPECT_EQ(command, QStringLiteral("^SNABC 012,6,Y"));

    // A printer prefix in the mask goes through the escaped field data and "^SF".
    command.clear();
    // The caret in the mask is the printer's command prefix, so this text cannot stand in "^SN" as
    // it is.
    const TDataField caret = Counter("A^B ###", "7");
    ASSERT_TRUE(caret.WriteZplSerialization(&job, QStringLiteral("B"), 0, command));
    // The four characters "A^B " become four "%", which the printer does not count, and the three
    // positions become "DDD". The step is 1 * 3, padded to 003.
    EXPECT_EQ(command, FormatZplFieldData(QStringLiteral("A^B 007"), 0) + QStringLiteral("^SF%%%%DDD,%%%%003"));
    // "^CC" changes the command prefix, so that the caret in the data that follows is printed and
    // not obeyed.
    EXPECT_TRUE(command.startsWith(QStringLiteral("^CC")));
    EXPECT_FALSE(command.contains(QStringLiteral("^SN")));
    EXPECT_EQ(job.GetMessageCount(), 0);
}

TEST(DataFieldRules, InputRules)
{
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; each one sets
        // only the rule under test on a new field.
        void (*setup)(TDataField&);
        const char* text;
        bool valid;
    };
    // Lengths count whole characters: the text of an umlaut and an emoji is 2 long although it
    // takes 3 UTF-16 units, so a minimum of 3 refuses it and a maximum of 2 accepts the emoji with
    // an "x". Numbers are read from the front, so " 10kg" is 10 and "abc" is 0. A limit without
    // its check flag has no effect.
    const Case cases[] = {
        {"min length", [](TDataField& f) { f.SetCheckMinLen(true); f.SetMinLen(3); }, "ab", false},
        {"min length", [](TDataField& f) { f.SetCheckMinLen(true); f.SetMinLen(3); }, "abc", true},
        {"min length counts characters", [](TDataField& f) { f.SetCheckMinLen(true); f.SetMinLen(3); },
         "\xc3\xa4\xf0\x9f\x98\x80", false},
        {"max length", [](TDataField& f) { f.SetCheckMaxLen(true); f.SetMaxLen(2); }, "abc", false},
        {"max length", [](TDataField& f) { f.SetCheckMaxLen(true); f.SetMaxLen(2); }, "\xf0\x9f\x98\x80x", true},
        {"chars", [](TDataField& f) { f.SetCheckChar(true); f.SetValidChars(QStringLiteral("0123456789")); }, "12a",
         false},
        {"chars", [](TDataField& f) { f.SetCheckChar(true); f.SetValidChars(QStringLiteral("0123456789")); }, "",
         true},
        {"chars are case-sensitive", [](TDataField& f) { f.SetCheckChar(true); f.SetValidChars(QStringLiteral("ab")); },
         "aB", false},
        {"min value", [](TDataField& f) { f.SetCheckNumMin(true); f.SetNumMin(10); }, "9", false},
        {"min value, text reads 0", [](TDataField& f) { f.SetCheckNumMin(true); f.SetNumMin(10); }, "abc", false},
        {"min value", [](TDataField& f) { f.SetCheckNumMin(true); f.SetNumMin(10); }, " 10kg", true},
        {"max value", [](TDataField& f) { f.SetCheckNumMax(true); f.SetNumMax(100); }, "101", false},
        {"max value", [](TDataField& f) { f.SetCheckNumMax(true); f.SetNumMax(100); }, "100", true},
        {"max value, negative", [](TDataField& f) { f.SetCheckNumMax(true); f.SetNumMax(-5); }, "-6", true},
        {"rule values without their flag", [](TDataField& f) { f.SetMinLen(5); f.SetNumMax(1); }, "77", true},
    };
    for (const Case& c : cases) {
        for (TDataFieldTyp type : {dftFesterWert, dftDialogeingabe}) {
            TDataField f;
            f.SetDataFieldTyp(type);
            c.setup(f);
            // The text is tested before it is stored, so IsValidText must judge its argument and
            // not the field's data; IsValid then judges the stored data.
            EXPECT_EQ(f.IsValidText(QString::fromUtf8(c.text)), c.valid) << c.name << ": " << c.text;
            f.SetData(QString::fromUtf8(c.text));
            EXPECT_EQ(f.IsValid(), c.valid) << c.name << ": " << c.text;
        }
        // Formula, counter and database fields pass whatever their rules say.
        for (TDataFieldTyp type : {dftFormel, dftSerienummer, dftDatenbank}) {
            TDataField f;
            f.SetDataFieldTyp(type);
            c.setup(f);
            f.SetData(QString::fromUtf8(c.text));
            EXPECT_TRUE(f.IsValidText(QString::fromUtf8(c.text))) << c.name;
            EXPECT_TRUE(f.IsValid()) << c.name;
        }
    }
}

TEST(DataFieldRules, LeadingFill)
{
    struct Case {
        bool on;
        const char* fill;
        int length;
        const char* in;
        const char* out;
    };
    // The fill text is put in front as a whole until the length is reached: "42" with "ab" grows
    // to 4, which is below 5, and then to 6. An empty fill text must end at once, since it would
    // never reach the length.
    const Case cases[] = {
        {true, "0", 5, "42", "00042"},
        {true, "ab", 5, "42", "abab42"},  // a longer fill text may overshoot
        {true, "0", 2, "123", "123"},
        {true, "", 5, "42", "42"},
        {false, "0", 5, "42", "42"},
        {true, "0", -3, "", ""},
    };
    for (const Case& c : cases) {
        TDataField f;
        f.SetFillLeading(c.on);
        f.SetLeadingFillChar(QString::fromUtf8(c.fill));
        f.SetLeadingFillLen(c.length);
        QString value = QString::fromUtf8(c.in);
        // Changes the string in place, so with the fill switched off the value has to come back
        // untouched.
        f.FillLeading(value);
        EXPECT_EQ(value, QString::fromUtf8(c.out)) << c.fill << " " << c.length << " " << c.in;
    }
    // A fill length from a damaged file cannot make the text grow without end.
    TDataField f;
    f.SetFillLeading(true);
    f.SetLeadingFillChar(QStringLiteral("0"));
    f.SetLeadingFillLen(2000000000);
    QString value = QStringLiteral("1");
    f.FillLeading(value);
    // With a fill of one character the result ends exactly at the upper limit, where a longer one
    // could pass it.
    EXPECT_EQ(value.size(), TDataField::kMaxLeadingFillLen);
}

TEST(DataFieldElement, RoundTripsEveryStoredMember)
{
    TDataField a;
    a.SetDataFieldTyp(dftDialogeingabe);
    a.SetCharacterSetTyp(cstHexLower);
    // XML parsers turn raw line breaks and tabs in attributes into blanks, so these have to be
    // escaped in the file. The backslash before the "x" is plain text and must not be read back as
    // the start of an escape.
    a.SetData(QStringLiteral("line1\r\nline2\\x \u00e4\u20ac"));
    a.SetMask(QStringLiteral("\\#\t###"));
    a.SetTable(QStringLiteral("Tab\\le"));
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, "\x01e" would be the single character 0x1E. The control character itself may not
    // appear in an XML 1.0 file.
    a.SetField(QStringLiteral("Fi\x01" "eld"));
    a.SetSerialNumberStart(QStringLiteral("0f\n"));
    a.SetSerialNumberInc(-7);
    a.SetSequence(3);
    a.SetTranslate(true);
    a.SetLineSpacing(125);
    a.SetSupressNull(true);
    a.SetCheckMinLen(true);
    a.SetMinLen(2);
    a.SetCheckMaxLen(true);
    a.SetMaxLen(40);
    a.SetCheckChar(true);
    a.SetValidChars(QStringLiteral("ab\\\r"));
    a.SetCheckNumMin(true);
    a.SetNumMin(-12);
    // This limit stays off while the lower one is on, so the file must be able to store the two
    // apart. The upper value is left at its default.
    a.SetCheckNumMax(false);
    a.SetFillLeading(true);
    a.SetLeadingFillChar(QStringLiteral("\\"));
    a.SetLeadingFillLen(6);

    // Builds the nesting that a label file has: an object with a bar code in it, into which the
    // field then writes its "datafield" element.
    IXMLDocument doc = NewXMLDocument();
    IXMLobjectType object = GetLabelData(doc)->AddChildAs<TXMLobjectType>(QStringLiteral("object"));
    IXMLgraphbarcodeType barcode = object->AddChildAs<TXMLgraphbarcodeType>(QStringLiteral("graphbarcode"));
    a.SaveToBarcodeXml(barcode);
    QByteArray bytes;
    // The document goes through bytes and a new parse. Reading the element straight from memory
    // would not show losses from escaping or encoding.
    ASSERT_TRUE(SaveLabelFile(doc, bytes));
    IXMLDocument reread = LoadLabelFile(bytes);
    ASSERT_TRUE(reread);
    IXMLNode object2 = reread->DocumentElement()->FindChild(QStringLiteral("object"));
    ASSERT_TRUE(object2);
    IXMLNode graphbarcode = object2->FindChild(QStringLiteral("graphbarcode"));
    ASSERT_TRUE(graphbarcode);

    TDataField b;
    // Loading takes the parent element, the same one that was given to SaveToBarcodeXml, and finds
    // the "datafield" in it.
    ASSERT_TRUE(b.LoadFromXml(graphbarcode));
    // Compared member by member through the getters, so a failure names the member that was not
    // written or not read.
    EXPECT_EQ(b.GetDataFieldTyp(), a.GetDataFieldTyp());
    EXPECT_EQ(b.GetCharacterSetTyp(), a.GetCharacterSetTyp());
    EXPECT_EQ(b.GetData(), a.GetData());
    EXPECT_EQ(b.GetMask(), a.GetMask());
    EXPECT_EQ(b.GetTable(), a.GetTable());
    EXPECT_EQ(b.GetField(), a.GetField());
    EXPECT_EQ(b.GetSerialNumberStart(), a.GetSerialNumberStart());
    EXPECT_EQ(b.GetSerialNumberInc(), a.GetSerialNumberInc());
    EXPECT_EQ(b.GetSequence(), a.GetSequence());
    EXPECT_EQ(b.GetTranslate(), a.GetTranslate());
    EXPECT_EQ(b.GetLineSpacing(), a.GetLineSpacing());
    EXPECT_EQ(b.GetSupressNull(), a.GetSupressNull());
    EXPECT_EQ(b.GetCheckMinLen(), a.GetCheckMinLen());
    EXPECT_EQ(b.GetMinLen(), a.GetMinLen());
    EXPECT_EQ(b.GetCheckMaxLen(), a.GetCheckMaxLen());
    EXPECT_EQ(b.GetMaxLen(), a.GetMaxLen());
    EXPECT_EQ(b.GetCheckChar(), a.GetCheckChar());
    EXPECT_EQ(b.GetValidChars(), a.GetValidChars());
    EXPECT_EQ(b.GetCheckNumMin(), a.GetCheckNumMin());
    EXPECT_EQ(b.GetNumMin(), a.GetNumMin());
    // The switched-off check has to come back as off, although the lower limit shares its
    // "checknumeric" attribute in the file.
    EXPECT_EQ(b.GetCheckNumMax(), a.GetCheckNumMax());
    EXPECT_EQ(b.GetNumMax(), a.GetNumMax());
    EXPECT_EQ(b.GetFillLeading(), a.GetFillLeading());
    EXPECT_EQ(b.GetLeadingFillChar(), a.GetLeadingFillChar());
    EXPECT_EQ(b.GetLeadingFillLen(), a.GetLeadingFillLen());

    // Written with the rule values in the text form of the file.
    const pugi::xml_node df = graphbarcode->Node().child("datafield");
    // One attribute covers both limits: it is "TRUE" because the lower one is on. The empty
    // "nummax" then tells that there is no upper one.
    EXPECT_STREQ(df.attribute("checknumeric").value(), "TRUE");
    EXPECT_STREQ(df.attribute("nummin").value(), "-12");
    EXPECT_STREQ(df.attribute("nummax").value(), "");
    // The backslash is written as "\5c" and the carriage return as "\0d", each as two hex digits;
    // the plain letters stay as they are.
    EXPECT_STREQ(df.attribute("validchars").value(), "ab\\5c\\0d");
}
