// Saving a label document and the loader's "system" element and after-steps.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "document/ViewFixture.h"
#include "labelfile/LabelFile.h"
#include "model/GraphText.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <vector>

namespace {

using tvtest::TViewFixture;

using MessageCapture = tvtest::TMessageCapture;

QString EveryKindFixture() { return tvtest::FixtureDir() + QStringLiteral("/document/fixtures/every-kind.tv"); }

QString TempPath(const QString& name) { return tvtest::TestHome() + QLatin1Char('/') + name; }

// The names of the root's children, "object" with its type ("object:text").
QStringList RootChildren(const QByteArray& bytes)
{
    // The names come back in file order, so a comparison checks the order of the elements as well
    // as their presence. A file that does not load gives one telling entry instead of an empty
    // list, which makes a failed comparison readable.
    QStringList names;
    IXMLDocument doc = LoadLabelFile(bytes);
    if (!doc)
        return {QStringLiteral("not loadable")};
    for (pugi::xml_node n = doc->DocumentElement()->Node().first_child(); n; n = n.next_sibling()) {
        QString name = QString::fromUtf8(n.name());
        if (name == QLatin1String("object"))
            name += QLatin1Char(':') + QString::fromUtf8(n.attribute("type").value());
        names << name;
    }
    return names;
}

// The attributes of the file's "system" element as "name=value", in written order.
QStringList SystemAttributes(const QByteArray& bytes)
{
    QStringList attributes;
    IXMLDocument doc = LoadLabelFile(bytes);
    // An unreadable file gives an empty list, which can never equal the seven entries of
    // ExpectedSystem, so the comparing test still fails.
    if (!doc)
        return attributes;
    for (pugi::xml_attribute a : doc->DocumentElement()->Node().child("system").attributes())
        attributes << QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
    return attributes;
}

// The "system" attributes the writer gives, in their order.
QStringList ExpectedSystem(const QString& zoom, const TWindowPlacement& p)
{
    // The zoom is passed as text because the test also checks how it is written: three decimals,
    // as in "1.000" for a zoom of 1.
    return {QStringLiteral("version=1.8"),
            QStringLiteral("zoomfactor=") + zoom,
            QStringLiteral("windowstate=%1").arg(p.state),
            QStringLiteral("windowxpos=%1").arg(p.left),
            QStringLiteral("windowypos=%1").arg(p.top),
            QStringLiteral("windowxsize=%1").arg(p.width),
            QStringLiteral("windowysize=%1").arg(p.height)};
}

QByteArray SaveBytes(TEtikette& doc, const QString& name)
{
    const QString path = TempPath(name);
    // The helpers that return a value use EXPECT, because the ASSERT macros return without a value
    // and compile only in void functions. After a failed save the caller therefore goes on with
    // whatever the path holds.
    EXPECT_TRUE(doc.SaveToFile(path));
    return tvtest::ReadFileBytes(path);
}

QString WriteLabel(const QString& name, const QString& body)
{
    const QString path = TempPath(name);
    // The body is wrapped in the root element and written as UTF-8 without a byte order mark, so
    // the loader has to take this form as well as the one that SaveToFile writes.
    EXPECT_TRUE(tvtest::WriteFileBytes(path, (QStringLiteral("<labeldata>") + body + QStringLiteral("</labeldata>")).toUtf8()));
    return path;
}

// Saves doc into file and loads it into loaded: no message, and the object of that
// name with the box it was saved with. The loaded object; null when it is missing.
TGraphAtom* ReloadedUnchanged(TEtikette& doc, const QString& file, const QString& name, TEtikette& loaded)
{
    const QString path = TempPath(file);
    EXPECT_TRUE(doc.SaveToFile(path));
    // The capture starts after the save, so the check for an empty list speaks of messages from
    // loading.
    MessageCapture capture;
    std::uint8_t result = 0;
    EXPECT_TRUE(loaded.LoadFromFile(path, result));
    EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join(QLatin1Char('\n')).toStdString();
    // The comparison is with the live object in doc and not with numbers from the test, so it
    // holds for boxes that grew or were limited while they were set up.
    const TGraphAtom* saved = doc.FindObjectByName(name);
    TGraphAtom* back = loaded.FindObjectByName(name);
    // The failure is recorded here, but the caller goes on and must check for null before using
    // the object. The object belongs to loaded, so that document has to outlive its use.
    if (!saved || !back) {
        ADD_FAILURE() << "no object " << name.toStdString();
        return nullptr;
    }
    EXPECT_NEAR(back->GetWidth(), saved->GetWidth(), 0.001);
    EXPECT_NEAR(back->GetHeight(), saved->GetHeight(), 0.001);
    EXPECT_NEAR(back->GetXPos(), saved->GetXPos(), 0.001);
    EXPECT_NEAR(back->GetYPos(), saved->GetYPos(), 0.001);
    return back;
}

const QString kPage = QStringLiteral("<label width=\"80.000\" height=\"30.000\" left=\"2.000\" defaultdpi=\"300\"/>");
const QString kSync = QStringLiteral(
    "<object type=\"syncmarker\"><graphbase xposmm=\"1.000\" ysizemm=\"4.000\" name=\"Synchronmarke\"/>"
    "<graphsync/></object>");

}  // namespace

