/*
 * Provides the one-line entry box for an object's data and the bar that ties it to the active
 * document. Typed keys pass through the bar's event filter, while pasted text and input-method
 * text are filtered in the box itself; these paths share the character rules and the length limit.
 * Accepted changes raise the text signal, which hands the whole text to the document. Text coming
 * from the document is set under an update flag, so that it is not sent back. The field type and
 * character set must be set before input is filtered by them.
 */
#include "app/DataEntryBox.h"

#include "app/ChangedState.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "document/Etikette.h"
#include "model/DataField.h"
#include "printing/ZplHelpers.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr int kBoxWidth = 308;
constexpr int kMinBoxWidth = 60;
constexpr int kPosLabelWidth = 30;
// The key code the document's quick input takes for Tab.
constexpr int kKeyTab = 9;

// Line feed, carriage return and tab count as control characters too, so callers that want to keep
// line breaks must handle them before this test.
bool IsControlChar(QChar c) { return c.unicode() < 32 || c.unicode() == 127; }

bool IsCounterSet(int set) { return set >= 0 && set <= 7; }

}  // namespace

// ---------------------------------------------------------------------------------
// The box and its filter

TDataEntryEdit::TDataEntryEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("edtData"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    // The designed width, which a narrow window may take back: the bar never holds the
    // main window wider than the screen part it was given.
    setMinimumWidth(kMinBoxWidth);
    setMaximumWidth(kBoxWidth);
    // Fixes the height to one line of text: the line spacing, the frame and the document margin on
    // both sides, and two pixels to spare. Further lines are reached by scrolling with the caret.
    setFixedHeight(fontMetrics().lineSpacing() + 2 * frameWidth() + 2 * int(document()->documentMargin()) + 2);
}

QSize TDataEntryEdit::sizeHint() const { return QSize(kBoxWidth, height()); }

QSize TDataEntryEdit::minimumSizeHint() const { return QSize(kMinBoxWidth, height()); }

void TDataEntryEdit::SetRules(int fieldType, int characterSet)
{
    m_iFieldType = fieldType;
    m_iCharacterSet = characterSet;
}

// May replace the character through the reference as well as refuse it, so callers must go on with
// the changed value and not with the one they passed in.
bool TDataEntryEdit::FilterTypedChar(QChar& character) const
{
    // Set 8 (and any value outside the counter sets) lets every character through.
    if (!IsCounterSet(m_iCharacterSet))
        return true;
    return FilterCounterChar(character, m_iCharacterSet);
}

// Cleans text that arrives as a whole. Line breaks become a single line feed, or vanish for a
// serial number, and other control characters such as tabs are dropped. With set 8, "A", CR, LF,
// "B" gives two lines in an ordinary field and "AB" in a serial number. The counter set is applied
// to serial numbers only.
QString TDataEntryEdit::FilterInsertedText(const QString& text) const
{
    const bool counter = m_iFieldType == dftSerienummer;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // CR LF and a lone CR are one line break.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            c = QLatin1Char('\n');
        }
        if (c == QLatin1Char('\n')) {
            if (!counter)
                result.append(c);
            continue;
        }
        if (IsControlChar(c))
            continue;
        if (counter && !FilterTypedChar(c))
            continue;
        result.append(c);
    }
    return result;
}

bool TDataEntryEdit::AcceptsInsertion(qsizetype count)
{
    const QTextCursor cursor = textCursor();
    // Qt counts the closing paragraph separator as a character, so an empty document reports 1;
    // the subtraction makes that 0.
    const qsizetype current = document()->characterCount() - 1;
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    // Selected characters are replaced by the insertion and do not count: in a full box with 3
    // selected, 3 new ones fit and 4 do not. A refusal is reported at once, so ask only when about
    // to insert.
    if (current - selected + count <= kMaxChars)
        return true;
    if (m_reporter)
        m_reporter(FormatTranslatedText(QStringLiteral("IDT_PASTETOOLONG"), {QString::number(kMaxChars)}));
    return false;
}

void TDataEntryEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    const QString text = FilterInsertedText(source->text());
    if (text.isEmpty() || !AcceptsInsertion(text.size()))
        return;
    // Inserting through the cursor replaces the selection, as the length check assumed.
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TDataEntryEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // While a composition is only being shown nothing is inserted yet, so there is nothing to
    // filter.
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString text = FilterInsertedText(event->commitString());
    // Text that does not fit is emptied, but the event still goes on, so that the composition
    // display is updated.
    if (!AcceptsInsertion(text.size()))
        text.clear();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(text, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    // Qt looks at the original event, so the result of the filtered copy is carried back to it.
    event->setAccepted(filtered.isAccepted());
}

// ---------------------------------------------------------------------------------
// The bar

TDataEntryBar::TDataEntryBar(QWidget* parent, TDocumentGetter activeDocument)
    : QObject(parent), m_activeDocument(std::move(activeDocument))
{
    setObjectName(QStringLiteral("DataEntryBar"));
    edtData = new TDataEntryEdit(parent);
    edtData->setToolTip(GetTranslatedText("IDT_MAINFORM_EDTDATA_HINT"));
    // The filter sees Tab and Enter before the box does, which would otherwise move the focus or
    // insert a line.
    edtData->installEventFilter(this);
    connect(edtData, &QPlainTextEdit::textChanged, this, &TDataEntryBar::edtDataChange);
    // A click or a mouse selection moves the caret as well as a key does.
    connect(edtData, &QPlainTextEdit::cursorPositionChanged, this, &TDataEntryBar::UpdateEditPos);
    lblEditPos = new QLabel(parent);
    lblEditPos->setObjectName(QStringLiteral("lblEditPos"));
    lblEditPos->setFixedWidth(kPosLabelWidth);
    lblEditPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtData->setEnabled(false);
    lblEditPos->setEnabled(false);
}

void TDataEntryBar::SetGrey(bool grey)
{
    const QColor color = grey ? QColor(Qt::gray) : QColor(Qt::black);
    QPalette palette = edtData->palette();
    if (palette.color(QPalette::Active, QPalette::Text) == color)
        return;
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    edtData->setPalette(palette);
}

// Shows a value from the document without filtering it. The flag keeps edtDataChange from writing
// the same text back as if the user had entered it.
void TDataEntryBar::SetDataText(const QString& text, bool editable)
{
    m_bUpdate = true;
    edtData->setPlainText(text);
    edtData->setReadOnly(!editable);
    SetGrey(!editable);
    m_bUpdate = false;
}

void TDataEntryBar::SetDataCharacterSet(int characterSet)
{
    edtData->SetRules(edtData->GetFieldType(), characterSet);
}

void TDataEntryBar::SetDataFieldType(int kind) { edtData->SetRules(kind, edtData->GetCharacterSet()); }

void TDataEntryBar::UpdateDataText(const QString& text)
{
    if (edtData->isReadOnly())
        return;
    // Not under the update flag: the change goes on to the edited object.
    QString filtered = edtData->FilterInsertedText(text);
    // The new text replaces the old one completely, so its own length decides; too long a text is
    // ignored without a message.
    if (filtered.size() > TDataEntryEdit::kMaxChars)
        return;
    // A typed character the object refuses (a letter for a counter of digits) leaves
    // its value as it is, rather than emptying it.
    if (filtered.isEmpty() && !text.isEmpty())
        return;
    edtData->setPlainText(filtered);
}

// Enabling comes first, because a disabled box takes no focus and UpdateEditPos does nothing for
// it. A focus request is used up once, and it stays pending while data entry is off.
void TDataEntryBar::UpdateEnabled(bool dataEntry)
{
    SetEnabled(edtData, dataEntry);
    SetEnabled(lblEditPos, dataEntry);
    if (dataEntry) {
        if (m_bFocusRequest) {
            m_bFocusRequest = false;
            edtData->setFocus(Qt::OtherFocusReason);
            QTextCursor cursor = edtData->textCursor();
            cursor.movePosition(QTextCursor::End);
            edtData->setTextCursor(cursor);
            UpdateEditPos();
        }
    } else if (!edtData->document()->isEmpty()) {
        // Emptying the disabled box must not reach the document as an empty value.
        m_bUpdate = true;
        edtData->clear();
        lblEditPos->clear();
        m_bUpdate = false;
    }
    SetGrey(edtData->isReadOnly());
}

