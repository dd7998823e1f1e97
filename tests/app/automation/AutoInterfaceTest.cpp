// The bodies of the program, file, print and object-list methods, called in process on
// a main window (no bus), grouped by method family with the codes they answer.

#include "app/automation/AutoInterface.h"

#include "AutomationFixture.h"
#include "SimPrinter.h"
#include "app/AppTestFiles.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"
#include "document/Etikette.h"
#include "document/LockFile.h"
#include "gui/document/MDIChild.h"
#include "model/DataField.h"
#include "model/GraphAtom.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <functional>
#include <limits>
#include <sys/stat.h>

namespace {

using tvtest::AutomationFixture;

// The helpers create a TAutoInterface for each call, so whatever carries over from one call to the
// next is held by the form. Results start at 99, a code no test expects, so a method that leaves
// its result unset fails the comparison.
class AutoInterfaceTest : public AutomationFixture {
protected:
    TAutoInterface Body() { return TAutoInterface(Form()); }

    // Returns only the code. The defaults ask for a writable label without forcing a foreign lock.
    int Open(const QString& name, short readOnly = 0, short force = 0)
    {
        int result = 99;
        Body().FileOpen(name, readOnly, force, result);
        return result;
    }
    int Count()
    {
        int count = 99;
        Body().GetObjCount(count);
        return count;
    }
    // Use this only after a successful open: the active window is dereferenced, and it is null
    // while no label is open.
    TEtikette& Label() { return Form().GetActiveLabelWindow()->GetEtikette(); }
};

// Without a label every method that needs one answers -5; the count and the search
// answer -1.
TEST_F(AutoInterfaceTest, WithoutALabel)
{
    TAutoInterface body = Body();
    // Each entry returns its method's own result, so one loop can check them all and name the
    // method that differs. The arguments are otherwise usable, which leaves the absent label as
    // the reason for the refusal.
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"DeleteObject", [&] { int r = 99; body.DeleteObject(0, r); return r; }},
        {"GetBaseObjData", [&] {
             QString n; int t, r = 99; double x, y, w, h; short p, b;
             body.GetBaseObjData(0, n, t, x, y, w, h, p, b, r);
             return r;
         }},
        {"SetBaseObjData", [&] { int r = 99; body.SetBaseObjData(0, QString(), 1, 1, 1, 1, -1, -1, r); return r; }},
        {"AddObject", [&] {
             // 77 differs from any index the method could give here, so the check shows that the
             // output was not touched.
             int index = 77, r = 99;
             body.AddObject(QString(), 0, 1, 1, 1, 1, -1, -1, index, r);
             EXPECT_EQ(index, 77) << "no object, no index";
             return r;
         }},
        {"FilePrint", [&] { int r = 99; body.FilePrint(QString(), 1, 1, 0, r); return r; }},
        {"FileSave", [&] { int r = 99; body.FileSave(r); return r; }},
        {"FileSaveAs", [&] { int r = 99; body.FileSaveAs(QStringLiteral("new.tv"), r); return r; }},
        {"ZoomAutoFit", [&] { int r = 99; body.ZoomAutoFit(r); return r; }},
        {"Zoom", [&] { int r = 99; body.Zoom(200, r); return r; }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), -5) << name;
    EXPECT_EQ(Count(), -1);
    int index = 99;
    body.FindObj(QStringLiteral("T1"), index);
    EXPECT_EQ(index, -1);
    int state = 99;
    short quiet = 99;
    // Starts non-empty, so the check below passes only if GetPrgState really writes an empty name.
    QString current = QStringLiteral("x");
    body.GetPrgState(state, quiet, current);
    EXPECT_EQ(current, QString());
    // The refused FileSaveAs above must not have created its target either.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("new.tv"))));
}

