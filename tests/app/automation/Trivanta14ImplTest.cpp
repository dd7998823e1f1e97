// The method frames in process: the busy rule, the presets, the error replies, the
// interface file against the frames' signatures, and the safety net that keeps boxes
// and file dialogs away from a display nobody looks at.

#include "app/automation/Trivanta14Impl.h"

#include "AutomationFixture.h"
#include "app/ProgramMessageBox.h"
#include "app/automation/Registration.h"
#include "app/automation/Trivanta14Adaptor.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/PrintRunActive.h"
#include "document/Etikette.h"
#include "gui/document/MDIChild.h"
#include "platform/IniFile.h"
#include "platform/Types.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

using tvtest::AutomationFixture;

// One method of the interface file: interface, name, signatures and argument names.
struct TFileMethod {
    // The in and out strings hold one type letter per argument in the order of declaration, and
    // the name lists run parallel to them. FileOpen reads as in "snn" with the names Filename,
    // ReadOnly, Force, and out "i" with Result.
    QString interfaceName, name, in, out;
    QStringList inNames, outNames;
};

// Reads the XML as a stream and keeps just two pieces of context: the name of the interface
// started last, and the method appended last. Methods therefore come out in file order across all
// interfaces, which the comparisons by position below depend on.
QList<TFileMethod> MethodsOfInterfaceFile(const QByteArray& xml)
{
    QList<TFileMethod> methods;
    QXmlStreamReader reader(xml);
    QString interfaceName;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // End tags and text are skipped, so nothing resets the interface name; it stays in force
        // until the next interface element starts.
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("interface")) {
            interfaceName = attributes.value(QLatin1String("name")).toString();
        } else if (reader.name() == QLatin1String("method")) {
            // Signatures and argument names start out empty and are filled in by the arg elements
            // that follow.
            methods.append({interfaceName, attributes.value(QLatin1String("name")).toString(), {}, {}, {}, {}});
        } else if (reader.name() == QLatin1String("arg")) {
            // An arg is credited to the method started last, so the file must not have one ahead
            // of its first method: last() needs a list that is not empty.
            TFileMethod& method = methods.last();
            // An arg without a direction counts as an in-argument, which is also the D-Bus default
            // for methods.
            const bool out = attributes.value(QLatin1String("direction")) == QLatin1String("out");
            (out ? method.out : method.in) += attributes.value(QLatin1String("type")).toString();
            (out ? method.outNames : method.inNames) << attributes.value(QLatin1String("name")).toString();
        }
    }
    // A syntax error also ends the loop, because atEnd() turns true on it. The failure is recorded
    // here, and the methods read up to that point are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return methods;
}

class Trivanta14ImplTest : public AutomationFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the implementation is built on its Form().
        AutomationFixture::SetUp();
        m_impl = std::make_unique<TTrivanta14Impl>(Form());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the implementation goes before the fixture takes down what it
        // works on.
        m_impl.reset();
        AutomationFixture::TearDown();
    }
    // Opens box.tv with ReadOnly and Force 0 and returns the result code. As the tests below show,
    // the label holds one object: a text named T1 with the data "ABC" at x position 5.
    int OpenBox()
    {
        // 99 is no reply that a test here expects, so a frame that leaves the result alone is
        // noticed.
        int result = 99;
        m_impl->FileOpen(QStringLiteral("box.tv"), 0, 0, result);
        return result;
    }

    // Held by pointer so that SetUp and TearDown, not the fixture's constructor and destructor,
    // decide how long it lives.
    std::unique_ptr<TTrivanta14Impl> m_impl;
};

