/*
 * Feeds hand-built printer replies to TZwPrinterStatus and checks how they are classified, parsed
 * and written to the trace. A reply travels as text between STX and ETX: GetZebStaT picks its kind
 * from the framing, the field count and a "DIR " marker, and SetFromReply hands it to the matching
 * parser, while listings go through SetFromDirListing. The status keeps what earlier replies set,
 * so many tests depend on the order of their calls. A "~HS" answer spans three lines and is
 * counted at its third. The font name scan is compared with a slow reference scan kept here.
 */
#include "common/TestServices.h"
#include "core/TraceThread.h"
#include "printing/ZwPrinterStatus.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace {

// Wraps a body the way a complete reply arrives, STX first and ETX last. Classification depends on
// both ends, so tests of cut-off replies build their text by hand instead.
QString Framed(const QString& body) { return QChar(0x02) + body + QChar(0x03); }

// The listing scan as written down: positions from 1, the work text really shortened.
QString NaiveParseFontFileName(const QString& listing, const QString& prefix, const QString& suffix)
{
    // Both sides are upper-cased, so the search ignores case and the result comes back in
    // capitals: "uni" and "n" find "e:unin.fnt" and give "UNIN.FNT".
    QString work = listing.toUpper();
    const QString p = prefix.toUpper();
    const QString s = suffix.toUpper();
    // Strips blanks and every control character up to code 32 from both ends, so line breaks
    // around an entry go too.
    auto trim = [](const QString& t) {
        qsizetype a = 0, b = t.size();
        while (a < b && t[a].unicode() <= 32)
            ++a;
        while (b > a && t[b - 1].unicode() <= 32)
            --b;
        return t.mid(a, b - a);
    };
    // Each pass tries the first prefix left in the text. For "*E:TRIN.FNT 1" with "TRI" and "N",
    // counting from 1: P is 4, found is 7, colon is 3, dot is 8 and blank is 12, which gives
    // "TRIN" plus ".FNT".
    while (true) {
        // Adding 1 turns the index into a position counted from 1, so "not found" becomes 0. The
        // colon, dot and blank below use the same convention.
        const qsizetype P = work.indexOf(p) + 1;
        if (P == 0)
            return QString();
        qsizetype scan = P + p.size();
        qsizetype found = 0;
        // The comparison is strict, so a suffix that starts at the very last character is not
        // found. It also keeps found + 1 inside the text for the colon search below.
        while (scan < work.size()) {
            const QString chunk = work.mid(scan - 1, s.size());
            if (chunk == s) {
                found = scan;
                break;
            }
            // The chunk is as long as the suffix, so a dot stops the scan only for one-character
            // suffixes. With "TRI" and "I" the search ends at the dot of TRIN.FNT; with "CYRI" and
            // "UB" it runs on from CYRI_CGT.FNT into the later entry. The suffix test comes first,
            // so that a suffix of "." can still match.
            if (chunk == QLatin1String("."))
                break;
            ++scan;
        }
        if (!found) {
            // P counts from 1, so this drops the prefix and also the one character behind it.
            // "TRITRIN" becomes "RIN", and the second TRI is no longer seen; the real scan has to
            // give the same answer in such cases.
            work.remove(0, P + p.size());
            continue;
        }
        // Searching backwards takes the colon nearest to the suffix, which belongs to the entry
        // where the suffix was found, not to the one where the prefix was. Position 3 is the
        // lowest tried, just enough for "*E:"; a colon in the first two places does not count.
        qsizetype colon = 0;
        for (qsizetype i = found + 1; i >= 3; --i)
            if (work[i - 1] == QLatin1Char(':')) {
                colon = i;
                break;
            }
        // As an index from 0, found points at the character after the suffix's first one, so a
        // suffix of "." does not take itself for the dot of the extension.
        const qsizetype dot = work.indexOf(QLatin1Char('.'), found) + 1;
        if (!colon || !dot)
            return QString();
        // Only a real blank ends the extension. A line break does not, so an entry with no blank
        // before its line end would carry its extension on to the next blank.
        const qsizetype blank = work.indexOf(QLatin1Char(' '), dot) + 1;
        if (!blank)
            return QString();
        // The one change to the scan as written down: the name starts behind the last
        // blank before the extension (an entry never reaches into the one before).
        QString name = trim(work.mid(colon, dot - colon - 1));
        // The class covers codes 1 to 32. When none occurs, lastIndexOf gives -1 and cut + 1 is 0,
        // so the whole name is kept.
        const qsizetype cut = name.lastIndexOf(QRegularExpression(QStringLiteral("[\\x01- ]")));
        return name.mid(cut + 1) + work.mid(dot - 1, blank - dot);
    }
}