// Loads the fixture, saves it as a, loads a and saves it as b. The two saved files are compared
// with each other and not with the fixture, so the fixture may be laid out differently from what
// the writer gives.
TEST(EtiketteFile, EveryKindOfObjectRoundTripsByteForByte)
{
    MessageCapture capture;
    TEtikette first;
    std::uint8_t result = 99;
    ASSERT_TRUE(first.LoadFromFile(EveryKindFixture(), result));
    // The sync mark is not part of this count: the 15 are six texts, a graphic, four barcodes, a
    // line, a circle and two boxes, the same list that is expected from the file below.
    ASSERT_EQ(first.GetObjectCount(), 15);
    const QByteArray a = SaveBytes(first, QStringLiteral("every-kind-a.tv"));

    TEtikette second;
    ASSERT_TRUE(second.LoadFromFile(TempPath(QStringLiteral("every-kind-a.tv")), result));
    const QByteArray b = SaveBytes(second, QStringLiteral("every-kind-b.tv"));
    EXPECT_EQ(a, b);
    // These two bytes are the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(a.startsWith("\xFF\xFE"));
    EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join(QLatin1Char('\n')).toStdString();

    // The writers' order: page, sync mark, user objects in list order, print list,
    // history, database, system; no outline or rulers.
    QStringList expected = {QStringLiteral("label"), QStringLiteral("object:syncmarker")};
    for (const char* type : {"text", "text", "text", "text", "text", "text", "graphic", "barcode", "barcode",
                             "barcode", "barcode", "line", "circle", "box", "box"})
        expected << QStringLiteral("object:") + QLatin1String(type);
    expected << QStringLiteral("printlist") << QStringLiteral("printhist") << QStringLiteral("database")
             << QStringLiteral("system");
    EXPECT_EQ(RootChildren(a), expected);

    // What the file holds came through: names in order, the list, history and database.
    for (int i = 0; i < second.GetObjectCount(); ++i)
        EXPECT_EQ(second.GetObject(i)->GetName(), first.GetObject(i)->GetName());
    // GetDimensions fills both numbers, the rows first; the fixture's print list has two entries.
    int rows = 0, entries = 0;
    second.GetStartwert().GetDimensions(rows, entries);
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(second.GetDruckgeschichte().GetCount(), 1);
    EXPECT_EQ(second.GetDatabase().GetDsn(), QStringLiteral("Lager"));
    EXPECT_DOUBLE_EQ(second.GetZoomFactor(), 1.5);

    // A barcode's element: the symbology settings ("type" first, no data), then the
    // data field.
    IXMLDocument doc = LoadLabelFile(a);
    // The loop below does not stop at a match, so it ends with the last barcode of the file. The
    // node stays empty, and tests as false, when there is none.
    pugi::xml_node barcode;
    for (pugi::xml_node n = doc->DocumentElement()->Node().child("object"); n; n = n.next_sibling("object"))
        if (QString::fromUtf8(n.attribute("type").value()) == QLatin1String("barcode"))
            barcode = n.child("graphbarcode");
    ASSERT_TRUE(barcode);
    EXPECT_STREQ(barcode.first_child().name(), "graphbarcodebase");
    EXPECT_STREQ(barcode.first_child().first_attribute().name(), "type");
    // A missing attribute tests as false in pugixml. The content belongs to the data field, the
    // next element, and must not be written a second time here.
    EXPECT_FALSE(barcode.first_child().attribute("data"));
    EXPECT_STREQ(barcode.first_child().next_sibling().name(), "datafield");
}

