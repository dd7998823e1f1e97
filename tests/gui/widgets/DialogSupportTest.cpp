// What the dialog entries share: the modal runner and its result, the open-dialog
// count of the label, the quiet rule, the help button; and the tests' own runner.

#include "gui/widgets/DialogSupport.h"

#include "common/ModalRunner.h"
#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "core/PrintRunActive.h"
#include "document/Etikette.h"
#include "gui/widgets/HelpKey.h"
#include "model/GraphRechteck.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A dialog that counts how often it was shown.
class TCountingDialog : public QDialog {
public:
    int shown = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shown;
        QDialog::showEvent(event);
    }
};

// A small form as the dialogs build them: an edit, OK and Cancel.
class TSampleForm : public QDialog {
public:
    TSampleForm()
    {
        setObjectName(QStringLiteral("TfrmSample"));
        auto* layout = new QVBoxLayout(this);
        edtName = new QLineEdit(this);
        edtName->setObjectName(QStringLiteral("edtName"));
        cmdOk = new QPushButton(QStringLiteral("OK"), this);
        cmdOk->setObjectName(QStringLiteral("cmdOk"));
        cmdAbbrechen = new QPushButton(QStringLiteral("Cancel"), this);
        cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
        layout->addWidget(edtName);
        layout->addWidget(cmdOk);
        layout->addWidget(cmdAbbrechen);
        connect(cmdOk, &QPushButton::clicked, this, [this] {
            if (!edtName->text().isEmpty())  // stays open without a name
                accept();
        });
        connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    }
    QLineEdit* edtName;
    QPushButton* cmdOk;
    QPushButton* cmdAbbrechen;
};

}  // namespace

TEST(DialogSupport, TheRunnerGetsTheDialogAndItsEndGivesOkOrCancel)
{
    struct Case {
        const char* end;
        int dialogResult;
        int expected;
    };
    const Case cases[] = {
        {"accepted", QDialog::Accepted, mrOk},
        {"rejected", QDialog::Rejected, mrCancel},
        {"done(2), the cancel of a form", 2, mrCancel},
        {"another result", 7, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        QDialog dialog;
        QDialog* seen = nullptr;
        const TModalDialogRunner before = SetModalDialogRunner([&](QDialog& d) {
            seen = &d;
            return c.dialogResult;
        });
        EXPECT_EQ(RunModalDialog(dialog), c.expected);
        EXPECT_EQ(seen, &dialog);
        SetModalDialogRunner(before);
    }
}

TEST(DialogSupport, SetRunnerGivesBackThePreviousOne)
{
    int calls = 0;
    const TModalDialogRunner none = SetModalDialogRunner([&](QDialog&) { return ++calls, 1; });
    EXPECT_FALSE(none);
    const TModalDialogRunner mine = SetModalDialogRunner(nullptr);
    ASSERT_TRUE(mine);
    QDialog dialog;
    EXPECT_EQ(mine(dialog), 1);
    EXPECT_EQ(calls, 1);
}

TEST(DialogSupport, WithoutRunnerNothingIsShownOffscreenAndTheAnswerIsCancel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    TCountingDialog dialog;
    EXPECT_EQ(RunModalDialog(dialog), mrCancel);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogSupport, TheGuardHoldsTheLabelsDialogCountAlsoWhenTheDialogThrows)
{
    TEtikette doc;
    TGraphRechteck box(&doc);
    EXPECT_FALSE(doc.HasOpenDialogs());
    {
        TOpenDialogGuard guard(&box);
        EXPECT_EQ(guard.Document(), &doc);
        EXPECT_TRUE(doc.HasOpenDialogs());
        {
            TOpenDialogGuard nested(static_cast<TLabelContext*>(&doc));  // a sub-dialog on the same label
            EXPECT_TRUE(doc.HasOpenDialogs());
        }
        EXPECT_TRUE(doc.HasOpenDialogs()) << "the outer dialog is still open";
    }
    EXPECT_FALSE(doc.HasOpenDialogs());

    EXPECT_THROW(
        {
            TOpenDialogGuard guard(&box);
            throw std::runtime_error("dialog failed");
        },
        std::runtime_error);
    EXPECT_FALSE(doc.HasOpenDialogs());
}

TEST(DialogSupport, TheGuardDoesNothingWithoutALabelDocument)
{
    TGraphRechteck orphan(nullptr);
    TOpenDialogGuard noDocument(&orphan);
    EXPECT_EQ(noDocument.Document(), nullptr);
    tvtest::TTestLabelContext context;  // a label context that is no document
    TOpenDialogGuard notADocument(&context);
    EXPECT_EQ(notADocument.Document(), nullptr);
    TOpenDialogGuard nothing(static_cast<const TGraphAtom*>(nullptr));
    EXPECT_EQ(nothing.Document(), nullptr);
}

TEST(DialogSupport, AQuietProgramRefusesDialogs)
{
    EXPECT_FALSE(RefuseDialogWhileQuiet(QStringLiteral("TfrmText"))) << "no services: not quiet";
    tvtest::TTestServices services;
    services.SetQuiet(false);
    EXPECT_FALSE(RefuseDialogWhileQuiet(QStringLiteral("TfrmText")));
    services.SetQuiet(true);
    EXPECT_TRUE(RefuseDialogWhileQuiet(QStringLiteral("TfrmText")));
}

TEST(DialogSupport, HelpAsksTheProgramForTheContext)
{
    ShowDialogHelp(131218);  // without services: nothing, no crash
    tvtest::TTestServices services;
    ShowDialogHelp(131218);
    ShowDialogHelp(131219);
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131218, 131219}));
}