// Mixes upper and lower case on purpose: name searches ignore case, but the test for installed
// kits does not. TRII is absent, and the two CYRI entries share a prefix, so only the suffix tells
// them apart.
const QString kListing = Framed(QStringLiteral(
    "- DIR E:*.FNT\r\n*E:TRIN.FNT      12345\r\n*E:TRIB.FNT    23456\r\n*e:unin.fnt 1000\r\n"
    "*E:CYRI_CGT.FNT 3000\r\n*E:CYRI_UB.FNT 4000\r\n\r\n-  5 files\r\n"));

}  // namespace

TEST(StatusReply, SplittingRule)
{
    struct Case {
        QString text;
        QStringList fields;
    };
    // Blanks and control characters separate fields just as commas do, and blanks around a comma
    // add no empty field. A trailing comma gives an empty last field, but a comma followed by a
    // blank at the end does not. A closing quote ends its field even without a separator, and a
    // NUL ends the whole text.
    const Case cases[] = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {" a ,  b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {",a", {"", "a"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"\"x\"y", {"x", "y"}},
        {"a\tb\r\nc", {"a", "b", "c"}},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), {"x"}},
        {QStringLiteral("ü,ß"), {QStringLiteral("ü"), QStringLiteral("ß")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.fields) << c.text.toStdString();
}

TEST(StatusReply, KindOfReply)
{
    const QString stx(QChar(0x02));
    const QString etx(QChar(0x03));
    struct Case {
        QString reply;
        int kind;
    };
    // Kind 1 is a reply that has begun but does not end in ETX, even if an ETX stands earlier in
    // it. For framed text the field count decides: 2 gives 6, 3 gives 3, 4 or 6 gives 2, 11 gives
    // 5 and 12 gives 4. Text with "DIR " is a listing.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {etx, 0},
        {stx, 1},
        {stx + "1,2,3", 1},
        {stx + "1,2,3" + etx + "x", 1},
        {Framed(""), 0},
        {Framed("a"), 0},
        {Framed("1234,0"), 6},
        {Framed("anything,at,all"), 3},
        {Framed("XR-4203,V60.13.0,8,8192KB"), 2},
        {Framed("XR 4203,V60.13.0,8,8192KB,X"), 2},   // a blank in the model: 6 fields
        {Framed("X R 4203,V60.13.0,8,8192KB,X"), 0},  // two blanks: 7 fields
        {Framed("1,2,3,4,5,6,7"), 0},
        {Framed("1,2,3,4,5,6,7,8,9,10"), 0},
        {Framed("001,0,0,0,1,2,6,0,00000015,1,000"), 5},
        {Framed("030,0,0,1245,000,0,0,0,000,0,0,0"), 4},
        {Framed("1,2,3,4,5,6,7,8,9,10,11,12,13"), 0},
        {Framed("- DIR E:*.FNT\r\n"), 7},
        {Framed("-DIR E:"), 7},
        {Framed("dir E:a,b"), 3},  // "DIR " is case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZwPrinterStatus::GetZebStaT(c.reply), c.kind) << c.reply.toStdString();
    // Longer than a reply may be: not taken, whatever it holds.
    EXPECT_EQ(TZwPrinterStatus::GetZebStaT(Framed(QString(70000, QLatin1Char('x')) + QStringLiteral(",1,2"))), 0);
    // Without the length limit this would be kind 1, a reply still waiting for its ETX.
    EXPECT_EQ(TZwPrinterStatus::GetZebStaT(stx + QString(70000, QLatin1Char('x'))), 0);
}

