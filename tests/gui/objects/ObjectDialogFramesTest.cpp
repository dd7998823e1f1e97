// What the image, circle, line and box dialogs share as property dialogs: Cancel,
// Escape and the close button change nothing however much was edited; OK adds one undo
// step; the label's open-dialog count; help; the quiet rule; translated captions.

#include "ObjectDialogFixture.h"
#include "common/ModalRunner.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

using tvtest::ClickButton;

namespace {

// One dialog under test: the object name of its form, the help context its help button must
// report, and a function that adds a matching object to a label and returns it.
struct TDialogCase {
    const char* form;
    int helpContext;
    std::function<TGraphAtom*(TEtikette&)> make;
};

// Every control a user can change, changed: fields stepped, texts extended, boxes
// clicked, the other type chosen, the zoom moved, another picture chosen, full size.
void ChangeEveryField(QDialog& dialog)
{
    // The step goes up when there is room for 2 and down otherwise, so the value changes even near
    // the upper limit. With a maximum of 999, a value of 998 becomes 996.75. Disabled fields are
    // passed over, as a user could not reach them.
    for (QDoubleSpinBox* field : dialog.findChildren<QDoubleSpinBox*>())
        if (field->isEnabled())
            field->setValue(field->value() + (field->value() + 2 <= field->maximum() ? 1.25 : -1.25));
    for (QSpinBox* field : dialog.findChildren<QSpinBox*>())
        if (field->isEnabled())
            field->setValue(field->value() + (field->value() + 20 <= field->maximum() ? 17 : -17));
    // A spin box contains a line edit of its own. It is skipped here because the loops above
    // already changed it through the spin box.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->isEnabled() && !qobject_cast<QAbstractSpinBox*>(edit->parent()))
            edit->setText(edit->text() + QStringLiteral(" changed"));
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->isEnabled())
            box->click();
    // Only the first unchecked button is clicked. Without the break, the button that this click
    // has just unchecked could come later in the list and be clicked back, leaving the choice as
    // it was.
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->isEnabled() && !button->isChecked()) {
            button->click();
            break;
        }
    if (auto* zoom = dialog.findChild<QScrollBar*>(QStringLiteral("sbZoom")))
        zoom->setValue(37);
    // The click goes to the chooser runner of the fixture, which answers with b.png, while the
    // image object was made with a.png.
    if (auto* choose = dialog.findChild<QAbstractButton*>(QStringLiteral("cmdSelectPfadEtiketten")))
        choose->click();
    if (auto* fullSize = dialog.findChild<QAction*>(QStringLiteral("Menu600dpi")))
        fullSize->trigger();
    // Queued events run before the caller closes the dialog, so that delayed reactions to the
    // edits also have their chance to touch the label.
    QCoreApplication::processEvents();
}

