// The edit that treats Code 128 subset switches as units: where a switch stands, the
// caret and selection ends kept off the middle of a switch by keys and clicks,
// Backspace and Delete removing whole switches, insertion in front of the selection,
// and the pictures drawn over the switches where the cursor rectangle says, also in a
// scrolled edit.

#include "gui/objects/SwitchCodeEdit.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown edit whose switches are active unless said otherwise.
struct TEdit {
    // Text and switch state are in place before the edit is shown. The width matters to the
    // picture test, which passes a narrow one to make the text scroll.
    explicit TEdit(const QString& text, bool active = true, int width = 240)
    {
        // Captures the flag by value, as the edit keeps the function after this constructor's
        // parameter is gone.
        edit.SetActiveWhen([active] { return active; });
        edit.setText(text);
        edit.resize(width, edit.sizeHint().height());
        edit.show();
        edit.setFocus();
        // Lets the show and focus events through, so that keys, clicks and pixel positions meet an
        // edit that is really on screen.
        QApplication::processEvents();
    }
    TSwitchCodeEdit edit;
};

// Turns a text position into a pixel with the edit's own PositionX and sends a real click at half
// height, so the edit's mouse handling runs as it does for a user.
void ClickAt(TSwitchCodeEdit& edit, int position)
{
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.PositionX(position), edit.height() / 2));
}

}  // namespace

