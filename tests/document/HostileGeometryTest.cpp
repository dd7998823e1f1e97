// A label file is outside input: a position, size, line end, line width, corner radius
// or character size beyond what the object dialogs accept, or a page length beyond the
// page dialog's, is loaded at the nearest limit (NaN at 0). The load's warning names
// the object and the attribute, nothing beyond those ranges reaches the printer code,
// and the file stays as it was.

#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "document/PrintRunFixture.h"
#include "model/GeometryLimits.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDpi = 300;  // the fixture's printer

// The label: a page with a border, the sync mark, a box, a rounded box, a circle, a
// line and a text in a printer font, each value a placeholder "{name}" that the
// defaults or a row fill.
const char* const kLabel =
    "<labeldata>"
    "<label width=\"{width}\" height=\"{height}\" left=\"{left}\" space=\"{space}\" labeltop=\"{labeltop}\" "
    "defaultdpi=\"300\" multilabels=\"{multilabels}\" numcopies=\"1\" xoffset=\"{xoffset}\" orientation=\"{orientation}\" "
    "showborder=\"TRUE\" borderwidthmm=\"{borderwidthmm}\" borderradiusmm=\"{borderradiusmm}\"/>"
    "<object type=\"syncmarker\"><graphbase xposmm=\"{syncx}\" yposmm=\"0\" xsizemm=\"4\" ysizemm=\"4\" "
    "name=\"Sync\" printable=\"TRUE\"/><graphsync/></object>"
    "<object type=\"box\"><graphbase xposmm=\"{boxx}\" yposmm=\"{boxy}\" xsizemm=\"{boxw}\" ysizemm=\"{boxh}\" "
    "name=\"Box\" printable=\"TRUE\"/><graphbox solidfilled=\"FALSE\" linewidthmm=\"{boxline}\" "
    "roundedcorner=\"FALSE\" cornerradiusmm=\"0\"/></object>"
    "<object type=\"box\"><graphbase xposmm=\"2\" yposmm=\"12\" xsizemm=\"10\" ysizemm=\"5\" name=\"Rounded\" "
    "printable=\"TRUE\"/><graphbox solidfilled=\"FALSE\" linewidthmm=\"0.5\" roundedcorner=\"TRUE\" "
    "cornerradiusmm=\"{radius}\"/></object>"
    "<object type=\"circle\"><graphbase xposmm=\"20\" yposmm=\"2\" xsizemm=\"8\" ysizemm=\"8\" name=\"Circle\" "
    "printable=\"TRUE\"/><graphcircle solidfilled=\"FALSE\" linewidthmm=\"{circleline}\" "
    "fixedrelation=\"TRUE\"/></object>"
    "<object type=\"line\"><graphbase xposmm=\"30\" yposmm=\"5\" xsizemm=\"{linew}\" ysizemm=\"0\" name=\"Line\" "
    "printable=\"TRUE\"/><graphline linewidthmm=\"0.5\" vectorbeginxposmm=\"30\" vectorbeginyposmm=\"5\" "
    "vectorendxposmm=\"{lineend}\" vectorendyposmm=\"5\"/></object>"
    "<object type=\"text\"><graphbase xposmm=\"2\" yposmm=\"20\" xsizemm=\"10\" ysizemm=\"3\" name=\"Text\" "
    "printable=\"TRUE\"/><graphtext font=\"$ZebraFont0$\" fontsize=\"{fontsize}\" fontsizex=\"{fontsizex}\" "
    "fixedxy=\"FALSE\" align=\"0\" orientation=\"1\" bold=\"FALSE\" italic=\"FALSE\"><datafield datafieldtyp=\"0\" "
    "data=\"AB\"/></graphtext></object>"
    "<system version=\"1.8\"/></labeldata>";

const QMap<QString, QString> kDefaults = {
    {"width", "60"},    {"height", "30"}, {"left", "2"},         {"space", "3"},
    {"labeltop", "0"},  {"xoffset", "2"}, {"orientation", "1"},  {"borderwidthmm", "0.5"},
    {"borderradiusmm", "2"}, {"syncx", "0"}, {"boxx", "5"},      {"boxy", "5"},
    {"boxw", "10"},     {"boxh", "6"},    {"boxline", "0.3"},    {"radius", "1"},
    {"circleline", "0.5"}, {"linew", "10"}, {"lineend", "40"},   {"fontsize", "3"},
    {"fontsizex", "3"}, {"multilabels", "2"},
};

QString LabelXml(const QMap<QString, QString>& values)
{
    QString xml = QString::fromLatin1(kLabel);
    for (auto it = kDefaults.cbegin(); it != kDefaults.cend(); ++it)
        xml.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), values.value(it.key(), it.value()));
    return xml;
}

int Dots(double mm) { return MmToDots(mm, kDpi); }