TEST(ModalRunner, DrivesTheFormByObjectNameAndRestoresTheRunnerBefore)
{
    int outerCalls = 0;
    const TModalDialogRunner before = SetModalDialogRunner([&](QDialog&) { return ++outerCalls, 1; });
    {
        bool stayedOpen = false;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            tvtest::ClickButton(dialog, QStringLiteral("cmdOk"));  // no name yet: stays open
            stayedOpen = dialog.isVisible();
            tvtest::Control<QLineEdit>(dialog, QStringLiteral("edtName"))->setText(QStringLiteral("Box"));
            tvtest::ClickButton(dialog, QStringLiteral("cmdOk"));
        });
        TSampleForm form;
        EXPECT_EQ(RunModalDialog(form), mrOk);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(runner.Dialogs(), QStringList({"TfrmSample"}));
    }
    QDialog dialog;
    EXPECT_EQ(RunModalDialog(dialog), mrOk);
    EXPECT_EQ(outerCalls, 1) << "the runner before is back";
    SetModalDialogRunner(before);
}

TEST(ModalRunner, EscapeCancelAndAnUndrivenDialogEndAsCancel)
{
    struct Case {
        const char* how;
        std::function<void(QDialog&)> drive;
    };
    const Case cases[] = {
        {"Escape", [](QDialog& d) { tvtest::PressEscape(d); }},
        {"Cancel button", [](QDialog& d) { tvtest::ClickButton(d, QStringLiteral("cmdAbbrechen")); }},
        {"left open", [](QDialog&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        tvtest::TScopedModalRunner runner(c.drive);
        TSampleForm form;
        form.edtName->setText(QStringLiteral("Box"));
        EXPECT_EQ(RunModalDialog(form), mrCancel);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(runner.Results(), std::vector<int>({QDialog::Rejected}));
    }
}

// F1 in a dialog run by the modal runner: the Help button's own handler when the dialog
// has a usable one, else the context the form was given, else nothing; nothing while
// the program runs quiet.
TEST(HelpKey, F1RunsTheHelpButtonOrTheFormsContext)
{
    tvtest::TTestServices services;
    services.SetQuiet(false);
    struct TCase {
        const char* why;
        bool button;
        bool buttonEnabled;
        int formContext;
        std::vector<int> expected;
    };
    const TCase cases[] = {
        {"the button's handler, not the form's context", true, true, 131407, {131218}},
        {"a disabled button does not answer, neither does the key", true, false, 131407, {}},
        {"no button: the form's own context", false, false, 131407, {131407}},
        {"neither: nothing", false, false, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit(&dialog));
        if (c.button) {
            auto* help = new QPushButton(QStringLiteral("Help"), &dialog);
            help->setObjectName(QStringLiteral("cmdHelp"));
            help->setEnabled(c.buttonEnabled);
            layout->addWidget(help);
            QObject::connect(help, &QPushButton::clicked, [] { ShowDialogHelp(131218); });
        }
        if (c.formContext)
            SetFormHelpContext(&dialog, c.formContext);
        const std::vector<int> before = services.GetHelpContexts();
        tvtest::TScopedModalRunner runner([](QDialog& shown) { QTest::keyClick(shown.focusWidget(), Qt::Key_F1); });
        RunModalDialog(dialog);
        const std::vector<int> after = services.GetHelpContexts();
        EXPECT_EQ(std::vector<int>(after.begin() + std::ptrdiff_t(before.size()), after.end()), c.expected);
    }
}

TEST(HelpKey, F1InADialogOpensNothingOnlyWhileTheProgramRunsQuiet)
{
    tvtest::TTestServices services;
    services.SetQuiet(false);
    QDialog dialog;
    SetFormHelpContext(&dialog, 131400);
    const auto pressF1 = [&dialog] {
        tvtest::TScopedModalRunner runner([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_F1); });
        RunModalDialog(dialog);
    };
    services.SetQuiet(true);
    pressF1();
    EXPECT_TRUE(services.GetHelpContexts().empty());
    services.SetQuiet(false);
    pressF1();
    pressF1();  // the dialog run again keeps one binding: one help per key
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131400, 131400}));
    {
        // A dialog of the print run itself (print dialog, print list) answers as its
        // Help button does; only the main window's F1 waits for the run's end.
        TPrintRunActive run;
        pressF1();
        EXPECT_FALSE(HelpKeyAllowed());
    }
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131400, 131400, 131400}));
}