TEST(StatusReply, ParsersFillTheirFields)
{
    // One object serves the whole test, so each block starts from the values the earlier ones
    // left. The same length line is parsed before and after the identification to show that the
    // resolution in force at that moment counts: 1245 dots are 103.75 at 12 dots/mm and 155.625 at
    // 8.
    TZwPrinterStatus s;
    // "~HS" line 1 before any "~HI": the length is computed with 300 dpi (12 dots/mm).
    ASSERT_TRUE(s.SetFromReply(Framed("030,1,1,1245,003,1,1,0,000,1,1,1")));
    EXPECT_DOUBLE_EQ(s.GetLabelLength(), 1245.0 / 12.0);
    EXPECT_TRUE(s.GetPaperOut());
    EXPECT_TRUE(s.GetPause());
    EXPECT_EQ(s.GetFormatsInReceiveBuffer(), 3);
    EXPECT_TRUE(s.GetReceiveBufferFull());
    EXPECT_TRUE(s.GetDiagnosticMode());
    EXPECT_TRUE(s.GetRamCorrupt());
    EXPECT_TRUE(s.GetUnderTemperature());
    EXPECT_TRUE(s.GetOverTemperature());
    // The first line alone does not mark the "~HS" answer as received; that happens with the third
    // line further down.
    EXPECT_FALSE(s.GetHsReceived());

    ASSERT_TRUE(s.SetFromReply(Framed("XR-4203,V60.13.0,8,8192KB")));
    EXPECT_EQ(s.GetModel(), QStringLiteral("XR-4203"));
    EXPECT_EQ(s.GetFirmware(), QStringLiteral("V60.13.0"));
    EXPECT_EQ(s.GetDpiCode(), 1);
    EXPECT_TRUE(s.GetHiReceived());
    ASSERT_TRUE(s.SetFromReply(Framed("030,0,0,1245,000,0,0,0,000,0,0,0")));
    EXPECT_DOUBLE_EQ(s.GetLabelLength(), 1245.0 / 8.0);

    struct DpiCase {
        const char* field;
        int code;
    };
    // Resolutions other than 6, 8, 12 and 24 fall back to code 2, including text and a number too
    // large for an int. "99" follows "24", so the 2 it expects shows that the fallback overwrites
    // the old code 3 and does not just leave it.
    for (const DpiCase& c : {DpiCase{"6", 0}, DpiCase{"8", 1}, DpiCase{"12", 2}, DpiCase{"24", 3}, DpiCase{"99", 2},
                             DpiCase{"x", 2}, DpiCase{"999999999999", 2}}) {
        ASSERT_TRUE(s.SetFromReply(Framed(QStringLiteral("M,V1.0.0,%1,100KB").arg(QLatin1String(c.field)))));
        EXPECT_EQ(s.GetDpiCode(), c.code) << c.field;
    }

    ASSERT_TRUE(s.SetFromReply(Framed("8192,7000,6500")));
    EXPECT_EQ(s.GetRamTotal(), 8192);
    EXPECT_EQ(s.GetRamMaxAvailable(), 7000);
    EXPECT_EQ(s.GetRamAvailable(), 6500);
    EXPECT_TRUE(s.GetHmReceived());

    ASSERT_TRUE(s.SetFromReply(Framed("001,0,1,1,1,2,6,0,00000015,1,004")));
    EXPECT_TRUE(s.GetDieCutMedia());
    EXPECT_TRUE(s.GetSensorProfile());
    EXPECT_TRUE(s.GetHeadUp());
    EXPECT_TRUE(s.GetRibbonOut());
    EXPECT_TRUE(s.GetThermalTransferMode());
    EXPECT_EQ(s.GetPrintMode(), 2);
    // Leading zeros do not make the number octal: "00000015" is 15, not 13.
    EXPECT_EQ(s.GetRemainingLabels(), 15);
    EXPECT_EQ(s.GetGraphicsStored(), 4);
    ASSERT_TRUE(s.SetFromReply(Framed("010,0,0,0,0,0,6,0,00000000,1,000")));
    EXPECT_FALSE(s.GetDieCutMedia());  // lowest bit of 10

    EXPECT_FALSE(s.IsHsReceived());
    ASSERT_TRUE(s.SetFromReply(Framed("1234,0")));
    EXPECT_TRUE(s.IsHsReceived());
    // Three of the four received flags are set by now, and validity needs the listing flag as
    // well. SetValid works on all four at once, which the last check of this block shows.
    EXPECT_FALSE(s.IsValid());
    s.SetDirReceived(true);
    EXPECT_TRUE(s.IsValid());
    s.SetValid(false);
    EXPECT_FALSE(s.GetHiReceived() || s.GetHmReceived() || s.GetHsReceived() || s.GetDirReceived());

    // Other kinds are not parsed; a parser called with the wrong reply changes nothing.
    EXPECT_FALSE(s.SetFromReply(Framed("a")));
    // The listing is recognised as kind 7, yet SetFromReply refuses it; only SetFromDirListing
    // reads listings.
    EXPECT_FALSE(s.SetFromReply(kListing));
    EXPECT_FALSE(s.SetFromHostStatusLine1(Framed("1,2")));
    EXPECT_FALSE(s.SetFromHostIdentification(QString()));
    EXPECT_EQ(s.GetRamTotal(), 8192);
}

TEST(StatusReply, GarbageAndHalfFramesNeverCrash)
{
    // The fixed seed makes every run produce the same texts, so a failure can be repeated.
    QRandomGenerator rng(99);
    // Holds what the parsers react to: frame characters, separators, the quote, NUL, and the
    // letters of "DIR" and of the font prefixes, so random text often comes close to a real reply.
    const char16_t alphabet[] = {0x02, 0x03, u',', u'"', u' ', u'1', u'A', u'.', u':', u'D', u'I', u'R', u'T', u'N',
                                 u'U', u'C', u'Y', 0x00, u'\r', u'\n', 0xFFFD, u'9'};
    TZwPrinterStatus s;
    for (int i = 0; i < 4000; ++i) {
        QString reply;
        const int len = int(rng.bounded(120));
        for (int k = 0; k < len; ++k)
            reply += QChar(alphabet[rng.bounded(int(std::size(alphabet)))]);
        // Random text rarely starts with STX and ends with ETX, so every third one is framed to
        // get past that first test.
        if (i % 3 == 0)
            reply = Framed(reply);
        const int kind = TZwPrinterStatus::GetZebStaT(reply);
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 7);
        // The parsers run whatever the kind was, because each has to cope with text meant for
        // another. Their results are not compared; finishing without a crash is the test.
        s.SetFromReply(reply);
        s.SetFromDirListing(reply);
        s.SetFromHostIdentification(reply);
        s.SetFromHostStatusLine2(reply);
        TZwPrinterStatus::ReplyForTrace(reply);
    }
}

