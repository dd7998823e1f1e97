// The data entry box on the real main window: typing edits the object live, Enter,
// Ctrl+Enter and Esc, the counter filter, pasted and dropped text, the bound, the
// position label, read-only content and the desktop clipboard.
#include "TextBarsFixture.h"

#include "common/WaitUntil.h"
#include "document/ObjectClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

using tvtest::TextBarsTest;

void PasteText(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A drop of text onto the box, as a drag from another program gives it.
void DropText(QPlainTextEdit* box, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
}

}  // namespace

// Each key reaches the document's own object at once; Enter ends the edit and selects
// the text again; Esc returns it to the data it had before the edit began.
TEST_F(TextBarsTest, TypingEditsTheObjectLiveEnterEndsAndEscRestores)
{
    TGraphText* text = AddText("T", 10, 10, QStringLiteral("x"));
    StartEditing(text);
    ASSERT_TRUE(doc->IsEditingText());
    // The box has the focus, the caret after the last character, nothing selected.
    EXPECT_EQ(form->focusWidget(), Box()) << (form->focusWidget() ? form->focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(Box()->textCursor().position(), 1);
    EXPECT_FALSE(Box()->textCursor().hasSelection());

    QTest::keyClicks(Box(), QStringLiteral("A"));
    EXPECT_EQ(text->GetData(), QStringLiteral("xA"));
    QTest::keyClicks(Box(), QStringLiteral("B"));
    EXPECT_EQ(text->GetData(), QStringLiteral("xAB"));

    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_TRUE(doc->IsSelected(text));
    EXPECT_EQ(text->GetData(), QStringLiteral("xAB"));

    StartEditing(text);
    ASSERT_TRUE(doc->IsEditingText());
    QTest::keyClicks(Box(), QStringLiteral("zz"));
    auto* edited = static_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("T")));
    EXPECT_EQ(edited->GetData(), QStringLiteral("xABzz"));
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_FALSE(doc->IsEditingText());
    edited = static_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("T")));
    EXPECT_EQ(edited->GetData(), QStringLiteral("xAB"));
}

// Ctrl+Enter breaks a text's line and the edit goes on; a counter has no lines, so
// there it ends the edit.
TEST_F(TextBarsTest, CtrlEnterBreaksATextsLineAndEndsACountersEdit)
{
    TGraphText* text = AddText("T", 10, 10, QStringLiteral("ab"));
    StartEditing(text);
    QTest::keyClick(Box(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(Box(), Qt::Key_C);
    EXPECT_TRUE(doc->IsEditingText());
    EXPECT_EQ(text->GetData(), QStringLiteral("ab\nc"));
    QTest::keyClick(Box(), Qt::Key_Enter);  // the keypad's Enter ends too
    EXPECT_FALSE(doc->IsEditingText());

    TGraphText* counter = AddText("C", 10, 30, QStringLiteral("7"), dftSerienummer);
    StartEditing(counter);
    ASSERT_TRUE(doc->IsEditingText());
    QTest::keyClick(Box(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("7"));
}

// Everything entering the box passes one filter: typed keys, pasted and dropped text.
TEST_F(TextBarsTest, TypedPastedAndDroppedTextPassTheFilter)
{
    TGraphText* counter = AddText("C", 10, 10, QString(), dftSerienummer);
    counter->SetCharacterSetTyp(cstAlphaUpper);
    StartEditing(counter);
    ASSERT_TRUE(doc->IsEditingText());
    QTest::keyClick(Box(), Qt::Key_A);  // "a"
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("A"));
    QTest::keyClick(Box(), Qt::Key_1);
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("A"));
    PasteText(Box(), QStringLiteral("ab1\r\n"));
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("AAB"));
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("AAB"));
    QTest::keyClick(Box(), Qt::Key_Return);

    TGraphText* text = AddText("T", 10, 30, QString());
    StartEditing(text);
    ASSERT_TRUE(doc->IsEditingText());
    struct Row {
        const char* why;
        QString inserted;
        QString result;  // the object's data afterwards
    };
    const Row rows[] = {
        {"CR LF becomes a line feed", QStringLiteral("x\r\ny"), QStringLiteral("x\ny")},
        {"a lone CR too", QStringLiteral("1\r2"), QStringLiteral("1\n2")},
        {"other control characters are dropped", QStringLiteral("a\tb\x01\x7f"), QStringLiteral("ab")},
    };
    for (const Row& row : rows) {
        Box()->selectAll();
        PasteText(Box(), row.inserted);
        EXPECT_EQ(text->GetData(), row.result) << row.why << " (paste)";
        Box()->clear();
        DropText(Box(), row.inserted);
        EXPECT_EQ(text->GetData(), row.result) << row.why << " (drop)";
        Box()->clear();
    }
}