// Every caption the dialog shows: title, labels with text, buttons, group boxes, actions.
QStringList Captions(QDialog& dialog)
{
    QStringList captions{dialog.windowTitle()};
    // A label that carries a picture has no text to translate and would look like an empty
    // caption.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->pixmap().isNull())
            captions << label->text();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        captions << button->text();
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        captions << group->title();
    // Actions without an object name are left out, so that an unnamed one with no text does not
    // count as a missing caption.
    for (QAction* action : dialog.findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            captions << action->text();
    return captions;
}

// Adds to the base fixture two pictures and a chooser answer, and supplies the table of the four
// dialogs that the tests loop over.
class ObjectDialogFramesTest : public tvtest::TObjectDialogFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the image folder that the pictures are saved
        // into.
        TObjectDialogFixture::SetUp();
        for (const char* name : {"a.png", "b.png"}) {
            QImage picture(100, 50, QImage::Format_RGB32);
            picture.fill(qRgb(200, 30, 30));
            ASSERT_TRUE(picture.save(images + QLatin1Char('/') + QLatin1String(name)));
        }
        // The lambda keeps a pointer to the fixture. The TearDown of the base removes it while the
        // fixture still exists.
        SetImageChooserRunner([this](QString& path) {
            path = images + QStringLiteral("/b.png");
            return int(mrOk);
        });
    }

    // The objects get sizes and positions of their own, so that a dialog that wrote back something
    // else would show in the saved text. The make functions take the label as a parameter, so one
    // case can be used on many labels.
    static std::vector<TDialogCase> Cases()
    {
        return {
            {"TfrmBild", 131201,
             [](TEtikette& doc) -> TGraphAtom* {
                 TGraphBild* image = doc.AddImageObject();
                 image->SetWidth(40);
                 image->SetHeight(20);
                 image->SetFileName(QStringLiteral("a.png"), true);
                 return image;
             }},
            {"TfrmKreis", 131231,
             [](TEtikette& doc) -> TGraphAtom* {
                 TGraphKreis* circle = doc.AddCircleObject();
                 circle->SetXPos(5);
                 circle->SetYPos(5);
                 circle->SetWidth(10);
                 circle->SetHeight(10);
                 return circle;
             }},
            {"TfrmLinie", 131328,
             [](TEtikette& doc) -> TGraphAtom* {
                 TGraphLinie* line = doc.AddLineObject();
                 line->SetVectorBeginXPosMm(5);
                 line->SetVectorBeginYPosMm(5);
                 line->SetVectorEndXPosMm(35);
                 line->SetVectorEndYPosMm(25);
                 line->AdjustToSize(0);
                 return line;
             }},
            {"TfrmRechteck", 131329,
             [](TEtikette& doc) -> TGraphAtom* {
                 TGraphRechteck* box = doc.AddBoxObject();
                 box->SetXPos(5);
                 box->SetYPos(5);
                 box->SetWidth(20);
                 box->SetHeight(10);
                 box->SetRoundedCorner(true);
                 box->SetCornerRadiusMm(2);
                 return box;
             }},
        };
    }
};

// The label is saved as text before and after the dialog and the two texts must be equal. This
// also covers attributes that the test does not name.
TEST_F(ObjectDialogFramesTest, CancelEscapeAndTheCloseButtonLeaveTheLabelAsItWasAfterEveryFieldChanged)
{
    const std::pair<const char*, std::function<void(QDialog&)>> ends[] = {
        {"Cancel", [](QDialog& d) { ClickButton(d, QStringLiteral("cmdAbbrechen")); }},
        {"Escape", [](QDialog& d) { tvtest::PressEscape(d); }},
        {"close button", [](QDialog& d) { d.close(); }},
    };
    for (const TDialogCase& c : Cases()) {
        for (const auto& [end, close] : ends) {
            SCOPED_TRACE(std::string(c.form) + ", " + end);
            // A fresh label per ending starts without undo steps, so CanUndo afterwards speaks for
            // this one dialog.
            TEtikette doc;
            TGraphAtom* object = c.make(doc);
            const QString before = tvtest::SavedLabelText(doc, Path("before.tv"));
            // The open-dialog state can only be seen while the dialog is up, so the handler
            // records it here and the check follows after the call.
            bool openWhileShown = false;
            tvtest::TScopedModalRunner runner([&](QDialog& d) {
                EXPECT_EQ(d.objectName(), QString::fromLatin1(c.form));
                openWhileShown = doc.HasOpenDialogs();
                ChangeEveryField(d);
                close(d);
                EXPECT_FALSE(d.isVisible());
            });
            EXPECT_FALSE(object->ShowPropertiesDialog());
            // Exactly one entry means that no question about unsaved changes followed the edits.
            EXPECT_EQ(runner.Dialogs(), QStringList{QString::fromLatin1(c.form)}) << "no other dialog came up";
            EXPECT_TRUE(openWhileShown);
            EXPECT_FALSE(doc.HasOpenDialogs());
            EXPECT_FALSE(doc.CanUndo());
            EXPECT_EQ(tvtest::SavedLabelText(doc, Path("after.tv")), before);
        }
    }
}