// p is the caret position in the middle of a switch: the '>' is character p - 1 and the digit
// character p. In "ab>5" that is p = 3. A match therefore needs p from 1 to length - 1, and
// positions outside that range must give false, not read beyond the text.
TEST(SwitchCodeEdit, HasSwitchCodeAtFindsTheThreeSwitchesOnly)
{
    struct Case {
        const char* text;
        int p;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"ab>5", 0, false, "position 0 holds nothing"},
        {"ab>5", -1, false, "below 0"},
        {"ab>5", 4, false, "p = length: no two characters start there"},
        {"ab>5", 3, true, "a switch that ends the text counts"},
        {">5", 1, true, "the whole text"},
        {"x>7y", 2, true, "to subset A"},
        {"x>6y", 2, true, "to subset B"},
        {"x>5y", 2, true, "to subset C"},
        {"x>8y", 2, false, "no subset"},
        {"x>5y", 1, false, "one position early"},
        {"x>5y", 3, false, "at the digit"},
        {"", 1, false, "empty text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSwitchCodeEdit::HasSwitchCodeAt(QString::fromLatin1(c.text), c.p), c.expected) << c.why;
}

// With active switches one key press removes both characters: from "123>5" with the caret at 5,
// Backspace leaves "123" and caret 3. The inactive rows send the same keys and lose one character,
// which shows that the special handling depends on the active state.
TEST(SwitchCodeEdit, BackspaceAndDeleteTakeTheWholeSwitch)
{
    struct Case {
        const char* why;
        const char* text;
        int caret;
        Qt::Key key;
        bool active;
        const char* expected;
        int caretAfter;
    };
    const Case cases[] = {
        {"backspace after a switch ending the text", "123>5", 5, Qt::Key_Backspace, true, "123", 3},
        {"backspace after a switch inside the text", "1>52", 3, Qt::Key_Backspace, true, "12", 1},
        {"delete before a switch", "1>52", 1, Qt::Key_Delete, true, "12", 1},
        {"delete before a switch at the start", ">6AB", 0, Qt::Key_Delete, true, "AB", 0},
        {"backspace elsewhere is plain", "1>52", 4, Qt::Key_Backspace, true, "1>5", 3},
        {"inactive: plain backspace", "123>5", 5, Qt::Key_Backspace, false, "123>", 4},
        {"inactive: plain delete", "1>52", 1, Qt::Key_Delete, false, "152", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TEdit e(QString::fromLatin1(c.text), c.active);
        e.edit.setCursorPosition(c.caret);
        QTest::keyClick(&e.edit, c.key);
        EXPECT_EQ(e.edit.text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(e.edit.cursorPosition(), c.caretAfter);
    }
}

// Starts with single key presses from either side of the switch, then walks a selection across it
// and back.
TEST(SwitchCodeEdit, CaretAndSelectionEndsNeverStayInsideASwitch)
{
    // "12>534": the switch ">5" takes positions 2 and 3; between them is position 3.
    const QString text = QStringLiteral("12>534");
    struct Case {
        const char* why;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int start;
        int length;
        int caretAfter;
    };
    // Position 3 is the forbidden one, so a step from 2 lands on 4 and a step from 4 on 2. With
    // Shift both characters are selected, and the caret is at the end that moved: 4 going right, 2
    // going left.
    const Case cases[] = {
        {"right steps over", 2, Qt::Key_Right, Qt::NoModifier, 4, 0, 4},
        {"left steps over", 4, Qt::Key_Left, Qt::NoModifier, 2, 0, 2},
        {"shift+right selects the whole switch", 2, Qt::Key_Right, Qt::ShiftModifier, 2, 2, 4},
        {"shift+left selects the whole switch", 4, Qt::Key_Left, Qt::ShiftModifier, 2, 2, 2},
        {"shift+right before the switch is plain", 1, Qt::Key_Right, Qt::ShiftModifier, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TEdit e(text);
        e.edit.setCursorPosition(c.caret);
        QTest::keyClick(&e.edit, c.key, c.modifiers);
        // selectionStart is -1 when nothing is selected; the rows without Shift compare the caret
        // instead.
        const int start = e.edit.hasSelectedText() ? e.edit.selectionStart() : e.edit.cursorPosition();
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(e.edit.selectionLength(), c.length);
        EXPECT_EQ(e.edit.cursorPosition(), c.caretAfter);
    }

    // Growing a selection over the switch and back never ends inside it.
    TEdit e(text);
    e.edit.setCursorPosition(1);
    // Four steps cover five characters, since the switch takes one: the caret goes 1, 2, 4, 5, 6.
    // The way back passes the same positions.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(&e.edit, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_NE(e.edit.cursorPosition(), 3) << "step " << step;
    }
    EXPECT_EQ(e.edit.selectedText(), QStringLiteral("2>534"));
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(&e.edit, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_NE(e.edit.cursorPosition(), 3) << "step " << step;
    }
}

// The caret goes on in the direction it was travelling. Coming from 0, a click on 3 carries it
// over the switch to 4; coming from 6, it goes to 2.
TEST(SwitchCodeEdit, ClickInsideASwitchPutsTheCaretBeyondItFromWhereItCame)
{
    const QString text = QStringLiteral("12>534");
    struct Case {
        int from;
        int expected;
    };
    for (const Case c : {Case{0, 4}, Case{6, 2}}) {
        SCOPED_TRACE(c.from);
        TEdit e(text);
        e.edit.setCursorPosition(c.from);
        ClickAt(e.edit, 3);
        EXPECT_EQ(e.edit.cursorPosition(), c.expected);
    }
    // The same click with inactive switches lands on 3, which also shows that ClickAt really hits
    // the middle of the switch.
    TEdit plain(text, false);
    plain.edit.setCursorPosition(0);
    ClickAt(plain.edit, 3);
    EXPECT_EQ(plain.edit.cursorPosition(), 3) << "inactive: where clicked";
}

// A plain insert in a line edit replaces the selection. Here ">6" goes in at the selection's
// start, 1, and the selection moves along by its two characters to 3, still holding "BC".
TEST(SwitchCodeEdit, InsertedSwitchGoesBeforeTheSelectionWhichStays)
{
    TEdit e(QStringLiteral("ABCD"));
    e.edit.setSelection(1, 2);
    e.edit.InsertSwitchCode(QStringLiteral(">6"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("A>6BCD"));
    EXPECT_EQ(e.edit.selectionStart(), 3);
    EXPECT_EQ(e.edit.selectedText(), QStringLiteral("BC"));
}

// Compares single pixels of the grabbed edit with the picture's own corner and inside. Both states
// are run, so the colours must be there when active and absent when not.
TEST(SwitchCodeEdit, PicturesLieOverTheirSwitchesAlsoInAScrolledText)
{
    const QImage picture = TSwitchCodeEdit::SwitchCodePicture(QStringLiteral(">5")).toImage();
    ASSERT_FALSE(picture.isNull());
    // ">8" is no subset switch, so there is no picture for it.
    EXPECT_TRUE(TSwitchCodeEdit::SwitchCodePicture(QStringLiteral(">8")).isNull());
    const QColor frame = picture.pixelColor(0, 0);
    const QColor fill = picture.pixelColor(1, 1);

    // A text far wider than the edit, the caret at its end: the start is scrolled away.
    const QString text = QString(60, QLatin1Char('W')) + QStringLiteral(">5") + QStringLiteral("12");
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        TEdit e(text, active, 120);
        // The caret at the end forces the edit to scroll, and the last characters, with the switch
        // at 60 and 61, come into sight.
        e.edit.setCursorPosition(int(text.size()));
        QApplication::processEvents();
        ASSERT_LT(e.edit.PositionX(0), 0) << "the text is scrolled";
        // Where Qt puts the cursor rectangle for the switch's first character.
        e.edit.setCursorPosition(60);
        const QRect cursor = e.edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        ASSERT_GT(cursor.center().x(), 0) << "the switch is in sight";
        // Qt's cursor rectangle is wider than the caret and centred on it, so its centre is the x
        // that PositionX must give, scrolling included.
        EXPECT_EQ(e.edit.PositionX(60), cursor.center().x());
        e.edit.clearFocus();  // no caret in the picture
        const QImage shown = e.edit.grab().toImage();
        // The picture's top left pixel is expected two pixels right of the cursor's centre and two
        // below the top edge. So (left, 2) is its (0, 0), the frame, and (left + 1, 3) its (1, 1),
        // the fill.
        const int left = cursor.center().x() + 2;
        EXPECT_EQ(shown.pixelColor(left, 2) == frame, active);
        EXPECT_EQ(shown.pixelColor(left + 1, 3) == fill, active);
    }
}
