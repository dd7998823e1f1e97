/*
 * Builds, sizes and locks dialog widgets through free functions that share no variables. What has
 * to outlast a call is stored on the widget as a dynamic property: "readOnly" passes from
 * SetCheckEditReadOnly() to UpdateButtonTabStops(), and "tvTabFocusPolicy" lets SetEditReadOnly()
 * undo its own change. The width functions measure items and titles as they are at the call, so
 * these must be set beforehand.
 */
#include "gui/widgets/WidgetHelpers.h"

#include "core/TranslatedText.h"
#include "core/Units.h"
#include "gui/widgets/SpinFields.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy)
{
    auto* label = Named(new QLabel(caption, parent), name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

TFloatSpinField* NamedFloatField(QWidget* parent, const char* name, double minimum, double maximum, int decimals,
                                 double step)
{
    return Named(new TFloatSpinField(minimum, maximum, decimals, step, parent), name);
}

void FillComboBoxFromList(QComboBox* comboBox, const QString& list)
{
    comboBox->clear();
    comboBox->addItems(ListTokens(list));
}

QTabWidget* NewPageControl(QWidget* parent, const char* name)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QString::fromLatin1(name));
    pages->setUsesScrollButtons(false);
    pages->setElideMode(Qt::ElideNone);
    return pages;
}

void SetComboWidthForItems(QComboBox* comboBox, int designedWidth)
{
    // AdjustToContents makes sizeHint() follow the current items; the combo box's own policy is
    // put back after measuring. A designed width of 120 and a hint of 150 give 150.
    const QComboBox::SizeAdjustPolicy policy = comboBox->sizeAdjustPolicy();
    comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comboBox->setFixedWidth(qMax(designedWidth, comboBox->sizeHint().width()));
    comboBox->setSizeAdjustPolicy(policy);
    FitComboListToItems(comboBox);
}

void FitComboListToItems(QComboBox* comboBox)
{
    QAbstractItemView* list = comboBox->view();
    int widest = 0;
    for (int i = 0; i < comboBox->count(); ++i)
        widest = qMax(widest, list->sizeHintForIndex(comboBox->model()->index(i, comboBox->modelColumn())).width());
    // Frame and scroll bar take their room from the list, so they are added: a widest item of 100,
    // a frame of 1 and a scroll bar of 16 give 118.
    list->setMinimumWidth(widest + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly)
{
    // The check box takes no mouse or keyboard input while read-only.
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    // Editable again means StrongFocus here, so for a box in a button group UpdateButtonTabStops()
    // has to run afterwards.
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    checkBox->setProperty("readOnly", readOnly);
    checkBox->setStyleSheet(readOnly ? QStringLiteral("QCheckBox { color: gray; }") : QString());
}

void PaintEditReadOnly(QWidget* edit, bool readOnly)
{
    QPalette palette = edit->palette();
    // The colour comes from the application's palette, so no old one needs saving. Starting from
    // the edit's own palette keeps its other colours, such as an alarm's red text.
    const QPalette normal = QApplication::palette(edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, normal.color(group, readOnly ? QPalette::Window : QPalette::Base));
    edit->setPalette(palette);
}

void SetEditReadOnly(QWidget* edit, bool readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit))
        memo->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->setReadOnly(readOnly);
    PaintEditReadOnly(edit, readOnly);
    // The field's own policy is kept aside while it is read-only.
    static const char kTabPolicy[] = "tvTabFocusPolicy";
    if (readOnly) {
        // A second call with true finds ClickFocus, which has no Tab bit, and so leaves the saved
        // policy alone. A field outside the Tab order keeps its policy.
        if (edit->focusPolicy() & Qt::TabFocus) {
            edit->setProperty(kTabPolicy, int(edit->focusPolicy()));
            edit->setFocusPolicy(Qt::ClickFocus);
        }
    } else {
        const QVariant policy = edit->property(kTabPolicy);
        if (policy.isValid()) {
            edit->setFocusPolicy(Qt::FocusPolicy(policy.toInt()));
            edit->setProperty(kTabPolicy, QVariant());
        }
    }
}

void UpdateButtonTabStops(QButtonGroup* group)
{
    if (!group)
        return;
    // With no button checked, those not read-only all stay Tab stops, or Tab could not reach the
    // group. With the second of three checked in an exclusive group, the first and third take
    // focus by click only.
    const bool anyChecked = group->checkedButton() != nullptr;
    for (QAbstractButton* button : group->buttons()) {
        if (button->property("readOnly").toBool())
            button->setFocusPolicy(Qt::NoFocus);
        else if (anyChecked && !button->isChecked() && group->exclusive())
            button->setFocusPolicy(Qt::ClickFocus);
        else
            button->setFocusPolicy(Qt::StrongFocus);
    }
}

void KeepTabStopOnCheckedButton(QButtonGroup* group)
{
    // The group is the context object, so the connection ends with it. The direct call below
    // covers the starting state, for which no toggle is emitted.
    QObject::connect(group, &QButtonGroup::buttonToggled, group, [group] { UpdateButtonTabStops(group); });
    UpdateButtonTabStops(group);
}

int WidthForTitle(const QString& title)
{
    // The window manager's icon, buttons and margins beside the title.
    constexpr int kTitleBarRoom = 140;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

void KeepTitleVisible(QWidget* window)
{
    const int want = WidthForTitle(window->windowTitle());
    // An explicit minimum width overrides the layout's own, so the size hint is included to keep
    // the contents from being squeezed.
    window->setMinimumWidth(std::max(window->minimumSizeHint().width(), want));
    if (window->width() < want)
        window->resize(want, window->height());
}

// The button box owns the three buttons; the references only hand them out. No signal is connected
// here, so the caller has to connect them.
QDialogButtonBox* MakeOkCancelHelpButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel,
                                          QPushButton*& help)
{
    auto* buttons = new QDialogButtonBox(parent);
    ok = buttons->addButton(GetTranslatedText("IDT_BTNOK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(GetTranslatedText("IDT_BTNCANCEL"), QDialogButtonBox::RejectRole);
    help = buttons->addButton(GetTranslatedText("IDT_BTNHELP"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    help->setObjectName(QStringLiteral("cmdHelp"));
    ok->setDefault(true);
    return buttons;
}