// While a print run, a modal window or a property dialog is in progress, every
// changing method answers -2 at once and changes nothing; readers answer.
TEST_F(Trivanta14ImplTest, ChangingCallsAreRefusedWhileBusy)
{
    // With a label open and an object at index 0 the calls have something to change, so a -2 can't
    // be mixed up with the reply for a missing label.
    ASSERT_EQ(OpenBox(), 0);
    TTrivanta14Impl& impl = *m_impl;
    // Taken once and compared by address later: a FileOpen that got through would put another
    // label in its place.
    TEtikette& label = Form().GetActiveLabelWindow()->GetEtikette();
    const QString s = QStringLiteral("x");
    using TCall = std::function<int()>;
    // The arguments are picked so that a call that got through would leave a trace: SetBaseObjData
    // moves the object from 5 to 40, Zoom asks for 300, DeleteObject and AddObject change the
    // count, and FileSaveAs makes other.tv.
    const std::pair<const char*, TCall> changing[] = {
        {"FileOpen", [&] { int r; impl.FileOpen(QStringLiteral("box.tv"), 0, 0, r); return r; }},
        {"FileSave", [&] { int r; impl.FileSave(r); return r; }},
        {"FileSaveAs", [&] { int r; impl.FileSaveAs(QStringLiteral("other.tv"), r); return r; }},
        {"FilePrint", [&] { int r; impl.FilePrint(QString(), 1, 1, 0, r); return r; }},
        {"DeleteObject", [&] { int r; impl.DeleteObject(0, r); return r; }},
        {"SetBaseObjData", [&] { int r; impl.SetBaseObjData(0, s, 40, 40, 1, 1, 0, 1, r); return r; }},
        {"AddObject", [&] {
             // Starts at 0, so the -1 expected below must have been written by the refused call
             // itself.
             int index = 0, r;
             impl.AddObject(s, 5, 1, 1, 1, 1, 1, 1, index, r);
             EXPECT_EQ(index, -1);
             return r;
         }},
        {"Zoom", [&] { int r; impl.Zoom(300, r); return r; }},
        {"ZoomAutoFit", [&] { int r; impl.ZoomAutoFit(r); return r; }},
        {"SetExtObjDataText", [&] { int r; impl.SetExtObjDataText(0, s, 1, s, 1, 1, 1, 1, 1, 1, 1, 1, 1, s, 1, r); return r; }},
        {"SetExtObjDataBarcode", [&] { int r; impl.SetExtObjDataBarcode(0, s, 1, 2, 2, 1, 1, 1, s, 1, r); return r; }},
        {"SetExtObjDataImage", [&] { int r; impl.SetExtObjDataImage(0, s, 1, 1, 1, 1, 1, 1, 1, r); return r; }},
        {"SetExtObjDataEllipsis", [&] { int r; impl.SetExtObjDataEllipsis(0, 1, 1, r); return r; }},
        {"SetExtObjDataLine", [&] { int r; impl.SetExtObjDataLine(0, 1, 1, 1, 1, 1, r); return r; }},
        {"SetExtObjDataBox", [&] { int r; impl.SetExtObjDataBox(0, 1, 1, 1, 1, r); return r; }},
        {"SetTextData", [&] { int r; impl.SetTextData(0, s, r); return r; }},
        {"SetTextFont", [&] { int r; impl.SetTextFont(0, 1, s, 1, 1, r); return r; }},
        {"SetTextLayout", [&] { int r; impl.SetTextLayout(0, 1, 1, 1, 1, 1, r); return r; }},
        {"SetBarcodeData", [&] { int r; impl.SetBarcodeData(0, s, r); return r; }},
    };
    // Looks at the label directly and not through the frames, so a wrong reply code can't hide a
    // change. The source text tells which busy state a failure belongs to.
    const auto expectNothingChanged = [&](const char* source) {
        EXPECT_EQ(label.GetObjectCount(), 1) << source;
        EXPECT_EQ(label.GetObject(0)->GetXPos(), 5.0) << source;
        EXPECT_EQ(label.GetZoomFactor(), 1.0) << source;
        EXPECT_EQ(&Form().GetActiveLabelWindow()->GetEtikette(), &label) << source;
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("other.tv")))) << source;
    };
    // Runs once per busy state and leaves form and label as it found them, so that the three
    // passes start from the same state.
    const auto check = [&](const char* source) {
        for (const auto& [name, call] : changing)
            EXPECT_EQ(call(), -2) << source << ": " << name;
        expectNothingChanged(source);
        // FileClose has no out-argument that could carry -2, so its refusal arrives as a pending
        // error instead.
        impl.FileClose();
        // Taking the error also removes it, which the check at the end of this pass relies on:
        // there nothing may be pending any more.
        const TAutomationError error = impl.TakeError();
        EXPECT_EQ(error.name, QLatin1String(automation::kErrorLocked)) << source;
        EXPECT_EQ(Form().GetLabelWindows().size(), 1) << source << ": FileClose closed nothing";
        // Readers and the window state answer.
        int count = 0;
        impl.GetObjCount(count);
        EXPECT_EQ(count, 1) << source;
        // Starts at 9 because the expected answer is 0; an index that was never written would
        // otherwise pass.
        int index = 9;
        impl.FindObj(QStringLiteral("T1"), index);
        EXPECT_EQ(index, 0) << source;
        // SetPrgState is exempt from the busy rule although it changes something. The quiet flag
        // is set back right after, so the next pass again sees it go from off to on.
        impl.SetPrgState(-1, 1);
        EXPECT_TRUE(Form().GetQuietFlag()) << source;
        impl.SetPrgState(-1, 0);
        EXPECT_FALSE(impl.TakeError().IsSet()) << source;
    };

    {
        // The block ends this busy state before the next one begins, so each state has to cause
        // the refusals by itself.
        const TPrintRunActive printRun;
        ASSERT_TRUE(printRun.IsOwner());
        check("a print run");
    }
    {
        QDialog dialog(&Form());
        // show() on a modal dialog returns at once, while exec() would block here and the calls
        // could not be made during the dialog.
        dialog.setModal(true);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        check("a modal window");
    }
    // The label counts its open dialogs, so this call needs its counterpart after the check;
    // otherwise the label would stay busy.
    label.IncOpenDialogs();
    check("a property dialog");
    label.DecOpenDialogs();

    // The same DeleteObject(0) that was refused in all three passes now succeeds. This shows that
    // the busy states caused the -2 and that none of them lingers.
    int result = 99;
    impl.DeleteObject(0, result);
    EXPECT_EQ(result, 0) << "free again";
}