TEST(StatusReply, FontFileNamesFromAListing)
{
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "TRI", "N"), QStringLiteral("TRIN.FNT"));
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "TRI", "I"), QString());  // TRII is not there
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "TRI", "B"), QStringLiteral("TRIB.FNT"));
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "uni", "n"), QStringLiteral("UNIN.FNT"));
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "CYRI", "CGT"), QStringLiteral("CYRI_CGT.FNT"));
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(kListing, "CYRI", "UB"), QStringLiteral("CYRI_UB.FNT"));
    // No colon within reach, no dot or no blank after the extension: no name.
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName("TRIN.FNT 1", "TRI", "N"), QString());
    // The extension has to be followed by a blank. Here the text ends with it, so no name is
    // returned although all of it is there.
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName("*E:TRIN.FNT", "TRI", "N"), QString());
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName("*E:TRIN FNT 1", "TRI", "N"), QString());
    EXPECT_EQ(TZwPrinterStatus::ParseFontFileName("*E: TRIN .FNT 1", "TRI", "N"), QStringLiteral("TRIN.FNT"));
}

TEST(StatusReply, ListingEntriesSideBySideKeepTheirOwnNames)
{
    struct Case {
        const char* listing;
        const char* prefix;
        const char* suffix;
        const char* name;
    };
    // In the first row the nearest colon before CGT is the one of E:UNIN, so the text up to the
    // dot is "UNIN.FNT 99 CYRI_CGT". Cutting behind its last blank leaves CYRI_CGT. The row with a
    // tab shows that control characters cut as well.
    const Case cases[] = {
        // The colon of the first entry stood for every later one.
        {"DIR E:*.FNT E:UNIN.FNT 99 CYRI_CGT.FNT 12 ", "CYRI", "CGT", "CYRI_CGT.FNT"},
        {"DIR E:*.FNT E:UNIN.FNT 99 CYRI_CGT.FNT 12 ", "UNI", "N", "UNIN.FNT"},
        {"DIR E:*.FNT E:UNIN.FNT 99\tCYRI_UB.FNT 12 ", "CYRI", "UB", "CYRI_UB.FNT"},
        {"*E: TRIN .FNT 1", "TRI", "N", "TRIN.FNT"},  // blanks round a name of its own are trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(QString::fromLatin1(c.listing), c.prefix, c.suffix),
                  QString::fromLatin1(c.name))
            << c.listing << " " << c.prefix << c.suffix;
    TZwPrinterStatus s;
    ASSERT_TRUE(s.SetFromDirListing(Framed("- DIR E:*.FNT E:UNIN.FNT 99 CYRI_CGT.FNT 12 CYRI_UB.FNT 7 ")));
    EXPECT_EQ(s.GetFontFileName(fpUNIN), QStringLiteral("UNIN.FNT"));
    EXPECT_EQ(s.GetFontFileName(fpCYRI_CGT), QStringLiteral("CYRI_CGT.FNT"));
    EXPECT_EQ(s.GetFontFileName(fpCYRI_UB), QStringLiteral("CYRI_UB.FNT"));
}

TEST(StatusReply, FontFileNameScanMatchesTheLiteralScan)
{
    QRandomGenerator rng(2024);
    const char alphabet[] = "TRINUBJCGYX.: _\r\nE";
    // The prefix "T" and the suffix "." are there for the corner cases: very frequent matches, and
    // a suffix equal to the character that otherwise stops the scan. Four prefixes and seven
    // suffixes make 28 comparisons for each listing.
    const QString prefixes[] = {"TRI", "UNI", "CYRI", "T"};
    const QString suffixes[] = {"N", "I", "B", "J", "CGT", "UB", "."};
    for (int i = 0; i < 3000; ++i) {
        QString listing;
        const int len = int(rng.bounded(160));
        // The size less 1 leaves out the literal's closing NUL, so no listing contains one.
        for (int k = 0; k < len; ++k)
            listing += QLatin1Char(alphabet[rng.bounded(int(sizeof(alphabet) - 1))]);
        for (const QString& p : prefixes)
            for (const QString& s : suffixes)
                ASSERT_EQ(TZwPrinterStatus::ParseFontFileName(listing, p, s), NaiveParseFontFileName(listing, p, s))
                    << listing.toStdString() << " " << p.toStdString() << " " << s.toStdString();
    }
}

TEST(StatusReply, FontFileNameScanStaysLinearOnAHostileListing)
{
    // A reply full of prefixes and nothing else: the literal scan would take quadratic
    // time; the result is simply no name.
    for (const QString& piece : {QStringLiteral("TRI"), QStringLiteral("TRI."), QStringLiteral("TRIX:")}) {
        QString body = QStringLiteral("DIR ");
        // The longest piece has 5 characters, so the body ends at most 4 below the limit and the
        // two frame characters still fit. The listing is therefore as long as possible without
        // being refused for its length.
        while (body.size() < TZwPrinterStatus::kMaxReplyLength - 8)
            body += piece;
        const QString listing = Framed(body);
        EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(listing, "TRI", "N"), QString());
        EXPECT_EQ(TZwPrinterStatus::ParseFontFileName(listing, "TRI", "CGT"), QString());
    }
}