TEST_F(AutoInterfaceTest, FileOpenCodes)
{
    // The file really exists, so the -6 expected for it can only come from its extension.
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("notes.txt")), "notes"));
    // A folder whose name ends in .tv passes the extension check and has to be turned down by the
    // file check after it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.tv")));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("box.tv")), Path(QStringLiteral("upper.TVX"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("box.tv")), Path(QStringLiteral("link.tv"))));
    struct Case {
        QString name;
        int result;
        const char* why;
    };
    // The order matters at the end: the last case leaves box.tv open, and the checks after the
    // loop read the program state and the lock of exactly that label.
    const Case cases[] = {
        {QString(), -6, "an empty name"},
        {QStringLiteral("notes.txt"), -6, "another extension, although the file exists"},
        {QStringLiteral("missing.tv"), -1, "a missing file"},
        {QStringLiteral("folder.tv"), -1, "a folder is no label file"},
        {QStringLiteral("upper.TVX"), 0, "the extension in any case"},
        {QStringLiteral("link.tv"), 0, "a link to a label file"},
        {Path(QStringLiteral("box.tv")), 0, "an absolute name"},
        {QStringLiteral("box.tv"), 0, "a relative name is taken in the label folder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.name), c.result) << c.why;

    int state = 0;
    short quiet = 0;
    QString current;
    Body().GetPrgState(state, quiet, current);
    // The name was given relative to the label folder, but the program reports the canonical path.
    EXPECT_EQ(current, Canonical(QStringLiteral("box.tv")));
    // This counts the objects on the active label, not the windows: box.tv holds one text.
    EXPECT_EQ(Count(), 1);
    // The lock file lies beside the label with the extension lck. Its content ends with a bar and
    // the user name, which is how the tests tell an own lock from a foreign one.
    const QByteArray lock = tvtest::ReadFileBytes(Path(QStringLiteral("box.lck")));
    EXPECT_TRUE(lock.endsWith("|" + LockUserName().toLatin1())) << lock.constData();
}

// Opening the file of the active window again closes that window (and its lock)
// first, then opens it anew in one window.
TEST_F(AutoInterfaceTest, TheSameFileTwiceGivesOneWindow)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    // Marked, since a new window may well reuse the old one's address.
    Form().GetActiveLabelWindow()->setObjectName(QStringLiteral("first"));
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    // The second open must replace the window, not add one.
    EXPECT_EQ(Form().GetLabelWindows().size(), 1);
    // The mark set on the first window is missing, so this is a newly built window and not the old
    // one reused.
    EXPECT_NE(Form().GetActiveLabelWindow()->objectName(), QStringLiteral("first"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("box.lck"))));
    // No event loop runs between this call and the checks, so FileClose itself has to remove the
    // window and the lock before it returns.
    Body().FileClose();
    EXPECT_TRUE(Form().GetLabelWindows().isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck")))) << "gone when FileClose returns";
}

TEST_F(AutoInterfaceTest, ACorruptFileIsAGeneralErrorAndLeavesNoLabel)
{
    // The content breaks off inside a tag. Name and existence are fine, so the open gets as far as
    // loading and fails there.
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("broken.tv")), "<labeldata><obj"));
    Form().SetQuiet(true);
    EXPECT_EQ(Open(QStringLiteral("broken.tv")), -5);
    EXPECT_EQ(Count(), -1);
    // A failed load must give its lock back, or the file would look as if it were in use.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("broken.lck"))));
    // The code -5 is general; the trace is where a client can read what went wrong.
    const QStringList lines = Form().TraceLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("Beim Laden der Etikettendatei"));
    })) << lines.join(QLatin1Char('\n')).toStdString();
}