// Every number of the commands that place and size things; none may lie beyond what
// the largest values the dialogs accept give (a page of 999 mm with a margin of 999 mm,
// an object at 989 mm): 3,000 mm is past all of them.
QStringList OutOfRangeCommands(const QByteArray& zpl)
{
    static const QRegularExpression command(
        QStringLiteral("\\^(PW|LL|LT|FO|FT|GB|GC|GD|GE|CF|A[0-9A-Z@][NRIB]?),?(-?\\d+(?:,-?\\d+)*)"));
    const long bound = Dots(3000.0);
    QStringList bad;
    for (auto it = command.globalMatch(QString::fromLatin1(zpl)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const QString& number : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (std::labs(number.toLong()) > bound)
                bad << m.captured(0);
    }
    return bad;
}

struct TRow {
    const char* why;
    QMap<QString, QString> values;
    // Each value moved: the object's name ("" for the label page) and the attribute.
    QStringList moved;
    // A piece the printer code holds (empty: the range check alone).
    QString zpl;
    int printed = 2;  // one row of labels side by side
};

}  // namespace

TEST(HostileGeometry, ValuesBeyondTheDialogsAreLoadedAtTheLimitAndNeverReachThePrinter)
{
    const QString pw = QStringLiteral("^PW");
    // With two labels side by side: margin + 2 widths + the gap between them, never more
    // than the fixture printer's 104 mm.
    auto printWidth = [](double left, double width, double xoffset) {
        return QStringLiteral("^PW%1").arg(std::min(Dots(left + 2 * width + xoffset) + 1, Dots(104)));
    };
    const TRow rows[] = {
        {"a negative label width", {{"width", "-50"}}, {"|width"}, printWidth(2, 0, 2)},
        {"a label width of 1e300 mm", {{"width", "1e300"}}, {"|width"}, printWidth(2, 999, 2)},
        {"a label width that is no number", {{"width", "nan"}}, {"|width"}, printWidth(2, 0, 2)},
        {"an infinite label width", {{"width", "inf"}}, {"|width"}, printWidth(2, 999, 2)},
        {"a label width beyond the double's range", {{"width", "1e999"}}, {"|width"}, printWidth(2, 999, 2)},
        {"a negative label height", {{"height", "-1e308"}}, {"|height"},
         QStringLiteral("^LL%1").arg(Dots(0 + 3) + 1)},
        {"a huge left margin", {{"left", "1e300"}}, {"|left"}, printWidth(999, 60, 2)},
        {"a negative gap to the next label", {{"space", "-5"}}, {"|space"},
         QStringLiteral("^LL%1").arg(Dots(30) + 1)},
        {"a huge gap between labels side by side", {{"xoffset", "1e300"}}, {"|xoffset"}, printWidth(2, 60, 999)},
        {"a turned label of 1e300 mm", {{"width", "1e300"}, {"height", "-inf"}, {"orientation", "2"}},
         {"|width", "|height"}, QString()},
        {"a label top that is no number", {{"labeltop", "nan"}}, {"|labeltop"}, QStringLiteral("^LT0")},
        {"a border line of 1e300 mm", {{"borderwidthmm", "1e300"}}, {"|borderwidthmm"},
         QStringLiteral(",%1,B,").arg(Dots(100))},
        {"a negative border radius", {{"borderradiusmm", "-inf"}}, {"|borderradiusmm"}, QString()},
        {"the sync mark far left", {{"syncx", "-1e300"}}, {"Sync|xposmm"}, QString()},
        {"a box at 1e300 mm", {{"boxx", "1e300"}, {"boxy", "-1e300"}}, {"Box|xposmm", "Box|yposmm"}, QString()},
        {"a box of 1e308 x -1e308 mm", {{"boxw", "1e308"}, {"boxh", "-1e308"}}, {"Box|xsizemm", "Box|ysizemm"},
         QStringLiteral("^GB%1,0,").arg(Dots(989))},
        {"a box size that is no number", {{"boxw", "nan"}, {"boxh", "inf"}}, {"Box|xsizemm", "Box|ysizemm"},
         QStringLiteral("^GB0,%1,").arg(Dots(989))},
        {"a box line of 1e300 mm", {{"boxline", "1e300"}}, {"Box|linewidthmm"},
         QStringLiteral(",%1,B,0").arg(Dots(999))},
        {"a corner radius of 1e300 mm", {{"radius", "1e300"}}, {"Rounded|cornerradiusmm"}, QString()},
        {"a negative circle line", {{"circleline", "-50"}}, {"Circle|linewidthmm"}, QString()},
        {"a line end at 1e300 mm", {{"lineend", "1e300"}}, {"Line|vectorendxposmm"}, QString()},
        {"a negative line box", {{"linew", "-1e300"}}, {"Line|xsizemm"}, QString()},
        {"a character height of 1e300 mm", {{"fontsize", "1e300"}, {"fontsizex", "-3"}},
         {"Text|fontsize", "Text|fontsizex"}, QString()},
        {"a hundred thousand labels side by side", {{"multilabels", "100000"}}, {"|multilabels"},
         QStringLiteral("^PW%1").arg(Dots(104)), 9},  // 558 mm held to the printer
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.why);
        tvtest::TPrintRunFixture run;
        run.ToFile("hostile.zpl");
        const QString path = tvtest::TestFile("hostile.tv");
        const QByteArray file = LabelXml(row.values).toUtf8();
        ASSERT_TRUE(tvtest::WriteFileBytes(path, file));

        QStringList messages;
        {
            tvtest::TMessageCapture capture;
            std::uint8_t result = 99;
            ASSERT_TRUE(run.doc.LoadFromFile(path, result));
            messages = capture.texts;
        }
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        const QString message = messages[0];
        EXPECT_TRUE(message.startsWith(FormatTranslatedText(QStringLiteral("IDT_LOADVALUESADJUSTED"), {path})));
        // A line per value: the page's starts with the page's name, an object's names it.
        const QString page = GetTranslatedText("IDT_LOADPAGEVALUEADJUSTED").section(QLatin1Char(','), 0, 0);
        const QStringList lines = message.split(QLatin1Char('\n'));
        for (const QString& moved : row.moved) {
            const QString object = moved.section(QLatin1Char('|'), 0, 0);
            const QString attribute = QStringLiteral("\"%1\"").arg(moved.section(QLatin1Char('|'), 1));
            const bool named = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(attribute) && (object.isEmpty() ? line.startsWith(page)
                                                                     : line.contains(QLatin1Char('"') + object + QLatin1Char('"')));
            });
            EXPECT_TRUE(named) << moved.toStdString() << "\n" << message.toStdString();
        }
        EXPECT_EQ(message.count(QLatin1Char('\n')), 1 + row.moved.size()) << "one line per value moved";
        EXPECT_FALSE(run.doc.IsModified());

        ASSERT_EQ(run.PrintThroughDialog(), row.printed);
        const QByteArray zpl = run.Output();
        EXPECT_EQ(OutOfRangeCommands(zpl).join(QLatin1Char(' ')).toStdString(), "");
        if (!row.zpl.isEmpty()) {
            EXPECT_TRUE(zpl.contains(row.zpl.toLatin1())) << row.zpl.toStdString() << "\n" << zpl.toStdString();
        }
        EXPECT_EQ(tvtest::ReadFileBytes(path), file) << "loading and printing leave the file as it was";
    }
}

