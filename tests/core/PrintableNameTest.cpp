/*
 * Checks how names and messages are made fit to show on a terminal or in a log. PrintableName
 * turns control characters and Unicode line separators into visible escapes and leaves other text
 * alone. OneLine does the same but joins a message's own line breaks with blanks. Both tests run a
 * table of cases, and a failure names its case through the trace.
 */
#include "core/PrintableName.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* why;
    QString in;
    QString out;
};

// Reads up to the first zero unit, which is why the case with NUL is put together from QChars
// instead.
QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

TEST(PrintableName, ControlCharactersAreShownEscaped)
{
    const Case cases[] = {
        {"a plain name stays as it is", QStringLiteral("box.tv"), QStringLiteral("box.tv")},
        {"a backslash stays: a name without control characters is shown unchanged",
         QStringLiteral("a\\nb\\x1b.tv"), QStringLiteral("a\\nb\\x1b.tv")},
        {"letters beyond ASCII, blanks and quotes stay", Text(u"Über «ярлык» 1.tv"), Text(u"Über «ярлык» 1.tv")},
        {"a terminal's colour sequence and a line feed", QStringLiteral("evil\x1b[31mRED\x1b[0m\nsecond line.tv"),
         QStringLiteral("evil\\x1b[31mRED\\x1b[0m\\nsecond line.tv")},
        {"carriage return and tab by their letters", QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {"NUL and the last C0 character", QString(QChar(0)) + QChar(0x1f), QStringLiteral("\\x00\\x1f")},
        {"DEL", QStringLiteral("a\x7f"), QStringLiteral("a\\x7f")},
        {"C1: NEL and CSI, the 8-bit escape introducer", Text(u"a\u0085b\u009b"), QStringLiteral("a\\x85b\\x9b")},
        {"the first character after C1 stays", Text(u"\u00a0"), Text(u"\u00a0")},
        {"the Unicode line and paragraph separators", Text(u"a\u2028b\u2029"), QStringLiteral("a\\u2028b\\u2029")},
        {"an empty name", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrintableName(c.in), c.out);
        // Holds because backslashes are not escaped themselves. The price is that a name with a
        // typed backslash and n looks the same as one with an escaped line feed.
        EXPECT_EQ(PrintableName(PrintableName(c.in)), c.out) << "shown twice reads the same";
    }
}

TEST(PrintableName, OneLineJoinsLineBreaksAndEscapesTheRest)
{
    // The last case shows the order for messages: the name goes through PrintableName first, so
    // its line feed stays visible as an escape, and OneLine then turns only the message's own
    // breaks into blanks.
    const Case cases[] = {
        {"a message's own line break becomes a blank", QStringLiteral("Fehler\n/tmp/a.tv"),
         QStringLiteral("Fehler /tmp/a.tv")},
        {"CR LF is one break, a lone CR one too", QStringLiteral("a\r\nb\rc"), QStringLiteral("a b c")},
        {"other control characters are escaped", QStringLiteral("a\x1b[2Jb\tc"), QStringLiteral("a\\x1b[2Jb\\tc")},
        {"separators a reader may take for a line end are escaped", Text(u"a\u0085b\u2028c\x0b\x0c"),
         QStringLiteral("a\\x85b\\u2028c\\x0b\\x0c")},
        {"a name escaped before keeps its escapes", PrintableName(QStringLiteral("x\ny.tv")),
         QStringLiteral("x\\ny.tv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(OneLine(c.in), c.out);
    }
}