// The box holds at most 262,144 characters: a longer insertion is refused whole and
// said on the status bar; a typed key at the bound too.
TEST_F(TextBarsTest, TooLongAnInsertionIsRefusedWhole)
{
    TGraphText* text = AddText("T", 10, 10, QStringLiteral("keep"));
    StartEditing(text);
    ASSERT_TRUE(doc->IsEditingText());
    PasteText(Box(), QString(300000, QLatin1Char('x')));
    EXPECT_EQ(text->GetData(), QStringLiteral("keep"));
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("keep"));
    EXPECT_FALSE(form->statusBar()->currentMessage().isEmpty());

    DropText(Box(), QString(300000, QLatin1Char('y')));
    EXPECT_EQ(text->GetData(), QStringLiteral("keep"));

    form->statusBar()->clearMessage();
    Box()->selectAll();
    PasteText(Box(), QString(TDataEntryEdit::kMaxChars, QLatin1Char('z')));
    EXPECT_EQ(text->GetData().size(), TDataEntryEdit::kMaxChars);
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
    QTest::keyClick(Box(), Qt::Key_Q);
    EXPECT_EQ(text->GetData().size(), TDataEntryEdit::kMaxChars);
    EXPECT_FALSE(form->statusBar()->currentMessage().isEmpty());
}

// The position label: the caret's line, one more blank below line 10, and the total.
TEST_F(TextBarsTest, PositionLabelShowsTheCaretLineAndTheTotal)
{
    TGraphText* text = AddText("T", 10, 10, QString());
    StartEditing(text);
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(i);
    struct Row {
        QString text;
        int line;  // the caret goes to its start
        const char* shown;
    };
    const Row rows[] = {
        {QString(), 1, "  1/1"},
        {twelve.join(QLatin1Char('\n')), 3, "  3/12"},
        {twelve.join(QLatin1Char('\n')), 12, " 12/12"},
    };
    for (const Row& row : rows) {
        form->SetDataText(row.text, true);
        QTextCursor cursor = Box()->textCursor();
        cursor.setPosition(Box()->document()->findBlockByNumber(row.line - 1).position());
        Box()->setTextCursor(cursor);
        QTest::keyRelease(Box(), Qt::Key_Down);
        EXPECT_EQ(Entry().lblEditPos->text(), QLatin1String(row.shown));
    }
}

// A database field's content is shown read-only and grey; typing changes nothing.
TEST_F(TextBarsTest, ADatabaseFieldShowsReadOnlyAndGrey)
{
    TGraphText* field = AddText("D", 10, 10, QStringLiteral("Column"), dftDatenbank);
    field->SetTable(QStringLiteral("ADDRESS"));
    field->SetField(QStringLiteral("NAME"));
    const QString shown = field->GetText();
    StartEditing(field);
    ASSERT_TRUE(doc->IsEditingText());
    EXPECT_TRUE(Box()->isEnabled());
    EXPECT_TRUE(Box()->isReadOnly());
    EXPECT_EQ(Box()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::gray));
    QTest::keyClick(Box(), Qt::Key_X);
    form->UpdateDataText(QStringLiteral("quick"));
    EXPECT_EQ(Box()->toPlainText(), shown);

    TGraphText* text = AddText("T", 10, 30, QStringLiteral("a"));
    QTest::keyClick(Box(), Qt::Key_Return);
    StartEditing(text);
    EXPECT_FALSE(Box()->isReadOnly());
    EXPECT_EQ(Box()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
}

// Ctrl+C in the box copies its selected text to the desktop clipboard; the label's
// object clipboard stays as it was.
TEST_F(TextBarsTest, CopyInTheBoxUsesTheDesktopClipboard)
{
    TGraphText* text = AddText("T", 10, 10, QStringLiteral("hello world"));
    ClearObjectClipboard();
    StartEditing(text);
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    Box()->setTextCursor(cursor);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Box(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_FALSE(HasClipboardObjects());

    // The menu's commands act on the box too: cut, then paste it back at the start.
    QGuiApplication::clipboard()->clear();
    form->EditCutExecute();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(text->GetData(), QStringLiteral("hello "));
    cursor = Box()->textCursor();
    cursor.setPosition(0);
    Box()->setTextCursor(cursor);
    form->EditPasteExecute();
    EXPECT_EQ(text->GetData(), QStringLiteral("worldhello "));
    EXPECT_FALSE(HasClipboardObjects());
}

// Quick input on a counter of digits: a letter, in any script, starts the edit but
// leaves the counter's value as it was (it used to empty it, which printed 0000); a
// digit replaces it.
TEST_F(TextBarsTest, QuickInputKeepsACountersValueAgainstACharacterItRefuses)
{
    TGraphText* counter = AddText("C", 10, 10, QStringLiteral("0007"), dftSerienummer);
    doc->ToggleQuickInput();
    ASSERT_EQ(doc->GetQuickInputObject(), counter);
    for (const QString& typed : {QStringLiteral("s"), QStringLiteral("\u0421"), QStringLiteral("\u00f6")}) {
        SCOPED_TRACE(typed.toStdString());
        doc->QuickInputChar(typed);
        ASSERT_TRUE(doc->IsEditingText());
        EXPECT_EQ(Box()->toPlainText(), QStringLiteral("0007"));
        EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("0007"));
    }
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("0007"));

    doc->QuickInputChar(QStringLiteral("5"));
    ASSERT_TRUE(doc->IsEditingText());
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("5"));
    QTest::keyClick(Box(), Qt::Key_Return);
}