// A hidden main window acts quiet whatever the flag: the lock question takes Force and
// no box is asked. Shown with the flag off, the user at the screen is asked.
TEST_F(AutoInterfaceTest, ForeignLockFollowsForceWhileNobodyCanBeAsked)
{
    const QString lockFile = Path(QStringLiteral("box.lck"));
    TAutoInterface body = Body();
    // State 0 hides the window and the second 0 switches the quiet flag off. GetQuiet still
    // answers true, because it takes the hidden window into account as well as the flag.
    body.SetPrgState(0, 0);
    ASSERT_TRUE(Form().GetQuiet());

    // Collects the message boxes and answers them with Yes. If a box were asked by mistake, the
    // open would succeed and its text would be recorded, so both checks would notice.
    tvtest::TMessageCapture boxes(mrYes);
    ASSERT_TRUE(tvtest::WriteFileBytes(lockFile, ForeignLock()));
    EXPECT_EQ(Open(QStringLiteral("box.tv"), 0, 0), -2);
    EXPECT_EQ(Count(), -1) << "no label open";
    // The refused open leaves the foreign lock byte for byte as it was.
    EXPECT_EQ(tvtest::ReadFileBytes(lockFile), ForeignLock());

    EXPECT_EQ(Open(QStringLiteral("box.tv"), 1, 0), 0) << "read-only takes no lock";
    EXPECT_EQ(tvtest::ReadFileBytes(lockFile), ForeignLock());
    body.FileClose();
    EXPECT_EQ(tvtest::ReadFileBytes(lockFile), ForeignLock()) << "and leaves the foreign one alone";

    // With Force the foreign lock is replaced by one of the own user, which the ending of the file
    // shows.
    EXPECT_EQ(Open(QStringLiteral("box.tv"), 0, 1), 0);
    EXPECT_TRUE(tvtest::ReadFileBytes(lockFile).endsWith("|" + LockUserName().toLatin1()));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();

    // Closing comes first so that the own lock is gone before a foreign one is written again under
    // the same name.
    body.FileClose();
    // State 2 shows the window as normal and -1 keeps the flag, which is still off. Only with both
    // does GetQuiet become false.
    body.SetPrgState(2, -1);
    ASSERT_FALSE(Form().GetQuiet());
    ASSERT_TRUE(tvtest::WriteFileBytes(lockFile, ForeignLock()));
    // The arguments are the same as in the call that answered -2 above. The only difference is
    // that there is now somebody to ask.
    EXPECT_EQ(Open(QStringLiteral("box.tv"), 0, 0), 0) << "the user answered Yes";
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(AutoInterfaceTest, SavingUnderANewNameAndAFailedSave)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    int result = 99;
    body.FileSaveAs(QStringLiteral("copy.tv"), result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("copy.tv")))) << "relative to the label folder";
    // The lock moves with the name: the new file gets one and the old one is released.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("copy.lck"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
    body.FileSave(result);
    EXPECT_EQ(result, 0);

    // Nobody to ask for a name while quiet.
    Form().SetQuiet(true);
    // An empty name would need a question to the user, so while quiet it ends as a general error.
    body.FileSaveAs(QString(), result);
    EXPECT_EQ(result, -5);
    body.FileClose();

    // A read-only label is not saved over itself.
    EXPECT_EQ(Open(QStringLiteral("box.tv"), 1), 0);
    body.FileSave(result);
    EXPECT_EQ(result, -5);
}

// A label open read-only keeps its whole print history when saved under another name:
// what lies beyond the bound goes to the new name's archive. Where no archive can be
// written, the label keeps it, FileSaveAs still answers 0 (the label was saved) and
// the log, where a client finds it, says why.
TEST_F(AutoInterfaceTest, SavingUnderANewNameKeepsTheWholePrintHistory)
{
    // Counts the entries in the archive that belongs to a label. The blank at the end of the
    // search text keeps longer tag names from being counted.
    const auto archived = [](const QString& label) {
        return tvtest::ReadFileBytes(PrintHistoryArchivePath(label)).count("<printhistitem ");
    };
    ASSERT_EQ(Open(QStringLiteral("box.tv"), 1), 0);
    TDruckgeschichte& history = Label().GetDruckgeschichte();
    // A bound of 3 keeps the numbers small: of the 12 entries added below, 3 stay in the label and
    // 9 have to go to the archive.
    history.SetBound(3);
    // Adds one history entry for each number and stores the number as the printed count, so the
    // entries differ from one another.
    const auto print = [&](int from, int to) {
        for (int n = from; n <= to; ++n) {
            TDruckgeschichteZeile z;
            z.SetItemsPrinted(n);
            history.Add(z);
        }
    };
    print(1, 12);
    Form().SetQuiet(true);
    TAutoInterface body = Body();
    int result = 99;
    body.FileSaveAs(QStringLiteral("copy.tv"), result);
    EXPECT_EQ(result, 0);
    // 12 entries less the 3 within the bound. Together with the next check this shows that none
    // was lost on the way.
    EXPECT_EQ(9, archived(Path(QStringLiteral("copy.tv"))));
    EXPECT_EQ(3, history.GetCount());

    const QString blocked = Path(QStringLiteral("blocked.tv"));
    // A folder is put at every archive name the program may try, so no file can be created under
    // any of them.
    for (int number = 1; number <= TDruckgeschichte::kArchiveNames; ++number)
        ASSERT_TRUE(QDir().mkpath(PrintHistoryArchivePath(blocked, number)));
    // The label still holds entries 10 to 12. With these four it has 7, which is over the bound of
    // 3, but this time there is nowhere to move the surplus.
    print(13, 16);
    body.FileSaveAs(blocked, result);
    EXPECT_EQ(result, 0) << "the label itself was saved";
    // The expected text is put together from the same translated texts the program uses, so the
    // test does not depend on the language.
    const QString told = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEERROR"),
                                              {PrintHistoryArchivePath(blocked),
                                               GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")});
    const QStringList lines = Form().TraceLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("W Save ") + told)) << lines.join(QLatin1Char('\n')).toStdString();
    QStringDecoder utf16(QStringConverter::Utf16LE);
    // The saved label is UTF-16 with a byte order mark; mid(2) drops those two bytes before the
    // rest is decoded.
    const QString saved = utf16.decode(tvtest::ReadFileBytes(blocked).mid(2));
    EXPECT_EQ(7, saved.count(QStringLiteral("<printhistitem "))) << "the label keeps every entry: 10 to 16";
}

