/*
 * Measures the texts of a shown window against the room they have and collects one line of report
 * for each text that is cut or left in English. The constructor sorts the translation table into
 * two sets, the texts of the run's language and the English texts that differ from their
 * translation, and the language checks look up only what was put there. Check runs the widget pass
 * over the window as it stands and again for the other enabled pages of its tab controls, so the
 * window has to be shown before. Findings pile up over the calls on one object, which lets a
 * caller walk many windows and read the list once at the end.
 */
#include "WindowWalk.h"

#include "gui/widgets/WidgetHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tvtest {

namespace {

// The single character U+2026. Three plain dots do not count as elided, so a text ending in them
// is still measured in full.
const QChar kEllipsis(0x2026);
// Room a list item takes beside its text (check column and margins).
constexpr int kListItemExtra = 32;

// Serves both as the key of the language's text in the translation table and as the language in
// failure lines. English leaves the switch, so the final return also covers a value outside the
// three cases.
const char* LanguageName(TTranslator::Language language)
{
    switch (language) {
    case TTranslator::German: return "de";
    case TTranslator::Russian: return "ru";
    case TTranslator::English: break;
    }
    return "en";
}

// A text as it reads on screen: without the mnemonic marks.
QString Shown(QString text)
{
    // A doubled mark stands for a real ampersand, so it is parked as a control character while the
    // single marks go: "A && &B" turns into "A \x01 &B", then "A \x01 B", then "A & B". Removing
    // the marks first would lose the real one too.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The texts a table entry shows: the whole, and the parts of lists (";") and hints ("|").
QStringList Parts(const QString& text)
{
    // "Red;Blue" gives "Red;Blue", "Red" and "Blue". The whole text stays untrimmed, but a text
    // without separators comes a second time as its own trimmed part, and trimmed is the form
    // CheckLanguage looks up. The doubles vanish in the sets.
    QStringList parts{Shown(text)};
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[;|]")), Qt::SkipEmptyParts))
        parts << Shown(part).trimmed();
    return parts;
}

// Qt's own English texts that a translated interface must not show.
const QStringList kQtEnglish = {
    QStringLiteral("Cancel"), QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Open"),
    QStringLiteral("Save"), QStringLiteral("Close"), QStringLiteral("Look in:"), QStringLiteral("File name:"),
    QStringLiteral("Files of type:"), QStringLiteral("Print"), QStringLiteral("Apply"), QStringLiteral("Help"),
};

// Lets a failure line point to a widget even if it has no name, such as the helper widgets Qt
// creates inside its controls: "QLabel in" and the ancestor's name. If no ancestor has a name
// either, the class alone is left.
QString ObjectName(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // An unnamed widget by its class and the nearest named ancestor.
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (!parent->objectName().isEmpty())
            return QStringLiteral("%1 in %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                   parent->objectName());
    return QString::fromLatin1(widget->metaObject()->className());
}

}  // namespace

TWindowWalk::TWindowWalk(TTranslator::Language language) : m_language(language)
{
    // Without the table both sets stay empty. CheckLanguage then knows only Qt's own texts, and no
    // combo item counts as one of ours.
    QFile f(QStringLiteral(":/trivanta/translations.json"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Data that does not parse gives an empty object, so the loop below does nothing and the sets
    // stay empty as well.
    const QJsonObject table = QJsonDocument::fromJson(f.readAll()).object();
    const QLatin1String own(LanguageName(language));
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonObject texts = it.value().toObject();
        const QString english = texts.value(QLatin1String("en")).toString();
        const QString translated = texts.value(own).toString();
        // The translated parts go in for an English run too: the combo check uses this set to tell
        // the program's own items from other data.
        for (const QString& part : Parts(translated))
            m_own.insert(part);
        // A word spelled alike in both languages is no sign of a missing translation, so equal
        // texts stay out. The comparison is on whole entries, though: "Name;Size" against
        // "Name;Breite" puts "Name" into both sets, which is why the language checks ask m_own as
        // well.
        if (english != translated && language != TTranslator::English)
            for (const QString& part : Parts(english))
                m_english.insert(part);
    }
}

// A finding without a widget is written with "-" in place of the name. The five values are filled
// in by one call of arg, so a "%1" inside a caption is printed as it stands and not taken for a
// place to fill.
void TWindowWalk::Fail(QWidget* widget, const QString& form, const QString& text, const QString& why)
{
    const QString line = QStringLiteral("%1 / %2 / %3: \"%4\" %5")
                             .arg(form, widget ? ObjectName(widget) : QStringLiteral("-"),
                                  QString::fromLatin1(LanguageName(m_language)), text, why);
    // The whole line is the key: the same text in another form or on another named widget is a
    // finding of its own, while a widget met again on a later tab page is not. The set answers the
    // lookup, the list keeps the order of discovery.
    if (m_seen.contains(line))
        return;
    m_seen.insert(line);
    m_failures << line;
}

// Reports only texts known to be English. A text found in no set, such as a file name, a number or
// a user's entry, passes without a finding.
void TWindowWalk::CheckLanguage(QWidget* widget, const QString& form, const QString& text)
{
    if (m_language == TTranslator::English)
        return;
    const QString shown = Shown(text).trimmed();
    // The run's own texts are asked first because a word can be in both sets; in the other order a
    // correct "Name" would be reported as English.
    if (shown.isEmpty() || m_own.contains(shown))
        return;
    if (m_english.contains(shown))
        Fail(widget, form, shown, QStringLiteral("is English"));
    else if (kQtEnglish.contains(shown) || kQtEnglish.contains(shown + QLatin1Char(':')))
        Fail(widget, form, shown, QStringLiteral("is Qt's English text"));
}

// Both widths are in pixels, and the callers have already added margins to the one or taken them
// off the other. An exact fit passes: 80 needed in 80 is fine, 81 in 80 is a failure.
void TWindowWalk::CheckFit(QWidget& widget, const QString& form, const QString& text, int needed, int available)
{
    if (text.contains(kEllipsis))
        return;  // elided on purpose, the whole text in its tool tip
    if (needed > available)
        Fail(&widget, form, Shown(text),
             QStringLiteral("needs %1 px, has %2 px").arg(needed).arg(available));
}

void TWindowWalk::Check(QWidget& window, const QString& form)
{
    // Layout work waits in the event queue; before it has run, the widgets can still have the
    // sizes from before they were shown or filled.
    QCoreApplication::processEvents();
    CheckLanguage(&window, form, window.windowTitle());
    // A window manager elides a title wider than its window.
    CheckFit(window, form, window.windowTitle(), WidthForTitle(window.windowTitle()), window.width());
    CheckWidgets(window, form);
    // The other pages of every page control.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        // Goes by the state relative to this window, so a tab control on a page that is not open
        // is left out.
        if (!tabs->isVisibleTo(&window))
            continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current page was covered by the pass above, and a disabled page cannot be opened
            // by the user.
            if (i == current || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            // A page gets its final layout only when it becomes current, so measuring before the
            // events have run would use stale sizes. The pass then covers the whole window again,
            // and Fail drops what was already found outside the page.
            QCoreApplication::processEvents();
            CheckWidgets(window, form);
        }
        // Puts the control back, so the next control and the caller find the window with the page
        // it was opened on.
        tabs->setCurrentIndex(current);
    }
}

// One pass over the widgets visible at this moment. The window itself is not among its own
// descendants, so its title is left to Check. The first branch whose class matches handles the
// widget; one that matches none has just its tool tip checked for language.
void TWindowWalk::CheckWidgets(QWidget& window, const QString& form)
{
    const QStyle* style = window.style();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->width() <= 0)
            continue;
        const QFontMetrics fm = widget->fontMetrics();
        if (!widget->toolTip().isEmpty())
            CheckLanguage(widget, form, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            // Markup is not what the user reads, and its plain width says nothing. A label in
            // automatic format decides with the same mightBeRichText whether it renders markup, so
            // the format alone would not tell.
            if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                continue;
            CheckLanguage(label, form, text);
            // A wrapped label takes the width it is given and grows downwards, so missing room
            // shows in its height. One pixel is tolerated: 31 needed in 30 passes, 32 does not.
            if (label->wordWrap()) {
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height() + 1 && !text.contains(kEllipsis))
                    Fail(label, form, text, QStringLiteral("needs %1 px of height, has %2 px").arg(needed).arg(label->height()));
            } else {
                // The size hint takes in the label's margins and line breaks in the text, so a
                // label of several lines is checked for height as well as for width.
                const QSize hint = label->sizeHint();
                CheckFit(*label, form, text, hint.width(), label->width());
                if (hint.height() > label->height() + 1 && !text.contains(kEllipsis))
                    Fail(label, form, text, QStringLiteral("needs %1 px of height, has %2 px").arg(hint.height()).arg(label->height()));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QString text = button->text();
            if (text.isEmpty())
                continue;
            // With this style the text is not drawn beside the icon, so its width does not matter.
            // Without an icon Qt draws the text after all, and the button is measured like the
            // others.
            if (auto* tool = qobject_cast<QToolButton*>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            CheckLanguage(button, form, text);
            // For these three the size hint already counts the indicator or frame beside the
            // caption, so it is compared with the full width of the widget.
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) || qobject_cast<QToolButton*>(button)) {
                CheckFit(*button, form, text, button->sizeHint().width(), button->width());
            } else {
                // The caption is drawn inside the button's frame.
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = text;
                const int available = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - 2;
                // With this flag the mnemonic mark takes no room: "&Save" is as wide as "Save". An
                // icon shares the line with the caption, so one of 16 px adds 20 to the width
                // needed.
                int needed = fm.size(Qt::TextShowMnemonic, text).width();
                if (!button->icon().isNull())
                    needed += button->iconSize().width() + 4;
                CheckFit(*button, form, text, needed, available);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString title = group->title();
            if (title.isEmpty())
                continue;
            CheckLanguage(group, form, title);
            // A checkable group has its check box on the title's line. With a title of 100 px and
            // an indicator of 13 px the group needs 100 + 16 + 13 + 6 = 135 px.
            int needed = fm.size(Qt::TextShowMnemonic, title).width() + 16;
            if (group->isCheckable())
                needed += style->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
            CheckFit(*group, form, title, needed, group->width());
        } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QString text = bar->tabText(i);
                CheckLanguage(bar, form, text);
                const QRect rect = bar->tabRect(i);
                // If the tabs do not fit, Qt scrolls the bar and some of them lie past an edge.
                // QRect's right edge is the last pixel inside, hence >=: in a bar 200 px wide a
                // tab from 150 with 50 px ends at 199 and passes, with 51 px it ends at 200 and
                // fails.
                if (rect.left() < 0 || rect.right() >= bar->width())
                    Fail(bar, form, Shown(text), QStringLiteral("tab lies outside the tab bar (scroll arrows)"));
                else
                    CheckFit(*bar, form, text,
                             bar->fontMetrics().size(Qt::TextShowMnemonic, text).width() +
                                 style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar),
                             rect.width());
            }
        } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            // Column and row names of grids, each line within its section.
            const QAbstractItemModel* model = header->model();
            if (!model)
                continue;
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
            for (int i = 0; i < count; ++i) {
                // A hidden section has size 0, so its name would be reported as cut although
                // nobody can see it.
                if (header->isSectionHidden(i))
                    continue;
                const QString text = model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                CheckLanguage(header, form, text);
                // Column sections have widths of their own; row sections differ in height and
                // share the width of the header.
                const int available =
                    (header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width()) - margin;
                int needed = 0;
                // A name with line breaks needs the width of its widest line, not the sum.
                for (const QString& line : text.split(QLatin1Char('\n')))
                    needed = qMax(needed, header->fontMetrics().horizontalAdvance(line));
                CheckFit(*header, form, text, needed, available);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            // initFrom fills only the part common to all widgets. Whether the box is editable or
            // framed must be set by hand, since the style places the field by it.
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            const int field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            // The open list: Qt widens a popup list to its items unless the style opens
            // it as a plain list below the field.
            combo->showPopup();
            QAbstractItemView* view = combo->view();
            const int listWidth = view->viewport()->width();
            // A list as wide as the box fitted to its items is what Qt lays out for them.
            const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
            // The policy is changed for one size hint and put back at once. With a hint of 140 px
            // a popup of 150 counts as fitted, and its items are not measured one by one; one of
            // 120 sends every filled item to the width check.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            const bool listFitsItems = combo->view()->parentWidget()->width() >= combo->sizeHint().width();
            combo->setSizeAdjustPolicy(policy);
            for (int i = 0; i < combo->count(); ++i) {
                const QString text = combo->itemText(i);
                if (text.isEmpty())
                    continue;
                CheckLanguage(combo, form, text);
                // A box can show another column than the first or a branch of a tree, so the row
                // number alone would not find the item.
                const QModelIndex index = combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
                // A menu-like list gives its items a minimum width of its own; below it the
                // text and the check column are what counts.
                const int hint = view->sizeHintForIndex(index).width();
                // With a hint of 200 px and a text of 90 px the need is 90 + 32 = 122; with a hint
                // of 110 it is 110.
                const int needed = qMin(hint, fm.horizontalAdvance(text) + kListItemExtra);
                if (!listFitsItems)
                    CheckFit(*combo, form, text, needed, listWidth);
                // A text of our table must also fit the field when it is the chosen one.
                if (m_own.contains(text))
                    if (i == combo->currentIndex() || !combo->isEditable())
                        CheckFit(*combo, form, text, fm.horizontalAdvance(text) + 2, field);
            }
            combo->hidePopup();
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            // The spin box draws its value in a line edit of its own, and text() includes prefix
            // and suffix, so what is measured is what stands there.
            const QLineEdit* edit = spin->findChild<QLineEdit*>();
            if (edit && !spin->text().isEmpty())
                CheckFit(*spin, form, spin->text(), fm.horizontalAdvance(spin->text()) + 4, edit->width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Qt puts such edits inside spin boxes and combo boxes, whose own branches have
            // measured them.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            const QString text = edit->text();
            // A password field draws other characters than its text, and a text with a slash, such
            // as a path, may be longer than its field.
            if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal || text.contains(QLatin1Char('/')))
                continue;
            const QRect contents = edit->contentsRect() - edit->textMargins();
            // In a field with 100 px of contents and no text margins, 98 are available, so a text
            // of up to 94 px passes.
            CheckFit(*edit, form, text, fm.horizontalAdvance(text) + 4, contents.width() - 2);
        }
    }
}

// Actions are not widgets, so the widget pass does not meet them. Only the language is checked,
// and only against the table's texts.
void TWindowWalk::CheckActionTexts(QWidget& window, const QString& form)
{
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isSeparator())
            continue;
        // An action without a tool tip of its own returns its text as tool tip, so one
        // untranslated action can give two lines; this list is written directly, past the check
        // for repeats in Fail.
        for (const QString& text : {action->text(), action->toolTip(), action->statusTip()})
            if (!text.isEmpty() && m_language != TTranslator::English) {
                const QString shown = Shown(text).trimmed();
                if (!m_own.contains(shown) && m_english.contains(shown))
                    m_failures << QStringLiteral("%1 / action %2 / %3: \"%4\" is English")
                                      .arg(form, action->objectName(), QString::fromLatin1(LanguageName(m_language)), shown);
            }
    }
}

}  // namespace tvtest
