/*
 * Builds the form in code, with captions looked up by component name, and connects each button to
 * its own slot. The slots read the input fields only when clicked and act at once on the active
 * label, the trace thread or the report files. OK therefore has nothing to apply and just closes
 * the form.
 */
#include "app/TestDialog.h"

#include "app/FormBuilder.h"
#include "app/MainForm.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/ValueText.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/HelpKey.h"
#include "tessmet/Tessmet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the form's object name and as the key under which its captions are looked up.
constexpr const char* kForm = "frmTest";

QString Caption(const char* component) { return FormCaption(kForm, component); }

}  // namespace

TfrmTest::TfrmTest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    SetFormHelpContext(this, kHelpContext);
    setWindowTitle(Caption("Caption"));

    // Each group box is the parent of its fields and button, and the form is the parent of the
    // groups, so Qt deletes them all with the form.
    auto* random = Named(new QGroupBox(Caption("grpZufall"), this), "grpZufall");
    auto* randomLayout = new QGridLayout(random);
    edtAnzZufall = Named(new QLineEdit(QStringLiteral("100"), random), "edtAnzZufall");
    cmdLos = Named(new QPushButton(Caption("cmdLos"), random), "cmdLos");
    AddCaptionRow(randomLayout, 0, CaptionLabel(kForm, "lblAnzZufall", random), edtAnzZufall);
    randomLayout->addWidget(cmdLos, 0, 2);

    auto* trace = Named(new QGroupBox(Caption("grpTraceLevel"), this), "grpTraceLevel");
    auto* traceLayout = new QGridLayout(trace);
    edtTraceLevel = Named(new QLineEdit(QStringLiteral("1"), trace), "edtTraceLevel");
    cmdSetTraceLevel = Named(new QPushButton(Caption("cmdSetTraceLevel"), trace), "cmdSetTraceLevel");
    AddCaptionRow(traceLayout, 0, CaptionLabel(kForm, "lblTraceLevel", trace), edtTraceLevel);
    traceLayout->addWidget(cmdSetTraceLevel, 0, 2);

    cmdFontInfo = Named(new QPushButton(Caption("cmdFontInfo"), this), "cmdFontInfo");
    cmdTestFontInfo = Named(new QPushButton(Caption("cmdTestFontInfo"), this), "cmdTestFontInfo");

    const TFormButtons buttons = AddFormButtons(this, false, false);
    cmdOk = buttons.cmdOk;

    connect(cmdLos, &QPushButton::clicked, this, &TfrmTest::cmdLosClick);
    connect(cmdSetTraceLevel, &QPushButton::clicked, this, &TfrmTest::cmdSetTraceLevelClick);
    connect(cmdFontInfo, &QPushButton::clicked, this, &TfrmTest::cmdFontInfoClick);
    connect(cmdTestFontInfo, &QPushButton::clicked, this, &TfrmTest::cmdTestFontInfoClick);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    // The order of adding is the order from top to bottom; the button row comes last.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(random);
    layout->addWidget(trace);
    layout->addWidget(cmdFontInfo);
    layout->addWidget(cmdTestFontInfo);
    layout->addWidget(buttons.box);
}

void TfrmTest::cmdLosClick()
{
    // The main form may not exist, and it may have no label window open; both cases end in a null
    // child and the click does nothing.
    TMDIChild* child = MainForm ? MainForm->GetActiveLabelWindow() : nullptr;
    if (!child)
        return;
    child->GetEtikette().AddRandomBoxes(TextToInt(edtAnzZufall->text()));
    // The boxes are added to the label's data; the window's images are brought up to date
    // afterwards, so that they include them.
    child->UpdateImages();
}

void TfrmTest::cmdSetTraceLevelClick()
{
    const int level = TextToInt(edtTraceLevel->text());
    if (level <= 0 || !Services())
        return;
    // The shared pointer is held for the length of the call, so the trace thread object cannot be
    // destroyed between fetching it and setting the level.
    if (const std::shared_ptr<TTraceThread> trace = Services()->GetTraceThreadShared())
        trace->SetLevel(level);
}

void TfrmTest::cmdFontInfoClick() { FontSize_DumpInfo(kFontInfoFile); }

void TfrmTest::cmdTestFontInfoClick() { FontSize_CheckData(kFontTestInfoFile); }

void ShowTestDialog()
{
    // Asked before the form is built, because a modal dialog in a quiet run would wait for a user
    // who may not be there.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmTest")))
        return;
    // Lives on the stack, so each opening starts with the default texts 100 and 1, and what was
    // typed before is not kept.
    TfrmTest form(MainForm);
    RunModalDialog(form);
}