// A folder the user cannot write to. Saving into it: -5, and the window keeps its name
// and lock. A label in it can hold no lock: without Force that is -2 (nobody to ask),
// with Force it opens without one. Root writes anywhere, so this thread's rights to
// override file permissions are dropped while the methods run.
TEST_F(AutoInterfaceTest, AReadOnlyFolderTakesNoSaveAndNoLock)
{
    const QString label = Path(QStringLiteral("box.tv"));
    const QString readOnly = Path(QStringLiteral("ro"));
    // A second label inside the folder that is about to be closed for writing. It is used to test
    // the lock, while the label outside is used to test the save.
    const QString locked = readOnly + QStringLiteral("/box.tv");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(tvtest::WriteBoxLabel(label));
    ASSERT_TRUE(tvtest::WriteBoxLabel(locked));
    // The rights are taken away only after the label has been written into the folder. They are
    // given back after the block below, so that the folder's content can be deleted again.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    Form().SetQuiet(true);
    {
        // Lasts until the end of the block, so the setup before it and the chmod after it run with
        // the normal rights.
        const tvtest::TNoFileRightsOverride asOwner;
        ASSERT_TRUE(asOwner.Ok());
        TAutoInterface body(Form());
        int result = 99;
        // This label lies in a writable folder and gets its lock, so the save that follows can
        // fail only at its target.
        body.FileOpen(label, 0, 0, result);
        ASSERT_EQ(result, 0);
        body.FileSaveAs(readOnly + QStringLiteral("/copy.tv"), result);
        EXPECT_EQ(result, -5);
        // Name and lock change only after a successful save. If they changed earlier, the window
        // would point to a file that was never written.
        EXPECT_EQ(Form().GetActiveLabelWindow()->GetFileName(), label);
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("box.lck"))));
        EXPECT_FALSE(QFile::exists(readOnly + QStringLiteral("/copy.tv")));
        body.FileOpen(locked, 0, 0, result);
        EXPECT_EQ(result, -2);
        // The label that was open before is no longer active either, although the new one was
        // refused.
        EXPECT_EQ(Form().GetActiveLabelWindow(), nullptr) << "no window for a label that takes no lock";
        body.FileOpen(locked, 0, 1, result);
        EXPECT_EQ(result, 0);
        // Force lets the label open, but it cannot create a lock in a folder that takes no files.
        EXPECT_FALSE(QFile::exists(readOnly + QStringLiteral("/box.lck")));
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0755);
}

TEST_F(AutoInterfaceTest, IndexChecks)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    // box.tv holds one object, so 0 is its only valid index, and -1 and 1 are the nearest values
    // on either side.
    for (const int index : {-1, 1}) {
        int result = 99;
        body.DeleteObject(index, result);
        EXPECT_EQ(result, -7) << "DeleteObject " << index;
        QString name;
        int type;
        double x, y, w, h;
        short p, b;
        body.GetBaseObjData(index, name, type, x, y, w, h, p, b, result);
        EXPECT_EQ(result, -7) << "GetBaseObjData " << index;
        body.SetBaseObjData(index, QStringLiteral("X"), 1, 1, 1, 1, 1, 1, result);
        EXPECT_EQ(result, -7) << "SetBaseObjData " << index;
    }
    // The refused DeleteObject calls must not have removed the one object.
    EXPECT_EQ(Count(), 1);
}