TEST(StatusReply, DirectoryListingSetsKitsAndNames)
{
    TZwPrinterStatus s;
    ASSERT_TRUE(s.SetFromDirListing(kListing));
    EXPECT_TRUE(s.GetTriumvirateInstalled());
    // The kit test is case-sensitive: the lower-case entry of this listing does not count.
    EXPECT_FALSE(s.GetUniversInstalled());
    EXPECT_TRUE(s.GetCyrillicInstalled());
    EXPECT_TRUE(s.GetDirReceived());
    // No slot expects UNIN.FNT, although ParseFontFileName finds it in this same listing: the
    // lower-case entry does not count as an installed kit, and its name stays empty.
    const QString expected[fpCount] = {"TRIN.FNT", "", "TRIB.FNT", "", "", "", "", "", "CYRI_CGT.FNT", "CYRI_UB.FNT"};
    for (int i = 0; i < fpCount; ++i)
        EXPECT_EQ(s.GetFontFileName(i), expected[i]) << i;

    // A listing without kits sets only the received flag; kits and names stay.
    TZwPrinterStatus t(s);
    // The copy brought the flag along as true. Clearing it first makes sure that the check below
    // sees the listing set it.
    t.SetDirReceived(false);
    ASSERT_TRUE(t.SetFromDirListing(Framed(QStringLiteral("- DIR B:*.FNT\r\n-  0 files\r\n"))));
    EXPECT_TRUE(t.GetDirReceived());
    EXPECT_TRUE(t.GetTriumvirateInstalled());
    EXPECT_EQ(t.GetFontFileName(fpTRIN), QStringLiteral("TRIN.FNT"));
    // fpCount is one past the last font, and such an index gives an empty name.
    EXPECT_EQ(t.GetFontFileName(fpCount), QString());
}

TEST(StatusReply, CopyAndSelfAssignment)
{
    TZwPrinterStatus a;
    a.SetModel("M");
    a.SetRemainingLabels(7);
    a.SetFontFileName(fpUNIB, "UNIB.FNT");
    a.SetValid(true);
    TZwPrinterStatus b;
    b = a;
    EXPECT_EQ(b.GetModel(), QStringLiteral("M"));
    EXPECT_EQ(b.GetRemainingLabels(), 7);
    EXPECT_EQ(b.GetFontFileName(fpUNIB), QStringLiteral("UNIB.FNT"));
    EXPECT_TRUE(b.IsValid());
    TZwPrinterStatus& self = b;
    // Assigning the object to itself through the reference must leave its values as they were.
    b = self;
    EXPECT_EQ(b.GetModel(), QStringLiteral("M"));
    const TZwPrinterStatus fresh;
    // Code 2 stands for 12 dots/mm, the resolution used for the label length until an
    // identification has been parsed.
    EXPECT_EQ(fresh.GetDpiCode(), 2);
    EXPECT_FALSE(fresh.IsValid());
}

TEST(StatusReply, ANulMakesAFramedReplyUnrecognised)
{
    // Twelve fields of line 1 with a NUL after the second: split at the NUL it would
    // be two fields, the password line.
    const QString line1 = Framed(QStringLiteral("030,0") + QChar(u'\0') + QStringLiteral(",0,1245,000,0,0,0,000,0,0,0"));
    // Split at its NUL, the second reply would be the single field "97", and the listing would
    // still begin with a proper "DIR ". All three must be refused for the NUL itself, before their
    // content is looked at.
    const QStringList nul = {line1, Framed(QStringLiteral("97") + QChar(u'\0') + QStringLiteral("53,0")),
                             Framed(QStringLiteral("- DIR E:*.FNT\r\n*E:TRIN.FNT 1") + QChar(u'\0') +
                                    QStringLiteral(" \r\n"))};
    TZwPrinterStatus s;
    const QString trace = tvtest::CaptureTrace(2, [&] {
        for (const QString& reply : nul) {
            EXPECT_EQ(TZwPrinterStatus::GetZebStaT(reply), TZwPrinterStatus::zsUnknown);
            EXPECT_FALSE(s.SetFromReply(reply));
        }
    });
    EXPECT_FALSE(s.GetHsReceived());
    EXPECT_FALSE(s.SetFromHostStatusLine3(nul[1]));  // nor when a parser is called directly
    EXPECT_FALSE(s.SetFromHostStatusLine1(line1));
    EXPECT_FALSE(s.GetHsReceived());
    // Three replies go through two calls each, and every call traces the refusal once, which makes
    // six. The direct parser calls above come after the capture has ended and are not counted.
    EXPECT_EQ(trace.count(QStringLiteral("Antwort mit NUL-Zeichen verworfen. Daten: <STX>")), 2 * nul.size())
        << trace.toStdString();
    EXPECT_FALSE(trace.contains(QStringLiteral("53,0"))) << trace.toStdString();
}