// Quick input with two label windows open: Tab while typing ends the edit, keeps the
// text and makes the next input object current at once, and the keys stay in the
// label window (never the other one); Enter ends the edit where it is, and only the
// next Enter, in the label window, moves on.
TEST_F(TextBarsTest, QuickInputTabMovesOnAndTheLabelWindowKeepsTheKeys)
{
    TGraphText* first = AddText("U1", 10, 10, QStringLiteral("a"), dftDialogeingabe);
    AddText("U2", 10, 30, QStringLiteral("b"), dftDialogeingabe);
    AddText("U3", 10, 50, QStringLiteral("c"), dftDialogeingabe);
    TMDIChild* other = form->CreateLabelWindow(QString(), false);
    ASSERT_NE(other, nullptr);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    child->setFocus();
    ASSERT_EQ(form->GetActiveLabelWindow(), child);
    doc->ToggleQuickInput();
    ASSERT_EQ(doc->GetQuickInputObject(), first);
    const auto current = [this] { return doc->GetQuickInputObject()->GetName().toStdString(); };
    const auto focused = [] {
        QWidget* focus = QApplication::focusWidget();
        return std::string(focus ? focus->objectName().isEmpty() ? focus->metaObject()->className()
                                                                   : qPrintable(focus->objectName())
                                 : "none");
    };

    // A typed character starts the edit in the box; Tab ends it and moves on.
    QTest::keyClick(child, Qt::Key_X);
    form->UpdateTextControls();
    ASSERT_TRUE(doc->IsEditingText());
    ASSERT_EQ(QApplication::focusWidget(), Box()) << focused();
    QTest::keyClicks(Box(), QStringLiteral("yz"));
    QTest::keyClick(Box(), Qt::Key_Tab);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_EQ(current(), "U2");
    EXPECT_EQ(static_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("U1")))->GetData(), QStringLiteral("xyz"));
    EXPECT_EQ(QApplication::focusWidget(), child) << focused();
    EXPECT_EQ(form->GetActiveLabelWindow(), child);

    // Tab in the label window moves on and stays there; Shift+Tab goes back.
    QTest::keyClick(child, Qt::Key_Tab);
    EXPECT_EQ(current(), "U3");
    QTest::keyClick(child, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(current(), "U2");
    EXPECT_EQ(QApplication::focusWidget(), child) << focused();
    EXPECT_EQ(form->GetActiveLabelWindow(), child);

    // Enter ends the edit on the object it edits; the next Enter moves on.
    QTest::keyClick(child, Qt::Key_Q);
    form->UpdateTextControls();
    ASSERT_TRUE(doc->IsEditingText());
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_EQ(current(), "U2");
    EXPECT_EQ(QApplication::focusWidget(), child) << focused();
    QTest::keyClick(child, Qt::Key_Return);
    EXPECT_EQ(current(), "U3");
    EXPECT_EQ(static_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("U2")))->GetData(), QStringLiteral("q"));
    EXPECT_EQ(form->GetActiveLabelWindow(), child);
}

// Quick input: a word typed faster than the data entry box takes the focus. Every key
// is queued to the label window before the first is handled, as a fast typist's are;
// the first begins the edit, the others go on with it through the box, which must pass
// each letter on before the next arrives: nothing is lost, and the word is one step.
TEST_F(TextBarsTest, AFastFirstWordTypedIntoTheLabelWindowLosesNoLetters)
{
    TGraphText* input = AddText("U1", 10, 10, QStringLiteral("a"), dftDialogeingabe);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    child->setFocus();
    doc->ToggleQuickInput();
    ASSERT_EQ(doc->GetQuickInputObject(), input);
    ASSERT_FALSE(doc->CanUndo());

    const QString word = QStringLiteral("Сила");
    for (const QChar letter : word) {
        QCoreApplication::postEvent(child, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter));
        QCoreApplication::postEvent(child, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter));
    }
    EXPECT_TRUE(tvtest::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return input->GetData() == word;
        },
        "the word in the object"))
        << input->GetData().toStdString();
    EXPECT_EQ(Box()->toPlainText(), word);
    ASSERT_TRUE(doc->IsEditingText());

    form->UpdateTextControls();
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_FALSE(doc->IsEditingText());
    EXPECT_EQ(input->GetData(), word);
    // One step takes the whole word back.
    doc->Undo();
    EXPECT_EQ(static_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("U1")))->GetData(), QStringLiteral("a"));
    EXPECT_FALSE(doc->CanUndo());
}