// A dialog run while a form is open belongs to that form, whatever it was built with,
// unless it was built inside the form; the form is known as the owner only while it
// is shown.
TEST(DialogSupport, ADialogRunFromAFormGetsTheFormAsParent)
{
    QWidget other;  // a window that is not the form, as the main window is
    const struct {
        const char* why;
        std::function<QWidget*(QDialog& form)> parent;  // the parent the dialog is built with
        bool keeps;
    } cases[] = {
        {"built without a parent", [](QDialog&) -> QWidget* { return nullptr; }, false},
        {"built over another window", [&](QDialog&) -> QWidget* { return &other; }, false},
        {"built over the form itself", [](QDialog& form) -> QWidget* { return &form; }, true},
        {"built over a control of the form",
         [](QDialog& form) -> QWidget* { return form.findChild<QLineEdit*>(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSampleForm form;
        QWidget* built = nullptr;
        QWidget* given = nullptr;
        QWidget* ownerWhileOpen = nullptr;
        tvtest::TScopedModalRunner runner([&](QDialog& shown) {
            if (&shown != &form) {
                given = shown.parentWidget();
                return;
            }
            ownerWhileOpen = DialogOwner();
            built = c.parent(form);
            QDialog sub(built);
            RunModalDialog(sub);
        });
        RunModalDialog(form);
        EXPECT_EQ(ownerWhileOpen, &form);
        EXPECT_EQ(InnermostForm(), nullptr) << "the form is closed";
        EXPECT_EQ(given, c.keeps ? built : &form);
    }
}