TEST(StatusReply, PasswordsAreHiddenInEveryReplyOfAPiece)
{
    const QString line1 = Framed("030,0,0,1245,000,0,0,0,000,0,0,0");
    const QString line2 = Framed("001,0,0,0,1,2,4,0,00000000,1,000");
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        QString piece;
        QString shown;
        const char* why;
    };
    // The first field of a frame is replaced by one asterisk per character, quotes and NUL
    // included, unless the frame has the shape of another known reply. An STX at the very start
    // and an ETX at the very end are written by name, those in between as <02> and <03>. An ETX
    // with no STX before it marks the start of the piece as the inside of a reply.
    const Case cases[] = {
        {line1 + crlf + line2 + crlf + Framed("4711,0") + crlf,
         "<STX>030,0,0,1245,000,0,0,0,000,0,0,0<03><0D><0A><02>001,0,0,0,1,2,4,0,00000000,1,000<03><0D><0A>"
         "<02>****,0<03><0D><0A>",
         "the three lines of one answer in one piece"},
        {Framed("\"47,11\",0"), "<STX>*******,0<ETX>", "a quoted password with a comma, quotes and all"},
        {Framed("\"47\"\"11\",0"), "<STX>********,0<ETX>", "a quoted password with a doubled quote"},
        {line2 + crlf + QChar(0x02) + QStringLiteral("47"), "<STX>001,0,0,0,1,2,4,0,00000000,1,000<03><0D><0A><02>**",
         "a password line cut off at the end of a piece"},
        {QStringLiteral("11,0") + QChar(0x03) + crlf, "**,0<03><0D><0A>", "the rest of one at the start of a piece"},
        {Framed(QStringLiteral("47") + QChar(u'\0') + QStringLiteral("11,0")), "<STX>*****,0<ETX>",
         "a NUL inside the password"},
        {Framed("9876,0,1,2,3,4,5"), "<STX>****,0,1,2,3,4,5<ETX>", "a password line with fields added behind it"},
        {Framed("9876,0,1,2,3,4,5,6,7,8,9,10,11"), "<STX>****,0,1,2,3,4,5,6,7,8,9,10,11<ETX>",
         "a password line longer than any reply"},
        {line1, "<STX>030,0,0,1245,000,0,0,0,000,0,0,0<ETX>", "other replies are shown whole"},
        {Framed("SIM-203,V60.13.0,8,8192"), "<STX>SIM-203,V60.13.0,8,8192<ETX>", "the identification too"},
        {QStringLiteral("hello"), "hello", "a text outside any frame is shown whole"},
        {QStringLiteral("hello") + Framed("4711,0"), "hello<02>****,0<ETX>", "text before a frame is outside it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZwPrinterStatus::ReplyForTrace(c.piece), c.shown) << c.why;
    // A piece that continues a reply whose STX came in an earlier piece is inside it.
    EXPECT_EQ(TZwPrinterStatus::ReplyForTrace(QStringLiteral("4711,0"), true), QStringLiteral("****,0"));
    EXPECT_EQ(TZwPrinterStatus::ReplyForTrace(QStringLiteral("4711,0"), false), QStringLiteral("4711,0"));

    // The joined reply of a monitor that received the three lines at once, at the
    // highest trace level.
    const QString joined = line1 + crlf + line2 + crlf + Framed("\"58,13\",0") + crlf + Framed("5813,0");
    const QString trace = tvtest::CaptureTrace(9, [&] {
        EXPECT_EQ(TZwPrinterStatus::GetZebStaT(joined), TZwPrinterStatus::zsUnknown);
    });
    EXPECT_TRUE(trace.contains(QStringLiteral("StatusTyp konnte nicht ermittelt werden")));
    EXPECT_FALSE(trace.contains(QStringLiteral("58,13"))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QStringLiteral("5813"))) << trace.toStdString();
}