TEST_F(AutoInterfaceTest, FindObjByNameAndTheFixedElements)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    struct Case {
        QString name;
        int index;
    };
    // The text is named T1, so "t1" is found without regard to case. The two label elements have
    // codes of their own, -3 and -2, while the third answers -1, just like an unknown name.
    const Case cases[] = {
        {QStringLiteral("t1"), 0},
        {QStringLiteral("Aktuelle Etikette"), -3},
        {QStringLiteral("Nächste Etikette"), -2},
        {QStringLiteral("Synchronmarke"), -1},
        {QStringLiteral("nobody"), -1},
    };
    for (const Case& c : cases) {
        int index = 99;
        Body().FindObj(c.name, index);
        EXPECT_EQ(index, c.index) << c.name.toStdString();
    }
}

TEST_F(AutoInterfaceTest, BaseDataOfTheObjects)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    int index = -1, result = 99;
    // Type 5 is a box. The last two inputs set printable on and black covering off, and both are
    // read back below.
    body.AddObject(QStringLiteral("B1"), 5, 10, 12, 20, 8, 1, 0, index, result);
    ASSERT_EQ(result, 0);
    // New objects go to the end: the text is 0, so the box becomes 1.
    EXPECT_EQ(index, 1);

    QString name;
    int type = 0;
    double x = 0, y = 0, w = 0, h = 0;
    short printable = 0, black = 0;
    body.GetBaseObjData(1, name, type, x, y, w, h, printable, black, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, QStringLiteral("B1"));
    EXPECT_EQ(type, 5);
    // Comparing arrays checks position and size in one step. The values must come back exactly,
    // not rounded.
    EXPECT_EQ((std::array<double, 4>{x, y, w, h}), (std::array<double, 4>{10, 12, 20, 8}));
    EXPECT_EQ(printable, 1);
    EXPECT_EQ(black, 0);

    // All "unchanged": nothing changes.
    body.SetBaseObjData(1, QString(), -1, -1.0005, -0.9995, -1, -1, -1, result);
    EXPECT_EQ(result, 0);
    body.GetBaseObjData(1, name, type, x, y, w, h, printable, black, result);
    EXPECT_EQ((std::array<double, 4>{x, y, w, h}), (std::array<double, 4>{10, 12, 20, 8}));
    EXPECT_EQ(name, QStringLiteral("B1"));

    // A text keeps the size its content gives it; its position moves.
    const TGraphAtom* text = Label().GetObject(0);
    const double textWidth = text->GetWidth(), textHeight = text->GetHeight();
    // The 99 by 99 is accepted with result 0 but not applied, since the text's size follows from
    // its content. Position and the two flags from the same call do take effect.
    body.SetBaseObjData(0, QString(), 7, 8, 99, 99, 0, 1, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text->GetWidth(), textWidth);
    EXPECT_EQ(text->GetHeight(), textHeight);
    EXPECT_EQ(text->GetXPos(), 7);
    EXPECT_FALSE(text->GetPrintable());
    EXPECT_TRUE(text->GetBlackCovering());

    // Renaming to a name another object bears (ignoring case) gives a default name.
    const QString defaultName = Label().DefaultName(TGraphAtomType::eBox);
    // A clash is not an error: the call succeeds and the object gets a different name. A client
    // that needs the final name has to read it back.
    body.SetBaseObjData(1, QStringLiteral("t1"), -1, -1, -1, -1, -1, -1, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Label().GetObject(1)->GetName(), defaultName);
    EXPECT_EQ(Label().GetObject(0)->GetName(), QStringLiteral("T1"));

    // Removes the text in front, after which the box that was object 1 has to answer to index 0.
    // Indexes a client has stored are therefore no longer valid after a delete.
    body.DeleteObject(0, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Label().GetObject(0)->GetType(), TGraphAtomType::eBox) << "the objects behind move down";
}

TEST_F(AutoInterfaceTest, AddObjectMakesEachKindOrNothing)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    // The position in this array is the type code on the interface, from 0 for a text to 5 for a
    // box, so the order must not be changed.
    const TGraphAtomType kinds[] = {TGraphAtomType::eText, TGraphAtomType::eBarcode, TGraphAtomType::eGraphic,
                                    TGraphAtomType::eCircle, TGraphAtomType::eLine, TGraphAtomType::eBox};
    for (int type = 0; type < 6; ++type) {
        const int before = Count();
        int index = -1, result = 99;
        // With no name and -1 for everything else, the object keeps the values it was created
        // with, and this is valid for all six kinds.
        body.AddObject(QString(), type, -1, -1, -1, -1, -1, -1, index, result);
        EXPECT_EQ(result, 0) << type;
        // The index of the new object equals the count before the call, because objects are
        // appended.
        EXPECT_EQ(index, before) << type;
        EXPECT_EQ(Label().GetObject(index)->GetType(), kinds[type]);
        EXPECT_FALSE(Label().GetObject(index)->GetName().isEmpty()) << "a default name";
    }
    const int before = Count();
    int index = 77, result = 99;
    // 6 is the first code after the last kind. Name and geometry are valid, so the type alone
    // causes the refusal.
    body.AddObject(QStringLiteral("X"), 6, 1, 1, 1, 1, 1, 1, index, result);
    EXPECT_EQ(result, -8);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(Count(), before);
}