// A file whose values lie within the ranges, on their limits too, loads without a word.
TEST(HostileGeometry, ValuesOnTheLimitsLoadSilently)
{
    tvtest::TPrintRunFixture run;
    const QString path = tvtest::TestFile("limits.tv");
    ASSERT_TRUE(tvtest::WriteFileBytes(path, LabelXml({{"width", "999"}, {"left", "0"}, {"boxx", "-989"},
                                                       {"boxw", "989"}, {"boxline", "999"}, {"fontsize", "989"},
                                                       {"lineend", "-1978"}, {"labeltop", "-5.3"}})
                                                 .toUtf8()));
    tvtest::TMessageCapture capture;
    std::uint8_t result = 99;
    EXPECT_TRUE(run.doc.LoadFromFile(path, result));
    EXPECT_EQ(capture.texts, QStringList());
    EXPECT_EQ(run.doc.GetLabelWidth(), 999.0);
}

// A quiet run (command line, automation) shows no window: each value moved is a warning
// line in the log; a file with very many names the first hundred and counts the rest.
TEST(HostileGeometry, QuietLoadsTellTheLog)
{
    tvtest::TPrintRunFixture run;
    run.services.SetQuiet(true);
    QString objects;
    for (int i = 0; i < 150; ++i)
        objects += QStringLiteral("<object type=\"box\"><graphbase xposmm=\"1e300\" yposmm=\"1\" xsizemm=\"1\" "
                                  "ysizemm=\"1\" name=\"B%1\"/><graphbox linewidthmm=\"0.1\"/></object>")
                       .arg(i);
    QString xml = LabelXml({});
    xml.replace(QStringLiteral("<system"), objects + QStringLiteral("<system"));
    const QString path = tvtest::TestFile("many.tv");
    ASSERT_TRUE(tvtest::WriteFileBytes(path, xml.toUtf8()));
    tvtest::TMessageCapture capture;
    const QString log = run.Traced([&] {
        std::uint8_t result = 99;
        EXPECT_TRUE(run.doc.LoadFromFile(path, result));
    });
    EXPECT_EQ(capture.texts, QStringList());
    const QStringList lines = log.split(QLatin1Char('\n')).filter(QStringLiteral("LoadLabel"));
    ASSERT_EQ(lines.size(), 101) << log.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("many.tv: ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"B0\"")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"xposmm\"")));
    EXPECT_TRUE(lines[100].contains(FormatTranslatedText(QStringLiteral("IDT_LOADVALUESMORE"), {QStringLiteral("50")})))
        << lines[100].toStdString();
    EXPECT_EQ(run.doc.GetObject(149)->GetXPos(), kMaxPositionMm);
}