TEST(StatusReply, ThePasswordLineNeverReachesTheTrace)
{
    const QString log = TTraceThread::LogFilePath();
    // Removes lines from earlier runs, since the checks below search the whole file. The log is
    // read only after the inner block has ended and the services in it are gone.
    QFile::remove(log);
    {
        tvtest::TTestServices form;
        form.FormCreate();
        form.GetTraceThread()->SetLevel(9);
        TZwPrinterStatus s;
        EXPECT_TRUE(s.SetFromReply(Framed("4711,0")));
        // A password line that lost its second field is an unrecognised reply: traced,
        // but with its field hidden.
        EXPECT_EQ(TZwPrinterStatus::GetZebStaT(Framed("4711")), 0);
        EXPECT_EQ(TZwPrinterStatus::GetZebStaT(Framed("1,2,3,4,5,6,7,8")), 0);
    }
    const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
    EXPECT_TRUE(text.contains(QStringLiteral("StatusTyp konnte nicht ermittelt werden. Daten: <STX>****<ETX> Anzahl Elemente: 1")))
        << text.toStdString();
    // An unrecognised shape may be a password line with fields added: its first field
    // is hidden too.
    EXPECT_TRUE(text.contains(QStringLiteral("Daten: <STX>*,2,3,4,5,6,7,8<ETX> Anzahl Elemente: 8")));
    EXPECT_FALSE(text.contains(QStringLiteral("4711")));
    // Only the field's own characters are masked; the blanks around it stay visible.
    EXPECT_EQ(TZwPrinterStatus::ReplyForTrace(Framed(" 4711 ,0")), QStringLiteral("<STX> **** ,0<ETX>"));
    EXPECT_EQ(TZwPrinterStatus::ReplyForTrace(QChar(0x02) + QStringLiteral("47")), QStringLiteral("<STX>**"));
    QFile::remove(log);
}

namespace {

// The three lines of a "~HS" reply with formats waiting and labels remaining.
QString HsLine1(int formats) { return Framed(QStringLiteral("030,0,0,1245,%1,0,0,0,000,0,0,0").arg(formats)); }
// The labels remaining stand in the ninth of eleven fields, the waiting formats of the first line
// in the fifth of twelve. The field count tells the lines apart, so a change here must keep it.
QString HsLine2(int remaining) { return Framed(QStringLiteral("001,0,0,0,1,2,6,0,%1,0,005").arg(remaining)); }
QString HsLine3() { return Framed(QStringLiteral("1234,0")); }

}  // namespace

// A "~HS" reply is read as one: its count, labels remaining and formats waiting come
// from the same reply, taken when its third line was parsed; a reply that lost a line
// on the way is counted (its request is answered) but marked as not whole.
TEST(StatusReply, AHostStatusReplyIsReadAsOne)
{
    struct Case {
        const char* why;
        QStringList lines;
        unsigned count;
        bool whole;
        int remaining, formats;
    };
    // A first line begins a new reply, so a lost third line does no harm when a first line
    // follows. Without it, two second lines meet under one first line and the reply is not whole.
    // The last two numbers of a row are compared only when it expects a whole reply.
    const Case cases[] = {
        {"no reply yet", {}, 0, false, 0, 0},
        {"a whole reply", {HsLine1(3), HsLine2(7), HsLine3()}, 1, true, 7, 3},
        {"the next reply's first line does not change the last whole one",
         {HsLine1(3), HsLine2(7), HsLine3(), HsLine1(9)}, 1, true, 7, 3},
        {"the second line lost", {HsLine1(3), HsLine3()}, 1, false, 0, 3},
        {"the first line lost", {HsLine2(7), HsLine3()}, 1, false, 7, 0},
        {"a third line lost, then the next reply's first: the second reply is whole",
         {HsLine1(3), HsLine2(7), HsLine1(4), HsLine2(8), HsLine3()}, 1, true, 8, 4},
        {"a third line lost, then the next reply's second: not whole",
         {HsLine1(3), HsLine2(7), HsLine2(8), HsLine3()}, 1, false, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TZwPrinterStatus s;
        for (const QString& line : c.lines)
            EXPECT_TRUE(s.SetFromReply(line));
        const TZwPrinterStatus::THsReply reply = s.GetHsReply();
        EXPECT_EQ(reply.count, c.count);
        EXPECT_EQ(reply.count, s.GetHsReplyCount());
        EXPECT_EQ(reply.whole, c.whole);
        if (c.whole) {
            EXPECT_EQ(reply.remaining, c.remaining);
            EXPECT_EQ(reply.formats, c.formats);
        }
    }

    // Replies parsed line by line on one thread while another reads them: each reply
    // k carries k in both counts, so a reading that paired two replies shows.
    constexpr int kReplies = 3000;
    TZwPrinterStatus s;
    std::thread monitor([&s] {
        for (int k = 1; k <= kReplies; ++k) {
            s.SetFromReply(HsLine1(k));
            s.SetFromReply(HsLine2(k));
            s.SetFromReply(HsLine3());
        }
    });
    unsigned last = 0;
    int readings = 0, mixed = 0, backwards = 0;
    // Ends the loop if the count never gets to 3000, so that a lost reply fails the check on last
    // instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (last < unsigned(kReplies) && std::chrono::steady_clock::now() < deadline) {
        const TZwPrinterStatus::THsReply reply = s.GetHsReply();
        ++readings;
        if (reply.count < last)
            ++backwards;
        last = reply.count;
        // Reply k carries k in both lines, so a whole reading has count, labels and formats all
        // equal. A count of 0 is left out, as no reply has been completed yet. The reader may skip
        // replies, but must not see the count go back.
        if (reply.count > 0 && (!reply.whole || reply.remaining != int(reply.count) || reply.formats != int(reply.count)))
            ++mixed;
    }
    // The checks wait until after the join: leaving the test with the thread still joinable would
    // end the whole program.
    monitor.join();
    EXPECT_EQ(last, unsigned(kReplies));
    EXPECT_EQ(mixed, 0) << "of " << readings << " readings";
    EXPECT_EQ(backwards, 0);
}