// Outside numbers that are not finite, or texts too long for the label file, change
// nothing: the label could no longer be saved.
TEST_F(AutoInterfaceTest, InvalidDataChangesNothing)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One character more than 1024 * 1024, the smallest length that is refused.
    const QString huge(1024 * 1024 + 1, QLatin1Char('n'));
    const TGraphAtom* text = Label().GetObject(0);
    // Kept so that each refused call can be compared with the position the text had at the start.
    const double x = text->GetXPos();
    struct Case {
        QString name;
        double x, y, w, h;
        const char* why;
    };
    // Geometry outside what the object dialogs accept (positions and sizes +-989 mm).
    const Case cases[] = {
        {QString(), nan, 1, 1, 1, "NaN"},
        {QString(), 1, -inf, 1, 1, "infinity"},
        {huge, 1, 1, 1, 1, "a name of more than 1 MiB"},
        {QString(), 1e300, 1, 1, 1, "a position of 1e300 mm"},
        {QString(), 1, -1e300, 1, 1, "a position of -1e300 mm"},
        {QString(), 989.5, 1, 1, 1, "just past the dialogs' 989 mm"},
        {QString(), 1, 1, 1e308, 1e308, "a size of 1e308 x 1e308 mm"},
        {QString(), 1, 1, -990, 1, "a size past -989 mm"},
    };
    for (const Case& c : cases) {
        int result = 99;
        // Printable is passed as 0 although the text is printable. If the method applied the flag
        // before it had checked the numbers, the check of GetPrintable below would fail.
        body.SetBaseObjData(0, c.name, c.x, c.y, c.w, c.h, 0, -1, result);
        EXPECT_EQ(result, -10) << c.why;
        EXPECT_EQ(text->GetXPos(), x) << c.why;
        EXPECT_TRUE(text->GetPrintable()) << c.why;
        int index = 77;
        // The same data is given to a new box. It must be refused before the object is added, so
        // both the index and the count stay as they were.
        body.AddObject(c.name, 5, c.x, c.y, c.w, c.h, -1, -1, index, result);
        EXPECT_EQ(result, -10) << c.why;
        EXPECT_EQ(index, 77) << c.why;
        EXPECT_EQ(Count(), 1) << c.why;
    }
}

// Sizes follow the object dialogs as a label file does: a box, circle or image is never
// smaller than 0; a line's size is its signed vector, which may point either way.
TEST_F(AutoInterfaceTest, OnlyALineTakesANegativeSize)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    struct Case {
        int type;
        double width;
        int result;
    };
    // Box, circle and image refuse a negative width, even one of only -0.5, while the line (type
    // 4) takes -5. The last case shows that 989 itself is still allowed.
    for (const Case& c : {Case{5, -5, -10}, Case{3, -5, -10}, Case{2, -0.5, -10}, Case{4, -5, 0}, Case{5, 989, 0}}) {
        const int before = Count();
        int index = 77, result = 99;
        body.AddObject(QString(), c.type, 1, 1, c.width, 2, -1, -1, index, result);
        EXPECT_EQ(result, c.result) << c.type << " " << c.width;
        // The count grows only when the call succeeded, for example from 1 to 2 for the line, and
        // stays the same for a refused type.
        EXPECT_EQ(Count(), before + (c.result == 0 ? 1 : 0)) << "a refused object stays behind";
    }
}