TEST(EtiketteFile, NewLabelSavesPageSyncMarkDatabaseAndSystemOnly)
{
    TEtikette doc;
    const QByteArray bytes = SaveBytes(doc, QStringLiteral("new.tv"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The writer leaves out an empty print list and an empty history altogether, while the
    // database element is written even for a label that has no data source set.
    EXPECT_EQ(RootChildren(bytes), (QStringList{QStringLiteral("label"), QStringLiteral("object:syncmarker"),
                                                QStringLiteral("database"), QStringLiteral("system")}));
    // Without a window the placement is all 0.
    EXPECT_EQ(SystemAttributes(bytes), ExpectedSystem(QStringLiteral("1.000"), TWindowPlacement()));
}

TEST(EtiketteFile, SystemKeepsZoomAndTheWindowsPlacement)
{
    TViewFixture f;
    f.window.placement = TWindowPlacement{2, 10, 20, 300, 200};
    // 0.375 has an exact binary value and just three decimals, so the expected text does not
    // depend on rounding.
    f.doc.SetZoomFactor(0.375);
    EXPECT_EQ(SystemAttributes(SaveBytes(f.doc, QStringLiteral("placed.tv"))),
              ExpectedSystem(QStringLiteral("0.375"), f.window.placement));
}

// A new label file that holds the database password (scrambled, not encrypted) is for
// its owner alone; one without a password follows the umask; an existing file keeps
// its mode either way.
TEST(EtiketteFile, NewFilesWithADatabasePasswordAreTheOwnersAlone)
{
    // The umask belongs to the whole process, so it is fixed for the test and put back before the
    // modes are compared. With 022, a file created with 0666 ends up as 0644, whatever the umask
    // of the shell that started the test.
    const mode_t mask = ::umask(022);
    auto modeOf = [](const QString& path) {
        struct stat st {};
        // A file that is missing gives -1, which matches none of the expected modes.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const QString plain = TempPath(QStringLiteral("plain.tv"));
    const QString secret = TempPath(QStringLiteral("secret.tv"));
    const QString shared = TempPath(QStringLiteral("shared.tv"));
    // Files left from an earlier run would count as existing ones and keep their mode, so the test
    // would no longer look at newly created files.
    for (const QString& path : {plain, secret, shared})
        QFile::remove(path);
    TEtikette doc;
    ASSERT_TRUE(doc.SaveToFile(plain));
    ASSERT_TRUE(doc.SaveToFile(shared));
    // chmod is not subject to the umask. 0664 differs from both 0644 and 0600, so finding it again
    // after the second save shows that the mode was kept and not set anew.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0664), 0);
    // The order matters: plain and shared are created before the password is set, secret after it.
    // Saving shared once more then writes a password into a file that already exists.
    doc.GetDatabase().SetPassword(QStringLiteral("geheim"));
    ASSERT_TRUE(doc.SaveToFile(secret));
    ASSERT_TRUE(doc.SaveToFile(shared));
    ::umask(mask);
    EXPECT_EQ(modeOf(plain), 0644);
    EXPECT_EQ(modeOf(secret), 0600);
    EXPECT_EQ(modeOf(shared), 0664);
}

TEST(EtiketteFile, SuccessfulSaveClearsTheModifiedMark)
{
    TViewFixture f;
    tvtest::AddBox(f.doc, 1, 1, 5, 5);
    // PushUndo is what marks the label as modified here, and the asterisk in the window's caption
    // follows that mark.
    f.doc.PushUndo();
    ASSERT_EQ(f.window.caption, QStringLiteral("Label1*"));
    ASSERT_TRUE(f.doc.IsModified());
    ASSERT_TRUE(f.doc.SaveToFile(TempPath(QStringLiteral("saved.tv"))));
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_EQ(f.window.caption, QStringLiteral("Label1"));
    // A second change marks it again.
    f.doc.PushUndo();
    EXPECT_EQ(f.window.caption, QStringLiteral("Label1*"));
}

TEST(EtiketteFile, FailedSavesReportWhyAndKeepTheLabelModified)
{
    // The saves below run in a child without root's rights, so the directory has to be one that
    // another user can reach.
    const QString dir = tvtest::MakeSharedTempDir();
    ASSERT_FALSE(dir.isEmpty());
    const QString closed = dir + QStringLiteral("/closed");
    const QString readOnlyFile = dir + QStringLiteral("/old.tv");
    const QString fifo = dir + QStringLiteral("/pipe.tv");
    const QByteArray old = "old bytes";
    ASSERT_TRUE(QDir().mkpath(closed));
    // Without write permission on the directory no file can be created in it, whereas the next
    // file is itself read-only in a directory that can be written. The two cases must give
    // different messages.
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
    ASSERT_TRUE(tvtest::WriteFileBytes(readOnlyFile, old));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnlyFile).constData(), 0444), 0);
    // A named pipe exists and grants write permission, but it is not a regular file, so it gets
    // the general message instead of one of the protection messages.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const struct {
        QString target;
        const char* key;
    } cases[] = {
        {closed + QStringLiteral("/new.tv"), "IDT_SAVEERRORDIRPROTFN"},
        {readOnlyFile, "IDT_SAVEERRORFILEPROTFN"},
        {fifo, "IDT_SAVEERRORFN"},
        {dir + QStringLiteral("/missing/new.tv"), "IDT_SAVEERRORDIRMISSINGFN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The child (without root's rights) answers 1 when exactly one warning with the
        // key's text came and the label stayed modified.
        const int status = tvtest::RunUnprivileged([&c]() -> int {
            MessageCapture capture;
            TEtikette doc;
            // The label has to be modified before the save, otherwise the check that a failed save
            // keeps the mark would prove nothing.
            doc.PushUndo();
            // Status 2 means that the save succeeded although it had to fail; 3 means a wrong
            // message or a lost mark. The parent sees only this number, so each outcome needs its
            // own.
            if (doc.SaveToFile(c.target))
                return 2;
            const QString expected = FormatTranslatedText(QLatin1String(c.key), {c.target});
            // The icon is read only when the texts match a list of one entry, so index 0 exists at
            // that point.
            const bool reported = capture.texts == QStringList{expected} && capture.icons[0] == TMsgIcon::Warning;
            return reported && doc.IsModified() ? 1 : 3;
        });
        EXPECT_EQ(status, 1);
    }
    // A failed save must not have truncated the old file, nor left a partial or temporary file in
    // the closed directory.
    EXPECT_EQ(tvtest::ReadFileBytes(readOnlyFile), old);
    EXPECT_TRUE(QDir(closed).isEmpty());
    ::chmod(QFile::encodeName(closed).constData(), 0777);
    QDir(dir).removeRecursively();
}

