/*
 * Small builders for dialogs: they create labels, fields, rows, pages and the button box and hand
 * them back for the caller to place. In a caption label one component name serves both as part of
 * the text's key and as the object name, so renaming the control also changes the text looked up.
 * The radio row comes back without a parent until the caller puts it into a layout.
 */
#include "app/FormBuilder.h"

#include "core/TranslatedText.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QDialog>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString FormCaption(const char* form, const char* component)
{
    return GetTranslatedText(QStringLiteral("IDT_%1_%2")
                                 .arg(QString::fromLatin1(form).toUpper(), QString::fromLatin1(component).toUpper()));
}

QLabel* CaptionLabel(const char* form, const char* name, QWidget* parent)
{
    return Named(new QLabel(FormCaption(form, name), parent), name);
}

void AddCaptionRow(QGridLayout* grid, int row, QWidget* caption, QWidget* field, const char* unitKey)
{
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    // Without a unit, column 2 of the row stays empty.
    if (unitKey)
        grid->addWidget(new QLabel(GetTranslatedText(unitKey), field->parentWidget()), row, 2);
}

TFloatSpinField* SizeField(const char* name, double minimum, int decimals, double step, QWidget* parent)
{
    TFloatSpinField* field = NamedFloatField(parent, name, minimum, 100.0, decimals, step);
    field->SetPageStep(10.0);
    return field;
}

QHBoxLayout* RadioButtonRow(QWidget* groupParent, std::initializer_list<QRadioButton*> buttons)
{
    auto* group = new QButtonGroup(groupParent);
    auto* row = new QHBoxLayout;
    for (QRadioButton* button : buttons) {
        // Added without an id, the buttons get negative ids from the group, so checkedId() is not
        // the position in the row.
        group->addButton(button);
        row->addWidget(button);
    }
    return row;
}

QWidget* StackedPage(QWidget* parent, const char* name, std::initializer_list<QWidget*> groups)
{
    auto* page = Named(new QWidget(parent), name);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* group : groups) {
        group->setParent(page);
        layout->addWidget(group);
    }
    layout->addStretch();
    return page;
}

TFormButtons AddFormButtons(QDialog* form, bool cancel, bool help)
{
    TFormButtons buttons;
    buttons.box = MakeOkCancelHelpButtons(form, buttons.cmdOk, buttons.cmdAbbrechen, buttons.cmdHelp);
    // The buttons a form does not have go again.
    for (QPushButton** button : {cancel ? nullptr : &buttons.cmdAbbrechen, help ? nullptr : &buttons.cmdHelp}) {
        if (!button)
            continue;
        // removeButton() only takes the button out of the box, so it is deleted here. With cancel
        // false and help true, cmdAbbrechen goes and the null entry is skipped.
        buttons.box->removeButton(*button);
        delete *button;
        *button = nullptr;
    }
    return buttons;
}