TEST_F(AutoInterfaceTest, ZoomStaysWithinTheTable)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    struct Case {
        int factor;
        double zoom;
    };
    // The factor is a percentage, so 150 gives 1.5. Values outside the range are not refused but
    // moved to its nearest end: 1000 gives 5.0, and 0 and -300 give 0.25.
    for (const Case& c : {Case{1000, 5.0}, Case{0, 0.25}, Case{150, 1.5}, Case{-300, 0.25}}) {
        int result = 99;
        body.Zoom(c.factor, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Form().GetActiveLabelWindow()->GetZoomFactor(), c.zoom) << c.factor;
    }
    int result = 99;
    body.ZoomAutoFit(result);
    EXPECT_EQ(result, 0);
}

TEST_F(AutoInterfaceTest, ProgramStateAndPaths)
{
    TAutoInterface body = Body();
    struct Case {
        int windowState;
        short quiet;
        int expectedState;  // GetPrgState afterwards
        short expectedQuiet;
        const char* why;
    };
    // The window starts shown and normal, the flag off.
    const Case cases[] = {
        {8, -1, 2, 0, "outside 0..7 changes nothing"},
        {-2, -1, 2, 0, "nor does -2"},
        {-1, 1, 2, 1, "-1 keeps the window; the quiet flag is set"},
        {-1, -1, 2, 1, "-1 keeps the flag"},
        {0, 0, 0, 0, "hidden; the flag reported is the flag itself"},
        {3, -1, 3, 0, "maximised"},
        {1, -1, 1, 0, "minimised"},
        {6, 7, 2, 1, "a half placement restores the normal state; any other Quiet than 0 sets the flag"},
    };
    // The cases build on each other, so their order is part of the test. The fourth expects quiet
    // 1 only because the third has set it, and the fifth clears it again for those that follow.
    for (const Case& c : cases) {
        body.SetPrgState(c.windowState, c.quiet);
        int state = 99;
        short quiet = 99;
        QString current;
        body.GetPrgState(state, quiet, current);
        EXPECT_EQ(state, c.expectedState) << c.why;
        EXPECT_EQ(quiet, c.expectedQuiet) << c.why;
    }
    body.SetPrgState(0, 0);
    EXPECT_FALSE(Form().isVisible());
    // GetPrgState reports the bare flag, here 0, whereas GetQuiet also counts a hidden window. The
    // two may therefore differ.
    EXPECT_TRUE(Form().GetQuiet()) << "a hidden window acts quiet";

    QString value;
    body.VersionNr(value);
    EXPECT_EQ(value, QStringLiteral("1.9"));
    double date = 0;
    body.VersionDate(date);
    EXPECT_EQ(date, 40207.0);
    body.PrgPath(value);
    // The paths end with a slash, so a client can append a file name directly.
    EXPECT_EQ(value, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    body.LabelPath(value);
    // The fixture uses its temporary folder for labels and for images alike, which is why both
    // paths give the same value. cleanPath removes a trailing slash, so exactly one is expected.
    EXPECT_EQ(value, QDir::cleanPath(m_dir.path()) + QLatin1Char('/'));
    body.ImagePath(value);
    EXPECT_EQ(value, QDir::cleanPath(m_dir.path()) + QLatin1Char('/'));
}

TEST_F(AutoInterfaceTest, FilePrintCodes)
{
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    TAutoInterface body = Body();
    int result = 99;
    // An empty printer name is accepted. The numbers ask for two labels, one copy and no blank
    // labels.
    body.FilePrint(QString(), 2, 1, 0, result);
    EXPECT_EQ(result, 0);
    // The output ends up in out.zpl in the test folder, and ABC is the content of the label's
    // text.
    EXPECT_TRUE(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))).contains("ABC"));
    const QStringList lines = Form().TraceLines();
    // Success is logged too, with the number of labels and the result, so a client can trace its
    // calls.
    EXPECT_TRUE(lines.contains(QStringLiteral("I Automation FilePrint: 2 Etikette(n), Ergebnis 0")))
        << lines.join(QLatin1Char('\n')).toStdString();

    // Counts below 1 (blank labels below 0) print nothing and say so.
    QFile::remove(Path(QStringLiteral("out.zpl")));
    // The output file of the first print has just been removed, so any file found in the loop
    // would come from a call that should have been refused.
    const struct {
        int labels, copies, blank;
        const char* why;
    } counts[] = {
        {-5, 1, 0, "negative labels"},
        {0, 1, 0, "no labels"},
        {1, -3, 0, "negative copies"},
        {1, 0, 0, "no copies"},
        {1, 1, -7, "negative blank labels"},
    };
    for (const auto& c : counts) {
        body.FilePrint(QString(), c.labels, c.copies, c.blank, result);
        EXPECT_EQ(result, -10) << c.why;
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.zpl")))) << c.why;
    }

    // A program started by the user takes the default printer for an unknown name.
    body.FilePrint(QStringLiteral("NoSuchPrinter"), 1, 1, 0, result);
    EXPECT_EQ(result, 0);

    // A run that stops at the input rules printed nothing of what was asked.
    QFile::remove(Path(QStringLiteral("out.zpl")));
    Form().SetQuiet(true);
    // GetObject returns the general object type. The input rules belong to TDataField, so a cast
    // is needed and checked.
    auto* field = dynamic_cast<TDataField*>(Label().GetObject(0));
    ASSERT_NE(field, nullptr);
    field->SetCheckMaxLen(true);
    // The text ABC has three characters, one more than allowed here, so the run stops before any
    // output is written.
    field->SetMaxLen(2);
    body.FilePrint(QString(), 1, 1, 0, result);
    EXPECT_EQ(result, -5);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.zpl"))));
}