TEST(EtiketteFile, QuietSaveErrorsGoToTheTrace)
{
    MessageCapture capture;
    const QString fifo = TempPath(QStringLiteral("quiet.tv"));
    // The pipe makes the save fail even for root, which ignores permission bits, so this test
    // needs no unprivileged child.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TEtikette doc;
    // Starts as true so that the expectation below also fails if the traced function never ran.
    bool saved = true;
    const QString log = tvtest::CaptureTrace(1, [&] {
        // The cast holds only while the process's services are the test services.
        static_cast<tvtest::TTestServices*>(Services())->SetQuiet(true);
        saved = doc.SaveToFile(fifo);
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(capture.texts.isEmpty());
    // The trace carries the same translated text that the message box would have shown, with the
    // path filled in.
    EXPECT_TRUE(log.contains(QStringLiteral(" E Automation ") +
                             FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"), {fifo})))
        << log.toStdString();
}

TEST(EtiketteFile, StoredPlacementIsAppliedOnlyWhenComplete)
{
    struct Case {
        const char* name;
        QString attributes;
        bool automation;
        bool applied;
    };
    // State 0 is applied only when all four numbers are greater than 0, so a single 0 or a
    // negative one drops the whole placement. States 1 and 2 need no rectangle. Under automation
    // even a complete placement is ignored.
    const Case cases[] = {
        {"normal with a whole rectangle",
         "windowstate=\"0\" windowxpos=\"10\" windowypos=\"20\" windowxsize=\"300\" windowysize=\"200\"", false, true},
        {"normal with one number 0",
         "windowstate=\"0\" windowxpos=\"0\" windowypos=\"20\" windowxsize=\"300\" windowysize=\"200\"", false, false},
        {"normal with a negative number",
         "windowstate=\"0\" windowxpos=\"10\" windowypos=\"-5\" windowxsize=\"300\" windowysize=\"200\"", false, false},
        {"maximised without a rectangle", "windowstate=\"2\"", false, true},
        {"minimised without a rectangle", "windowstate=\"1\" windowxpos=\"0\"", false, true},
        {"no placement at all", "", false, false},
        {"automation ignores it",
         "windowstate=\"2\" windowxpos=\"10\" windowypos=\"20\" windowxsize=\"300\" windowysize=\"200\"", true, false},
    };
    for (const Case& c : cases) {
        // A new fixture for each case lets the window's count of placements start at 0, so 1 means
        // that the load applied it exactly once.
        TViewFixture f;
        f.services.SetAutomation(c.automation);
        MessageCapture capture;
        const QString path = WriteLabel(QStringLiteral("placement.tv"),
                                        kPage + kSync + QStringLiteral("<system version=\"1.8\" %1/>").arg(c.attributes));
        std::uint8_t result = 0;
        ASSERT_TRUE(f.doc.LoadFromFile(path, result)) << c.name;
        EXPECT_EQ(f.window.placementsSet, c.applied ? 1 : 0) << c.name;
        // The rectangle is compared only where the case stores one; among the applied cases that
        // is the first.
        if (c.applied && c.attributes.contains(QLatin1String("windowxsize"))) {
            EXPECT_EQ(f.window.placement.left, 10) << c.name;
            EXPECT_EQ(f.window.placement.width, 300) << c.name;
        }
    }
    // Text mode reads the placement the same way: it is read in the first pass.
    TViewFixture f;
    ASSERT_TRUE(f.doc.LoadFromXmlText(QStringLiteral("<labeldata>") + kPage + kSync +
                                      QStringLiteral("<system windowstate=\"2\"/></labeldata>")));
    EXPECT_EQ(f.window.placement.state, 2);
}

TEST(EtiketteFile, LoadedLabelIsNotModifiedAndHasNoUndo)
{
    TViewFixture f;
    // The caption is set by hand, so an asterisk added during the load would show up in the
    // comparison below.
    f.window.caption = QStringLiteral("every-kind.tv");
    MessageCapture capture;
    std::uint8_t result = 0;
    ASSERT_TRUE(f.doc.LoadFromFile(EveryKindFixture(), result));
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_FALSE(f.doc.CanUndo());
    EXPECT_EQ(f.window.caption, QStringLiteral("every-kind.tv"));
    // The zoom was set and shown, and the view painted.
    EXPECT_DOUBLE_EQ(f.doc.GetZoomFactor(), 1.5);
    EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty());
}

TEST(EtiketteFile, LoadShowsTheLoadMessageUnlessAFormulaFailed)
{
    const auto formulaText = [](const QString& formula) {
        // The formula is placed inside an XML attribute, so its quotes have to be given as &quot;
        // by the caller. CONCAT(&quot;a&quot;, &quot;b&quot;) reaches the data field as
        // CONCAT("a", "b").
        return QStringLiteral(
                   "<object type=\"text\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"30.000\" "
                   "ysizemm=\"4.000\" name=\"F\"/><graphtext font=\"Arial\" fontsize=\"3.000\">"
                   "<datafield datafieldtyp=\"2\" data=\"%1\"/></graphtext></object>")
            .arg(formula);
    };
    struct Case {
        const char* why;
        QString formula;
        QString lastStatus;
    };
    // The file is called my.label.tv so that its name has two dots: only the last extension is
    // taken off, which leaves my.label in the message.
    const std::vector<Case> cases = {
        {"a formula that calculates: the load message names the file without folder and extension",
         QStringLiteral("CONCAT(&quot;a&quot;, &quot;b&quot;)"),
         QStringLiteral("1 ") + FormatTranslatedText(QStringLiteral("IDT_LOADMSG"), {QStringLiteral("my.label")})},
        {"a formula that does not parse was reported while reading: no load message", QStringLiteral("CONCAT(("),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TViewFixture f;
        MessageCapture capture;
        std::uint8_t result = 0;
        ASSERT_TRUE(f.doc.LoadFromFile(WriteLabel(QStringLiteral("my.label.tv"), kPage + kSync + formulaText(c.formula)),
                                       result));
        // The formulas' own status may come first; the load message is what stays shown.
        EXPECT_EQ(f.window.statuses.isEmpty() ? QString() : f.window.statuses.last(), c.lastStatus)
            << f.window.statuses.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f.doc.IsModified());
    }
}

TEST(EtiketteFile, ConvertedLabelsAreRefitted)
{
    // A barcode whose stored box does not fit its content and settings.
    const QString barcode = QStringLiteral(
        "<object type=\"barcode\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"70.000\" "
        "ysizemm=\"9.000\" name=\"B\"/><graphbarcode><graphbarcodebase type=\"Code 128\" printratio=\"3.000\" "
        "modulewidth=\"2\" orientation=\"1\"/><datafield datafieldtyp=\"0\" data=\"123\"/></graphbarcode></object>");
    // Both rounds load the same barcode and differ only in the psconverted attribute, so a
    // difference in width can come from nothing else.
    for (const bool converted : {false, true}) {
        MessageCapture capture;
        TEtikette doc;
        const QString system = QStringLiteral("<system version=\"1.8\" psconverted=\"%1\"/>")
                                   .arg(converted ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        std::uint8_t result = 0;
        ASSERT_TRUE(
            doc.LoadFromFile(WriteLabel(QStringLiteral("converted.tv"), kPage + kSync + barcode + system), result));
        // "123" at module width 2 needs far less than the stored 70 mm. A converted label is
        // fitted to that content and drops below 40 mm, while an ordinary one must keep its stored
        // box untouched.
        const double width = doc.GetObject(0)->GetWidth();
        if (converted)
            EXPECT_LT(width, 40.0);
        else
            EXPECT_DOUBLE_EQ(width, 70.0);
        // Refitting changes the object, but it is part of loading and must not count as a change
        // by the user.
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(EtiketteFile, TextModeIgnoresPrintListHistoryAndDatabase)
{
    QFile fixture(EveryKindFixture());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture is the one that gives two print list entries, one history entry, a data source
    // and zoom 1.5 when it is loaded as a file, so the empty values below show what text mode
    // skips.
    const QString xml = QString::fromUtf8(fixture.readAll());
    TViewFixture f;
    ASSERT_TRUE(f.doc.LoadFromXmlText(xml));
    EXPECT_EQ(f.doc.GetObjectCount(), 15);
    int rows = 0, entries = 0;
    f.doc.GetStartwert().GetDimensions(rows, entries);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(f.doc.GetDruckgeschichte().GetCount(), 0);
    EXPECT_TRUE(f.doc.GetDatabase().GetDsn().isEmpty());
    // None of the after-steps: no zoom, no status.
    EXPECT_DOUBLE_EQ(f.doc.GetZoomFactor(), 1.0);
    EXPECT_TRUE(f.window.statuses.isEmpty());
}

// A text at the largest character size grows its box with its text only as far as a
// label file holds: what is saved loads without a warning and with the same box,
// whatever the font, orientation and alignment (a right-aligned text that grows
// towards the origin keeps its corner within the positions a file holds).
TEST(EtiketteFile, ATextAtTheLargestSizeLoadsAsItWasSaved)
{
    struct Case {
        const char* why;
        const char* font;
        std::uint8_t orientation;
        std::uint8_t align;
        double x;
    };
    // In the last case only 89 mm lie between x -900 and the limit of -989, so a text that grows
    // to the left reaches the limit of the positions as well as that of the size.
    const Case cases[] = {
        {"a scalable printer font", "$ZebraFont0$", 1, kTextAlignLeft, 5.0},
        {"a screen font", "DejaVu Sans", 1, kTextAlignLeft, 5.0},
        {"turned a quarter", "$ZebraFont0$", 2, kTextAlignLeft, 5.0},
        {"right-aligned near the left end of the positions", "$ZebraFont0$", 1, kTextAlignRight, -900.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TEtikette doc;
        TGraphText* text = doc.AddTextObject();
        text->SetName(QStringLiteral("Big"));
        text->SetXPos(c.x);
        text->SetYPos(5.0);
        text->SetFontName(QString::fromLatin1(c.font));
        text->StoreOrientation(c.orientation);
        text->SetAlign(c.align);
        text->SetData(QStringLiteral("Hello"));
        // The size is set last, so the box grows with font, orientation, alignment and content
        // already in place.
        text->SetFontSize(989.0);
        // Size and position are limited separately: at most 989 mm for each side, and no corner
        // below -989.
        EXPECT_LE(text->GetWidth(), 989.0);
        EXPECT_LE(text->GetHeight(), 989.0);
        EXPECT_GE(text->GetXPos(), -989.0);
        TEtikette loaded;
        // The result is not needed, since the helper itself reports a missing object, a message or
        // a changed box.
        ReloadedUnchanged(doc, QStringLiteral("big-text.tv"), QStringLiteral("Big"), loaded);
    }
}

namespace {

// The field line a barcode sends for the first column of an unturned 300 dpi job.
QByteArray FieldLineOf(TGraphBarcode& barcode)
{
    TZwPrinter printer;
    printer.SetDpi(300);
    TPrintJobDescription description;
    TPrintJob job(nullptr, description);
    // An item has to be begun before the barcode writes, because its lines are read back from item
    // 0.
    job.BeginItem();
    barcode.WriteZpl(&job, &printer, 1);
    const TPrintJobItem& item = job.GetItem(0);
    // The last line is taken because other lines may come before it; an item without lines gives
    // empty bytes instead of an index of -1.
    return item.GetLineCount() > 0 ? item.GetLine(item.GetLineCount() - 1) : QByteArray();
}

}  // namespace

// A barcode whose symbol is longer than a label file holds (a long content at a large
// module width) keeps its box within what a file holds: what is saved loads without a
// warning, with the same box, and prints the same symbol at the same place.
TEST(EtiketteFile, ABarcodeLongerThanAFileHoldsLoadsAsItWasSaved)
{
    struct Case {
        const char* why;
        TBarcodeType code;
        std::uint8_t orientation;
        int moduleWidth;
        int characters;
    };
    // Code 128 takes 11 modules for each letter and 35 more for start, check and stop: 200 letters
    // make 2235 modules, at width 10 that is 22350 dots, or about 1892 mm at 300 dpi. That is
    // nearly twice the 989 mm a box may have.
    const Case cases[] = {
        {"Code 128, 200 letters at module width 10 (about 1900 mm)", 6, 1, 10, 200},
        {"turned by 180 degrees it grows to the left", 6, 3, 10, 200},
        {"turned by 270 degrees it grows upwards", 6, 4, 10, 200},
        {"Data Matrix at its largest module width grows both ways", 10, 1, 200, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TEtikette doc;
        TGraphBarcode* barcode = doc.AddBarcodeObject();
        barcode->SetName(QStringLiteral("Long"));
        barcode->SetXPos(5.0);
        barcode->SetYPos(5.0);
        barcode->SetHeight(20.0);
        barcode->SetBarcodeType(c.code);
        barcode->SetOrientation(c.orientation);
        barcode->SetModuleWidth(c.moduleWidth);
        QString data;
        // The alphabet is repeated without digits, because Code 128 can pack pairs of digits into
        // one character, which would make the symbol much shorter.
        for (int i = 0; i < c.characters; ++i)
            data += QChar(u'A' + i % 26);
        // The content comes last, so the box is fitted with type, orientation and module width
        // already set.
        barcode->SetData(data);
        EXPECT_LE(barcode->GetWidth(), 989.0);
        EXPECT_LE(barcode->GetHeight(), 989.0);
        // The turned symbols grow left or up from 5 mm, so here the corner has to stop at -989
        // even though the symbol is longer.
        EXPECT_GE(barcode->GetXPos(), -989.0);
        EXPECT_GE(barcode->GetYPos(), -989.0);
        // The line is taken from the original before the reload, as the reference for the loaded
        // barcode.
        const QByteArray printed = FieldLineOf(*barcode);
        TEtikette loaded;
        auto* back = dynamic_cast<TGraphBarcode*>(
            ReloadedUnchanged(doc, QStringLiteral("long-barcode.tv"), QStringLiteral("Long"), loaded));
        // Null stands for a missing object as well as for one that is not a barcode, and the lines
        // below would read through it.
        ASSERT_NE(back, nullptr);
        // Only the box is limited. Had the module width been reduced to make the symbol fit, the
        // label would print a different barcode.
        EXPECT_EQ(back->GetModuleWidth(), c.moduleWidth);
        EXPECT_EQ(FieldLineOf(*back), printed);
    }
}
