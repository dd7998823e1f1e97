// The zoom factor dialog: what it shows for the active label's zoom, typed values and
// their buttons, leaving the field below 25, OK with a step or a free factor, no window.

#include "app/ZoomfaktorDialog.h"

#include "app/MainForm.h"
#include "common/ModalRunner.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/SpinFields.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

class ZoomfaktorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cached values and the stored file both go before the main form is made, so settings
        // saved by an earlier test cannot reach it.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        m_form = std::make_unique<TMainForm>();
        m_form->FormCreate();
    }
    void TearDown() override { m_form.reset(); }

    std::unique_ptr<TMainForm> m_form;
};

// The names of the checked step buttons.
QStringList Checked(QDialog& dialog)
{
    // A list and not a single name, so that no button or two checked at once show up in the
    // comparison.
    QStringList names;
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->isChecked())
            names << button->objectName();
    return names;
}

// Focus events are sent directly, so the result does not depend on the window being active, and
// they are handled before sendEvent returns. The text is selected first, or "37" would be added to
// the old value and not replace it. The closing event triggers what the field does on leaving,
// such as raising 10 to 25.
void TypeAndLeave(TIntSpinField* field, const char* text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

}  // namespace

TEST_F(ZoomfaktorDialogTest, ShowsTheZoomAndOkSetsAStepOrAFreeFactor)
{
    // Zooms are factors, the shown value is a whole percentage. A null name stands for no checked
    // button, an empty function for pressing OK at once.
    struct Case {
        const char* what;
        double zoom;
        int shown;
        const char* checkedAtOpening;  // null: none
        std::function<void(QDialog&)> act;
        const char* checkedAtOk;
        double zoomAfter;
    };
    // In the first case 1.234 is shown as 123, and OK writes back 123 / 100 = 1.23. The step of
    // 37.5 % does not fit a whole number: typing 37 checks rb37, and the factor becomes 0.375 and
    // not 0.37.
    const Case cases[] = {
        {"between the steps: the whole percentage, no button; OK keeps two decimals", 1.234, 123, nullptr, nullptr,
         nullptr, 1.23},
        {"a step: its button and value", 0.75, 75, "rb75", nullptr, "rb75", 0.75},
        {"typing 37 checks 37.5 %, and OK sets that step", 1.0, 100, "rb100",
         [](QDialog& d) { TypeAndLeave(Control<TIntSpinField>(d, "edZoom"), "37"); }, "rb37", 0.375},
        {"typing 10 becomes 25 on leaving", 1.0, 100, "rb100",
         [](QDialog& d) { TypeAndLeave(Control<TIntSpinField>(d, "edZoom"), "10"); }, "rb25", 0.25},
        {"typing a free value clears the buttons", 1.0, 100, "rb100",
         [](QDialog& d) { TypeAndLeave(Control<TIntSpinField>(d, "edZoom"), "120"); }, nullptr, 1.2},
        {"a button sets the field and stays checked", 1.234, 123, nullptr,
         [](QDialog& d) {
             QTest::mouseClick(Control<QRadioButton>(d, "rb250"), Qt::LeftButton);
             // Checked inside the action, as the loop looks at the field only before it.
             EXPECT_EQ(Control<TIntSpinField>(d, "edZoom")->value(), 250);
         },
         "rb250", 2.5},
    };
    m_form->FileNewExecute();
    TMDIChild* window = m_form->GetActiveLabelWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case its own start, whatever factor the case before has left.
        window->SetZoomFactor(c.zoom);
        // The checks in here are EXPECTs: an ASSERT would leave only this function, and the click
        // on OK below it would be skipped.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            EXPECT_EQ(Control<TIntSpinField>(dialog, "edZoom")->value(), c.shown);
            EXPECT_EQ(Checked(dialog), c.checkedAtOpening ? QStringList(QString::fromLatin1(c.checkedAtOpening))
                                                          : QStringList());
            // Calling an empty std::function throws, and the first two cases have none.
            if (c.act)
                c.act(dialog);
            EXPECT_EQ(Checked(dialog),
                      c.checkedAtOk ? QStringList(QString::fromLatin1(c.checkedAtOk)) : QStringList());
            ClickButton(dialog, "cmdOk");
        });
        ASSERT_EQ(ShowZoomfaktorDialog(), mrOk);
        // Factors such as 1.23 have no exact binary form, so the comparison allows the last few
        // bits to differ.
        EXPECT_DOUBLE_EQ(window->GetZoomFactor(), c.zoomAfter);
    }

    // Cancel changes nothing.
    window->SetZoomFactor(1.5);
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        QTest::mouseClick(Control<QRadioButton>(dialog, "rb500"), Qt::LeftButton);
        ClickButton(dialog, "cmdAbbrechen");
    });
    EXPECT_EQ(ShowZoomfaktorDialog(), mrCancel);
    EXPECT_DOUBLE_EQ(window->GetZoomFactor(), 1.5);
}

// No label is created here, so there is no active window to take a zoom from. The field then
// stands at 25, yet rb25 is not checked, unlike after typing 10 above. OK still closes with mrOk,
// and the last line makes sure that no window came into being.
TEST_F(ZoomfaktorDialogTest, WithoutALabelWindowItShows25AndOkDoesNothing)
{
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        EXPECT_EQ(Control<TIntSpinField>(dialog, "edZoom")->value(), 25);
        EXPECT_TRUE(Checked(dialog).isEmpty());
        ClickButton(dialog, "cmdOk");
    });
    EXPECT_EQ(ShowZoomfaktorDialog(), mrOk);
    EXPECT_EQ(m_form->GetActiveLabelWindow(), nullptr);
}