// A print through automation that a paused printer never starts ends after the stall
// time; the label saved afterwards records the pass as cancelled with the labels the
// printer printed (none), not the quantity asked for.
TEST_F(AutoInterfaceTest, ACancelledPrintIsRecordedWithTheLabelsPrinted)
{
    printersim::TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    // The pause is set before the print starts, so the printer accepts the data but never prints a
    // label.
    sim.SetStatus([](printersim::TStatus& s) { s.pause = true; });
    ASSERT_TRUE(tvtest::ConfigureSimPrinter(address));
    // The form is made again after the printer has been configured, so that it starts with this
    // printer in place.
    MakeForm();
    Form().CreateDmSocket();
    // Shortens the time the run waits for a printer that makes no progress, so the test ends soon.
    Form().GetEinstellungen()->SetDruckerTimeout(1);
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    // Catches any message boxes of the cancelled run, so that none waits for an answer.
    tvtest::TMessageCapture messages;
    int result = 99;
    // 200 labels are asked for, so a record of the quantity asked for could not be mistaken for
    // the 0 expected below.
    Body().FilePrint(QStringLiteral("Sim"), 200, 1, 0, result);
    EXPECT_TRUE(sim.Snapshot().requests.contains(QStringLiteral("~JA"))) << "the run was cancelled at the printer";
    // The history entry is held in the label and reaches the file only with this save.
    Body().FileSave(result);
    EXPECT_EQ(result, 0);
    Form().DestroyDmSocket();

    EXPECT_EQ(sim.Snapshot().labelsPrinted, 0);
    QStringDecoder utf16(QStringConverter::Utf16LE);
    const QString saved = utf16.decode(tvtest::ReadFileBytes(Path(QStringLiteral("box.tv"))).mid(2));
    const qsizetype item = saved.indexOf(QStringLiteral("<printhistitem "));
    ASSERT_GE(item, 0) << saved.toStdString();
    // Cuts out the first history tag from its name up to the closing bracket. The attribute checks
    // below can then match only this entry and nothing else in the label.
    const QString entry = saved.mid(item, saved.indexOf(QLatin1Char('>'), item) - item);
    EXPECT_TRUE(entry.contains(QStringLiteral("itemsprinted=\"0\""))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("canceled=\"TRUE\""))) << entry.toStdString();
}

TEST_F(AutoInterfaceTest, AnAutomationStartRefusesAnUnknownPrinter)
{
    // With this argument the program starts without showing its main window and with the quiet
    // flag set. That changes how the print below treats a printer name it does not know.
    MakeForm({QStringLiteral("/Automation")});
    EXPECT_FALSE(Form().GetShowMainWindow());
    EXPECT_TRUE(Form().GetQuietFlag());
    ASSERT_EQ(Open(QStringLiteral("box.tv")), 0);
    int result = 99;
    Body().FilePrint(QStringLiteral("NoSuchPrinter"), 1, 1, 0, result);
    // A program started by the user falls back to the default printer in this case. Here the
    // client gets -4 instead, so its labels do not come out on the wrong printer.
    EXPECT_EQ(result, -4);
    // A configured printer is still accepted, so the refusal above is due to the name and not to
    // the way the program was started.
    Body().FilePrint(QStringLiteral("Example 203 dpi"), 1, 1, 0, result);
    EXPECT_EQ(result, 0);
}

}  // namespace