QString TDataEntryBar::FormatEditPos(int line, int total)
{
    QString text = QString::asprintf("% d", line);
    if (line < 10)
        text.prepend(QLatin1Char(' '));
    return text + QLatin1Char('/') + QString::number(total);
}

void TDataEntryBar::UpdateEditPos()
{
    if (!edtData->isEnabled())
        return;
    const QString text = edtData->toPlainText();
    const int caret = edtData->textCursor().position();
    // The caret's line is the line count of the text before it.
    lblEditPos->setText(FormatEditPos(CountTextLines(text.left(caret)), CountTextLines(text)));
}

void TDataEntryBar::Cut() { edtData->cut(); }

void TDataEntryBar::Copy() { edtData->copy(); }

// Ends in insertFromMimeData, so the filter and the length limit apply here as well.
void TDataEntryBar::Paste() { edtData->paste(); }

// ---------------------------------------------------------------------------------
// Events

void TDataEntryBar::edtDataChange()
{
    if (m_bUpdate)
        return;
    if (TEtikette* doc = m_activeDocument())
        doc->SetEditData(edtData->toPlainText());
}

// Handles the keys that end, cancel or break a line; true means the key is used up and the box
// never sees it.
bool TDataEntryBar::edtDataKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        TEtikette* doc = m_activeDocument();
        // Ctrl+Enter inserts a line break, but in a serial number it ends the edit like plain
        // Enter. The key is used up even when the box is read-only or full.
        if (event->modifiers().testFlag(Qt::ControlModifier) && edtData->GetFieldType() != dftSerienummer) {
            if (!edtData->isReadOnly() && edtData->AcceptsInsertion(1))
                edtData->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (doc)
            doc->EndEdit();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (TEtikette* doc = m_activeDocument())
            doc->CancelEdit();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab leaves the box for the label window it edits, never for another window:
        // the edit ends and keeps the text, as with Enter; in quick input the next
        // input object (Shift+Tab: the one before) becomes current at once.
        if (TEtikette* doc = m_activeDocument()) {
            // Asked before EndEdit, so that the answer belongs to the edit being ended.
            const bool quickInput = doc->IsQuickInputMode();
            doc->EndEdit();
            if (quickInput)
                doc->QuickInputNext(kKeyTab,
                                    key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier));
        }
        return true;
    }
    return false;
}

// Checks a typed character before the box inserts it. False lets the box handle the key as usual;
// true swallows it, either because it was refused or because it was already inserted here in
// changed form.
bool TDataEntryBar::edtDataKeyPress(QKeyEvent* event)
{
    if (edtData->isReadOnly())
        return false;
    const QString text = event->text();
    // Editing keys, control characters and shortcuts pass.
    if (text.isEmpty() || IsControlChar(text[0]) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (text.size() == 1) {
        QChar character = text[0];
        if (!edtData->FilterTypedChar(character))
            return true;
        if (!edtData->AcceptsInsertion(1))
            return true;
        if (character != text[0]) {
            edtData->insertPlainText(QString(character));
            return true;
        }
        return false;
    }
    // A character outside the basic plane: no counter set holds it.
    if (IsCounterSet(edtData->GetCharacterSet()))
        return true;
    // Such a character arrives as two UTF-16 units, and both count towards the limit.
    return !edtData->AcceptsInsertion(text.size());
}

void TDataEntryBar::edtDataKeyUp() { UpdateEditPos(); }

bool TDataEntryBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtData) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The order matters: Enter, Escape and Tab are taken first, and only the remaining
            // keys are checked as characters.
            if (edtDataKeyDown(key) || edtDataKeyPress(key))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            edtDataKeyUp();
        }
    }
    return QObject::eventFilter(watched, event);
}