// A confirmed dialog counts as one undo step even if nothing was edited, and passing the values
// through the fields must not round or reformat them. Undo then has to give the same text once
// more.
TEST_F(ObjectDialogFramesTest, OkWithoutChangesAddsOneUndoStepAndWritesBackWhatItRead)
{
    for (const TDialogCase& c : Cases()) {
        SCOPED_TRACE(c.form);
        TEtikette doc;
        TGraphAtom* object = c.make(doc);
        const QString before = tvtest::SavedLabelText(doc, Path("before.tv"));
        tvtest::TScopedModalRunner runner([](QDialog& d) { ClickButton(d, QStringLiteral("cmdOk")); });
        EXPECT_TRUE(object->ShowPropertiesDialog());
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), 1);
        EXPECT_FALSE(doc.HasOpenDialogs());
        EXPECT_EQ(tvtest::SavedLabelText(doc, Path("after.tv")), before);
        doc.Undo();
        EXPECT_EQ(tvtest::SavedLabelText(doc, Path("undone.tv")), before);
    }
}

TEST_F(ObjectDialogFramesTest, HelpOpensTheDialogsContextAndAQuietProgramOpensNothing)
{
    for (const TDialogCase& c : Cases()) {
        SCOPED_TRACE(c.form);
        TEtikette doc;
        TGraphAtom* object = c.make(doc);
        {
            // The handler leaves the dialog open and the call is still expected to end as not
            // confirmed. The surrounding block removes this runner before the quiet part sets up
            // its own.
            tvtest::TScopedModalRunner runner([](QDialog& d) {
                ClickButton(d, QStringLiteral("cmdHelp"));
                EXPECT_TRUE(d.isVisible()) << "help leaves the dialog open";
            });
            EXPECT_FALSE(object->ShowPropertiesDialog());
        }
        EXPECT_EQ(services.GetHelpContexts().back(), c.helpContext);

        // In quiet mode the entry functions are called directly, since their mrCancel result can
        // be checked where ShowPropertiesDialog gives just true or false. The casts hold because
        // each form name belongs to the object type its make function returns.
        services.SetQuiet(true);
        tvtest::TScopedModalRunner runner;
        EXPECT_EQ(c.form == std::string("TfrmBild")     ? ShowBildDialog(static_cast<TGraphBild*>(object))
                  : c.form == std::string("TfrmKreis")  ? ShowKreisDialog(static_cast<TGraphKreis*>(object))
                  : c.form == std::string("TfrmLinie")  ? ShowLinieDialog(static_cast<TGraphLinie*>(object))
                                                        : ShowRechteckDialog(static_cast<TGraphRechteck*>(object)),
                  int(mrCancel));
        EXPECT_TRUE(runner.Dialogs().isEmpty());
        // The next case needs a dialog that really opens for its help check.
        services.SetQuiet(false);
    }
}

TEST_F(ObjectDialogFramesTest, EveryCaptionIsTranslatedInTheThreeLanguages)
{
    for (const TDialogCase& c : Cases()) {
        SCOPED_TRACE(c.form);
        QStringList titles;
        for (TTranslator::Language language : {TTranslator::German, TTranslator::Russian, TTranslator::English}) {
            // The language is switched before the dialog is created, so the captions are those it
            // opens with. TearDown sets German again.
            TTranslator::Instance().SetLanguage(language);
            TEtikette doc;
            TGraphAtom* object = c.make(doc);
            tvtest::TScopedModalRunner runner([&](QDialog& d) {
                // Both types of the circle show their captions.
                for (int pass = 0; pass < 2; ++pass) {
                    for (const QString& caption : Captions(d)) {
                        EXPECT_FALSE(caption.trimmed().isEmpty()) << language;
                        EXPECT_FALSE(caption.contains(QStringLiteral("IDT_"))) << qPrintable(caption);
                    }
                    if (auto* ellipse = d.findChild<QRadioButton*>(QStringLiteral("rbEllipse")))
                        ellipse->click();
                }
                titles << d.windowTitle();
            });
            object->ShowPropertiesDialog();
        }
        EXPECT_EQ(titles.size(), 3);
        // removeDuplicates returns how many entries it removed, so 0 means that the three titles
        // differ from one another.
        EXPECT_EQ(titles.removeDuplicates(), 0) << "a title of its own in each language";
    }
}

}  // namespace