// The 26 methods with a preset answer -5 unless their body says otherwise; the
// object-data frames hand their out-values through from the body.
TEST_F(Trivanta14ImplTest, PresetsAndTheObjectDataFrames)
{
    // Has to come before OpenBox(): without a label the body sets no other result, and the preset
    // is what the caller gets.
    int result = 99;
    m_impl->Zoom(100, result);
    EXPECT_EQ(result, -5) << "no label";
    ASSERT_EQ(OpenBox(), 0);
    // Starts at 5 so that the -1 below is known to be written on failure.
    int index = 5;
    m_impl->AddObject(QString(), 6, 0, 0, 0, 0, 0, 0, index, result);
    EXPECT_EQ(result, -8);
    EXPECT_EQ(index, -1) << "an object that was not made has index -1";

    // The out-values start with values the object doesn't have, so the 0 for the field type and
    // the empty mask must come from the call.
    QString data = QStringLiteral("x"), name = QStringLiteral("x"), mask = QStringLiteral("x");
    int fontType = 9, orientation = 9, alignment = 9, fieldType = 9, spacing = 9, charset = 9, increment = 9;
    double height = 9, width = 9;
    short bold = 9, italic = 9;
    result = 99;
    m_impl->GetExtObjDataText(0, data, fontType, name, height, width, orientation, alignment, bold, italic, fieldType,
                              spacing, charset, mask, increment, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(data, QStringLiteral("ABC"));
    EXPECT_EQ(fieldType, 0);
    EXPECT_EQ(mask, QString());
    // Written through one frame and read back through another, which shows that both reach the
    // same object.
    m_impl->SetTextData(0, QStringLiteral("new"), result);
    EXPECT_EQ(result, 0);
    m_impl->GetTextData(0, data, result);
    EXPECT_EQ(data, QStringLiteral("new"));
    // Object 0 is a text, so the barcode reader refuses it with -8. In contrast to AddObject,
    // which sets its index to -1 on failure, the reader leaves the caller's value alone.
    data = QStringLiteral("kept");
    m_impl->GetBarcodeData(0, data, result);
    EXPECT_EQ(result, -8);
    EXPECT_EQ(data, QStringLiteral("kept")) << "a refused call writes no out-value";
    // Negative results such as -8 are ordinary replies; they leave no pending error behind.
    EXPECT_FALSE(m_impl->TakeError().IsSet());
}

// Three groups are told apart: EConvertError and EIniFileException give kErrorException, another
// std::exception gives kErrorFailed with its own text, and a thrown value that is no exception
// object gives kErrorFailed with a fixed text.
TEST(AutomationErrorTest, ExceptionsBecomeErrorReplies)
{
    // The case holds a function that throws, not an exception object, so that values of unrelated
    // types, down to a plain int, fit into one table.
    struct Case {
        std::function<void()> raise;
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {[] { throw EConvertError("'x' is no number"); }, automation::kErrorException, QStringLiteral("'x' is no number")},
        {[] { throw EIniFileException("cannot write"); }, automation::kErrorException, QStringLiteral("cannot write")},
        {[] { throw std::runtime_error("disk gone"); }, automation::kErrorFailed, QStringLiteral("disk gone")},
        {[] { throw 42; }, automation::kErrorFailed, QStringLiteral("unknown error")},
    };
    for (const Case& c : cases) {
        std::exception_ptr error;
        try {
            c.raise();
        } catch (...) {
            // The exception_ptr keeps the exception alive after the handler ends, so the
            // conversion can run outside the catch block.
            error = std::current_exception();
        }
        // The second argument, "Test", turns up in neither the name nor the message of the reply.
        const TAutomationError reply = AutomationErrorOf(error, "Test");
        EXPECT_EQ(reply.name, QLatin1String(c.name));
        EXPECT_EQ(reply.message, c.message);
    }
}

// The interface file is the one description: the frames' signatures must be the ones
// it declares, in its order, and the compiled-in copy must be the file.
TEST(InterfaceFileTest, FramesMatchTheInterfaceFile)
{
    // TV_INTERFACE_XML has to expand to a string literal with the path, since QStringLiteral
    // accepts nothing else.
    const QByteArray file = tvtest::ReadFileBytes(QStringLiteral(TV_INTERFACE_XML));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(automation::InterfaceXml(), file);
    // The adaptor's sections must occur in the file as one verbatim piece, so even a difference in
    // white space fails.
    EXPECT_TRUE(QString::fromUtf8(file).contains(TTrivanta14Adaptor::InterfaceSections()));
    const QList<TFileMethod> declared = MethodsOfInterfaceFile(file);
    const QList<TTrivanta14Adaptor::TMethod>& frames = TTrivanta14Adaptor::Methods();
    // Fatal on purpose: the loop reads both lists with the same index and would run past the end
    // of the shorter one.
    ASSERT_EQ(declared.size(), frames.size());
    for (int i = 0; i < declared.size(); ++i) {
        EXPECT_EQ(frames[i].interfaceName, declared[i].interfaceName) << i;
        EXPECT_EQ(frames[i].name, declared[i].name) << i;
        EXPECT_EQ(frames[i].inSignature, declared[i].in) << declared[i].name.toStdString();
        EXPECT_EQ(frames[i].outSignature, declared[i].out) << declared[i].name.toStdString();
    }
}

// The binding table clients rely on: the 40 methods in the interface's order with
// their signatures and argument names.
TEST(InterfaceFileTest, TheFortyMethodsInOrder)
{
    // The letters are D-Bus type codes: s string, i 32-bit integer, n 16-bit integer, d double. A
    // row has as many names as in and out have letters together: GetBaseObjData has 1 + 9 letters
    // and 10 names.
    struct Row {
        const char* name;
        const char* in;
        const char* out;
        const char* names;  // in-arguments, then out-arguments
    };
    // The test above compares the file with the code, so a change made to both alike would pass
    // there. This table is written out by hand and catches it; a new or changed method needs its
    // row and the count adjusted here.
    const Row rows[] = {
        {"VersionNr", "", "s", "Value"},
        {"VersionDate", "", "d", "Value"},
        {"FileOpen", "snn", "i", "Filename ReadOnly Force Result"},
        {"GetObjCount", "", "i", "Count"},
        {"DeleteObject", "i", "i", "Index Result"},
        {"GetPrgState", "", "ins", "WindowState Quiet CurrentLabel"},
        {"SetPrgState", "in", "", "WindowState Quiet"},
        {"FilePrint", "siii", "i", "Printer Labels Copies EmptyLabels Result"},
        {"FileClose", "", "", ""},
        {"FileSave", "", "i", "Result"},
        {"FileSaveAs", "s", "i", "Filename Result"},
        {"FindObj", "s", "i", "Name Index"},
        {"GetBaseObjData", "i", "siddddnni",
         "Index Name Type XPosMm YPosMm XSizeMm YSizeMm Printable BlackCovering Result"},
        {"SetBaseObjData", "isddddnn", "i",
         "Index Name XPosMm YPosMm XSizeMm YSizeMm Printable BlackCovering Result"},
        {"GetExtObjDataText", "i", "sisddiinniiisii",
         "Index Data FontType FontName CharHeightMm CharWidthMm Orientation Alignment Bold Italic FieldType "
         "LineSpacing SnCharacterSet SnMask SnIncrement Result"},
        {"SetExtObjDataText", "isisddiinniiisi", "i",
         "Index Data FontType FontName CharHeightMm CharWidthMm Orientation Alignment Bold Italic FieldType "
         "LineSpacing SnCharacterSet SnMask SnIncrement Result"},
        {"GetExtObjDataBarcode", "i", "sidiiiisii",
         "Index Data BarcodeType PrintRatio ModuleWidth Orientation FieldType SnCharacterSet SnMask SnIncrement "
         "Result"},
        {"SetExtObjDataBarcode", "isidiiiisi", "i",
         "Index Data BarcodeType PrintRatio ModuleWidth Orientation FieldType SnCharacterSet SnMask SnIncrement "
         "Result"},
        {"GetExtObjDataImage", "i", "sndnnnnni",
         "Index Filename Crop Rotation MirrorH MirrorV Invert Dither Quantisize Result"},
        {"SetExtObjDataImage", "isndnnnnn", "i",
         "Index Filename Crop Rotation MirrorH MirrorV Invert Dither Quantisize Result"},
        {"GetExtObjDataEllipsis", "i", "ndi", "Index SolidFilled LineWidthMm Result"},
        {"SetExtObjDataEllipsis", "ind", "i", "Index SolidFilled LineWidthMm Result"},
        {"GetExtObjDataLine", "i", "dddddi",
         "Index LineWidthMm VectorBeginXPosMm VectorBeginYPosMm VectorEndXPosMm VectorEndYPosMm Result"},
        {"SetExtObjDataLine", "iddddd", "i",
         "Index LineWidthMm VectorBeginXPosMm VectorBeginYPosMm VectorEndXPosMm VectorEndYPosMm Result"},
        {"GetExtObjDataBox", "i", "ndndi", "Index SolidFilled LineWidthMm RoundedCorner CornerRadiusMm Result"},
        {"SetExtObjDataBox", "indnd", "i", "Index SolidFilled LineWidthMm RoundedCorner CornerRadiusMm Result"},
        {"AddObject", "siddddnn", "ii",
         "Name Type XPosMm YPosMm XSizeMm YSizeMm Printable BlackCovering Index Result"},
        {"GetTextData", "i", "si", "Index Data Result"},
        {"SetTextData", "is", "i", "Index Data Result"},
        {"GetTextFont", "i", "isnni", "Index FontType FontName Bold Italic Result"},
        {"SetTextFont", "iisnn", "i", "Index FontType FontName Bold Italic Result"},
        {"GetTextLayout", "i", "ddiiii", "Index CharHeightMm CharWidthMm Orientation Alignment LineSpacing Result"},
        {"SetTextLayout", "iddiii", "i", "Index CharHeightMm CharWidthMm Orientation Alignment LineSpacing Result"},
        {"GetBarcodeData", "i", "si", "Index Data Result"},
        {"SetBarcodeData", "is", "i", "Index Data Result"},
        {"PrgPath", "", "s", "Value"},
        {"LabelPath", "", "s", "Value"},
        {"ImagePath", "", "s", "Value"},
        {"ZoomAutoFit", "", "i", "Result"},
        {"Zoom", "i", "i", "Factor Result"},
    };
    QList<TFileMethod> declared = MethodsOfInterfaceFile(tvtest::ReadFileBytes(QStringLiteral(TV_INTERFACE_XML)));
    // The file declares more than one interface or may come to; the filter keeps the order of the
    // methods that remain.
    declared.removeIf([](const TFileMethod& m) { return m.interfaceName != QLatin1String(automation::kMainInterface); });
    // Guards the loop, which reads rows and declared by the same index.
    ASSERT_EQ(declared.size(), 40);
    for (int i = 0; i < 40; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(declared[i].name, QLatin1String(row.name)) << i;
        EXPECT_EQ(declared[i].in, QLatin1String(row.in)) << row.name;
        EXPECT_EQ(declared[i].out, QLatin1String(row.out)) << row.name;
        // In-names come first and out-names second, joined by single blanks. A method without
        // arguments, such as FileClose, yields an empty text and matches its empty row.
        EXPECT_EQ((declared[i].inNames + declared[i].outNames).join(QLatin1Char(' ')), QLatin1String(row.names))
            << row.name;
    }
}

// On the offscreen platform the program's own box handler opens nothing: the text goes
// to the trace and the default button answers.
TEST_F(Trivanta14ImplTest, NoBoxOpensOnADisplayNobodyLooksAt)
{
    // Fatal because on a real display the calls below would open boxes and wait for somebody to
    // answer them.
    ASSERT_TRUE(IsHeadlessPlatform());
    struct Case {
        int buttons;
        int answer;
    };
    // Without a default flag the first button answers, OK or Yes; mbDefaultButton2 moves the
    // answer to the second, Cancel or No.
    const Case cases[] = {
        {mbOK, mrOk},
        {mbOKCancel, mrOk},
        {mbOKCancel | mbDefaultButton2, mrCancel},
        {mbYesNo, mrYes},
        {mbYesNo | mbDefaultButton2, mrNo},
        {mbYesNoCancel, mrYes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowProgramMessageBox(QStringLiteral("Frage %1").arg(c.buttons), QStringLiteral("Trivanta"),
                                        TMsgIcon::Question, c.buttons),
                  c.answer)
            << c.buttons;
    // Each text carries its buttons value, so this line belongs to the case whose value is 4; it
    // stands for the others.
    EXPECT_TRUE(Form().TraceLines().contains(QStringLiteral("I Automation Frage 4")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Shown, not quiet, but offscreen: the real save dialog is not opened (it would wait
// for ever); FileSaveAs without a name answers -5 at once.
TEST_F(Trivanta14ImplTest, NoFileDialogOpensOnADisplayNobodyLooksAt)
{
    ASSERT_EQ(OpenBox(), 0);
    // Rules out the quiet flag as the reason for the refusal tested here.
    ASSERT_FALSE(Form().GetQuiet());
    // Clears the runner, a static setting of TMainForm, so that nothing answers in place of the
    // real dialog.
    TMainForm::SetFileDialogRunner(nullptr);
    bool dialogSeen = false;
    // Should a dialog open anyway, it is closed again so that the test ends.
    QTimer guard;
    // A modal dialog runs its own event loop, in which the timer still fires. The guard can thus
    // close the dialog from inside the blocked call, and it repeats in case another one follows.
    QObject::connect(&guard, &QTimer::timeout, [&dialogSeen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogSeen = true;
            modal->close();
        }
    });
    guard.start(200);
    int result = 99;
    m_impl->FileSaveAs(QString(), result);
    // The preset result comes back, since no file name was given and none could be asked for.
    EXPECT_EQ(result, -5);
    EXPECT_FALSE(dialogSeen);
}

}  // namespace