// A "~HS" line whose numbers are not digits (noise on a serial line keeps the
// framing and the commas) is not taken: read as numbers its fields would say "no
// labels remaining" or "no formats waiting". The reply is still counted (its request
// is answered) but not whole, and the status keeps the values it had.
TEST(StatusReply, ALineWithDamagedNumbersMakesTheReplyNotWhole)
{
    struct Case {
        const char* why;
        QString line1, line2;
        int remaining, formats;  // the status after it: a damaged line set nothing
    };
    const Case cases[] = {
        {"labels remaining are letters", HsLine1(0), Framed(QStringLiteral("001,0,0,0,1,2,6,0,ABCDEFGH,0,005")), 40, 0},
        {"labels remaining partly digits", HsLine1(0), Framed(QStringLiteral("001,0,0,0,1,2,6,0,000A0012,0,005")), 40, 0},
        {"formats waiting are letters", Framed(QStringLiteral("030,0,0,1245,0X0,0,0,0,000,0,0,0")), HsLine2(0), 0, 2},
        {"a flag of the first line is a letter", Framed(QStringLiteral("030,Q,0,1245,000,0,0,0,000,0,0,0")),
         HsLine2(0), 0, 2},
        {"an empty number field", HsLine1(0), Framed(QStringLiteral("001,0,0,0,1,2,6,0,,0,005")), 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TZwPrinterStatus s;
        // A whole reply before: its values stay.
        ASSERT_TRUE(s.SetFromReply(HsLine1(2)));
        ASSERT_TRUE(s.SetFromReply(HsLine2(40)));
        ASSERT_TRUE(s.SetFromReply(HsLine3()));
        // The results of these two calls are not checked, because which line is refused differs
        // from case to case.
        s.SetFromReply(c.line1);
        s.SetFromReply(c.line2);
        ASSERT_TRUE(s.SetFromReply(HsLine3()));
        const TZwPrinterStatus::THsReply reply = s.GetHsReply();
        // The earlier reply and the damaged one make 2: the third line counts a reply even when a
        // line before it was refused.
        EXPECT_EQ(reply.count, 2u);
        EXPECT_FALSE(reply.whole);
        EXPECT_EQ(s.GetRemainingLabels(), c.remaining);
        EXPECT_EQ(s.GetFormatsInReceiveBuffer(), c.formats);
    }
    // The next whole reply is whole again.
    TZwPrinterStatus s;
    s.SetFromReply(HsLine1(0));
    s.SetFromReply(Framed(QStringLiteral("001,0,0,0,1,2,6,0,ABCDEFGH,0,005")));
    s.SetFromReply(HsLine3());
    for (const QString& line : {HsLine1(1), HsLine2(5), HsLine3()})
        ASSERT_TRUE(s.SetFromReply(line));
    EXPECT_TRUE(s.GetHsReply().whole);
    EXPECT_EQ(s.GetHsReply().remaining, 5);
}

TEST(StatusReply, HostStatusRepliesAreCountedAndAwaited)
{
    TZwPrinterStatus s;
    // Setting the received flags by hand must not look like an answer from the printer, so the
    // count stays at 0.
    s.SetValid(true);
    s.SetHsReceived(true);
    EXPECT_EQ(s.GetHsReplyCount(), 0u) << "only the parser counts";
    EXPECT_TRUE(s.SetFromReply(Framed("030,0,0,1245,002,0,0,0,000,0,0,0")));
    EXPECT_EQ(s.GetHsReplyCount(), 0u) << "the first line is no whole reply";
    EXPECT_TRUE(s.SetFromReply(Framed("1234,0")));
    EXPECT_EQ(s.GetHsReplyCount(), 1u);
    TZwPrinterStatus other;
    other = s;
    EXPECT_EQ(other.GetHsReplyCount(), 0u) << "assignment copies the status, not the count";
    s = TZwPrinterStatus();
    // Assigning a fresh status to s resets its values but not its count, so a caller waiting for a
    // count above the one it saw is not thrown back.
    EXPECT_EQ(s.GetHsReplyCount(), 1u);

    EXPECT_EQ(s.WaitForHsReply(0, 5000), 1u) << "a count past the one seen returns at once";
    std::thread parser([&s] {
        // The pause lets the wait below normally start before the line is parsed. If it starts
        // later, the result is the same, because the wait compares counts and 2 is already above
        // 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s.SetFromReply(Framed("1234,0"));
    });
    EXPECT_EQ(s.WaitForHsReply(1, 10000), 2u);
    parser.join();
    // When time runs out, the current count comes back, so a result equal to the count passed in
    // means that no reply arrived.
    EXPECT_EQ(s.WaitForHsReply(2, 10), 2u) << "nothing parsed: the wait ends with its time";
}
