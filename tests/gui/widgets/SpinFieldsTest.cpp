// The spin fields: which way they were spun, told before the value changes; focus in
// and out; the empty state; "." in every locale; the red alarm text.

#include "gui/widgets/SpinFields.h"
#include "core/TranslatedText.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records the field's signals in order, each with the value the field held then.
template <class Field>
QStringList Record(Field& field, const std::function<void()>& action)
{
    QStringList events;
    // The text is read at the moment the signal fires, so "up 5.0" shows that the old value still
    // stands while the step is told. An empty field has no text, which leaves two blanks in a row:
    // "changed  (empty)".
    auto note = [&](const char* what) {
        events << QStringLiteral("%1 %2%3")
                      .arg(QLatin1String(what), field.text(), field.IsEmpty() ? QStringLiteral(" (empty)") : QString());
    };
    // Owns the connections. It is declared after events and note and so dies before them, which
    // cuts the connections; a field recorded three times in one test would otherwise report its
    // signals several times over and write into lists that are gone.
    QObject context;
    QObject::connect(&field, &Field::upClicked, &context, [&] { note("up"); });
    QObject::connect(&field, &Field::downClicked, &context, [&] { note("down"); });
    QObject::connect(&field, &Field::valueChanged, &context, [&] { note("changed"); });
    QObject::connect(&field, &Field::entered, &context, [&] { note("entered"); });
    QObject::connect(&field, &Field::left, &context, [&] { note("left"); });
    action();
    return events;
}

// Clicks where the current style draws the button instead of at fixed coordinates.
// QAbstractSpinBox keeps initStyleOption protected, so the option is filled by hand. The box needs
// its size first, as the rectangle is worked out from box.rect().
void ClickSpinButton(QAbstractSpinBox& box, bool up)
{
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                         QStyle::SC_SpinBoxEditField;
    option.buttonSymbols = box.buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = box.hasFrame();
    const QRect button = box.style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                     up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, &box);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, button.center());
}

// Qt counts 120 for one notch, so -2 notches give -240 and spin down. sendEvent returns after the
// event is handled, so the signals fall inside the Record call around it.
void Wheel(QWidget& widget, int notches)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

QLineEdit* Editor(QAbstractSpinBox& box) { return box.findChild<QLineEdit*>(); }

// Hands the widget a focus event directly, so the tests need no active window. The application's
// focus widget stays what it was: hasFocus() does not follow.
void Focus(QWidget& widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

TEST(SpinFields, EveryStepIsToldBeforeTheValueChanges)
{
    struct Case {
        const char* how;
        std::function<void(TFloatSpinField&)> spin;
        QStringList expected;
    };
    // Each case starts at 5.0 in a range of 0.0 to 20.0 with a step of 0.5. A page is ten steps
    // told as one: 5.0 + 10 * 0.5 = 10.0, and downwards exactly the minimum, 0.0. Two wheel
    // notches are also one signal and one change, 5.0 - 2 * 0.5 = 4.0.
    const Case cases[] = {
        {"up button", [](TFloatSpinField& f) { ClickSpinButton(f, true); }, {"up 5.0", "changed 5.5"}},
        {"down button", [](TFloatSpinField& f) { ClickSpinButton(f, false); }, {"down 5.0", "changed 4.5"}},
        {"arrow up", [](TFloatSpinField& f) { QTest::keyClick(&f, Qt::Key_Up); }, {"up 5.0", "changed 5.5"}},
        {"arrow down", [](TFloatSpinField& f) { QTest::keyClick(&f, Qt::Key_Down); }, {"down 5.0", "changed 4.5"}},
        {"page up: ten steps at once", [](TFloatSpinField& f) { QTest::keyClick(&f, Qt::Key_PageUp); },
         {"up 5.0", "changed 10.0"}},
        {"page down", [](TFloatSpinField& f) { QTest::keyClick(&f, Qt::Key_PageDown); }, {"down 5.0", "changed 0.0"}},
        {"wheel up", [](TFloatSpinField& f) { Wheel(f, 1); }, {"up 5.0", "changed 5.5"}},
        {"wheel down two notches", [](TFloatSpinField& f) { Wheel(f, -2); }, {"down 5.0", "changed 4.0"}},
        {"a page step of its own",
         [](TFloatSpinField& f) {
             // The page step is an amount, not a number of steps: 5.0 + 2.0 = 7.0, where two steps
             // of 0.5 would give 6.0.
             f.SetPageStep(2.0);
             QTest::keyClick(&f, Qt::Key_PageUp);
         },
         {"up 5.0", "changed 7.0"}},
        {"typing is no step",
         [](TFloatSpinField& f) {
             f.selectAll();
             QTest::keyClicks(&f, "7");
         },
         {"changed 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TFloatSpinField field(0.0, 20.0, 1, 0.5);
        field.resize(120, 30);
        field.show();
        field.setValue(5.0);
        EXPECT_EQ(Record(field, [&] { c.spin(field); }), c.expected);
    }
}

TEST(SpinFields, TheIntegerFieldTellsItsStepsToo)
{
    TIntSpinField field(0, 99999999);
    field.resize(120, 30);
    field.show();
    field.setValue(7);
    EXPECT_EQ(Record(field, [&] { ClickSpinButton(field, true); }), QStringList({"up 7", "changed 8"}));
    EXPECT_EQ(Record(field, [&] { QTest::keyClick(&field, Qt::Key_Down); }), QStringList({"down 8", "changed 7"}));
    EXPECT_EQ(Record(field, [&] { Wheel(field, 1); }), QStringList({"up 7", "changed 8"}));
}

TEST(SpinFields, ATypedValueIsTakenBeforeTheFieldReportsLeaving)
{
    TFloatSpinField field(0.0, 100.0, 2, 0.1);
    field.setKeyboardTracking(false);  // the value is taken when the field is left
    field.setValue(1.0);
    const QStringList events = Record(field, [&] {
        Focus(field, true);
        field.selectAll();
        QTest::keyClicks(&field, "7.25");
        Focus(field, false);
    });
    EXPECT_EQ(events, QStringList({"entered 1.00", "changed 7.25", "left 7.25"}));
}

TEST(SpinFields, AnEmptyFieldShowsNothingAndSpinsFromItsMinimum)
{
    // The whole int range. The minimum is written as a difference because 2147483648 does not fit
    // an int and its negation would be of a wider type.
    TIntSpinField field(-2147483647 - 1, 2147483647);
    field.SetAllowEmpty(true);
    field.setValue(12);

    EXPECT_EQ(Record(field, [&] { field.SetEmpty(); }), QStringList({"changed  (empty)"}));
    EXPECT_TRUE(field.IsEmpty());
    // Empty is a state beside the value, which drops to the minimum. value() alone cannot tell the
    // two apart; IsEmpty() can.
    EXPECT_EQ(field.value(), field.minimum());
    EXPECT_TRUE(Record(field, [&] { Focus(field, false); }).contains(QStringLiteral("left  (empty)")))
        << "leaving an empty field keeps it empty";

    // The first spin shows the minimum; it is told as a change although the value stays.
    EXPECT_EQ(Record(field, [&] { QTest::keyClick(&field, Qt::Key_Up); }),
              QStringList({"up  (empty)", "changed -2147483648"}));
    EXPECT_FALSE(field.IsEmpty());

    // The user empties it by deleting the text, which is told once.
    field.setValue(40);
    EXPECT_EQ(Record(field,
                     [&] {
                         // The whole text goes in one edit; deleting the two digits one by one
                         // would pass through 4 and tell that value too.
                         field.selectAll();
                         QTest::keyClick(&field, Qt::Key_Backspace);
                     }),
              QStringList({"changed  (empty)"}));
    EXPECT_TRUE(field.IsEmpty());

    // A value set by the program fills it; SetEmpty(false) shows the minimum it holds.
    field.setValue(3);
    EXPECT_FALSE(field.IsEmpty());
    EXPECT_EQ(field.text(), QStringLiteral("3"));
    // The 3 is not kept: emptying puts the minimum in its place, and that is what SetEmpty(false)
    // brings to light. A change is told although value() stays the same.
    field.SetEmpty();
    EXPECT_EQ(Record(field, [&] { field.SetEmpty(false); }), QStringList({"changed -2147483648"}));

    // Switching the empty state off shows the value of an empty field.
    field.SetEmpty();
    field.SetAllowEmpty(false);
    EXPECT_FALSE(field.IsEmpty());
    EXPECT_EQ(field.text(), QStringLiteral("-2147483648"));
}

TEST(SpinFields, AFieldThatMayNotBeEmptyComesBackWithItsValue)
{
    TFloatSpinField field(0.0, 10.0, 2, 0.1);
    field.setValue(4.5);
    field.SetEmpty();
    EXPECT_EQ(field.text(), QStringLiteral("4.50")) << "SetEmpty does nothing unless allowed";
    field.selectAll();
    // The text is gone but the field does not count as empty; it is being edited. Leaving it
    // brings back the text of the value last held, 4.50.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_FALSE(field.IsEmpty());
    Focus(field, false);
    EXPECT_EQ(field.text(), QStringLiteral("4.50"));
    EXPECT_DOUBLE_EQ(field.value(), 4.5);
}

TEST(SpinFields, NumbersUseAPointInAGermanLocale)
{
    // A default-constructed QLocale is a copy of the present default. The default holds for the
    // whole process, so it is put back at the end for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TFloatSpinField decimal(0.0, 100000.0, 2, 0.1);
        decimal.setValue(1234.5);
        // German writes this number with a comma, 1234,50, and uses the point to group thousands.
        EXPECT_EQ(decimal.text(), QStringLiteral("1234.50"));
        decimal.selectAll();
        QTest::keyClicks(&decimal, "2.25");
        EXPECT_DOUBLE_EQ(decimal.value(), 2.25);
        decimal.selectAll();
        QTest::keyClicks(&decimal, "3,5");  // the comma is refused as typed
        Focus(decimal, false);
        EXPECT_NE(decimal.value(), 3.5);
        EXPECT_FALSE(decimal.text().contains(QLatin1Char(',')));

        TIntSpinField whole(0, 99999999);
        whole.setValue(1234567);
        EXPECT_EQ(whole.text(), QStringLiteral("1234567")) << "no group separator";
    }
    QLocale::setDefault(before);
}

TEST(SpinFields, TheAlarmPaintsTheTextRedAndBack)
{
    TFloatSpinField field;
    const QColor normal = Editor(field)->palette().color(QPalette::Active, QPalette::Text);
    // If the style's own text were red, the checks below would prove nothing.
    ASSERT_NE(normal, QColor(255, 0, 0));
    field.SetAlarm(true);
    EXPECT_TRUE(field.IsAlarm());
    EXPECT_EQ(Editor(field)->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(Editor(field)->palette().color(QPalette::Inactive, QPalette::Text), QColor(255, 0, 0));
    // The second call must not take red for the normal colour, or the way back would end in red.
    // Nor are the calls counted.
    field.SetAlarm(true);  // twice on, once off: back to normal
    field.SetAlarm(false);
    EXPECT_EQ(Editor(field)->palette().color(QPalette::Active, QPalette::Text), normal);
}

// A typed number outside the field's range is refused: the key that would make it does
// nothing, and a warning names the typed value and the range. Numbers within the
// range, and keys that make no number, are taken or refused as before, silently.
TEST(SpinFields, ATypedNumberOutsideTheRangeIsRefusedWithTheRangeShown)
{
    // Goes through FormatTranslatedText with the text's key, so the rows hold whatever the wording
    // is. The order is typed value, minimum, maximum.
    const auto refusal = [](const char* value, const char* minimum, const char* maximum) {
        return FormatTranslatedText(
            QStringLiteral("IDT_VALUEOUTOFRANGE"),
            {QString::fromLatin1(value), QString::fromLatin1(minimum), QString::fromLatin1(maximum)});
    };
    struct Row {
        const char* why;
        double minimum, maximum;
        int decimals;
        const char* typed;
        const char* shown;  // the field's text afterwards
        QString message;    // the warning, empty when there is none
    };
    // Traced for "5000" with a maximum of 989: 5, 50 and 500 fit, the fourth key would make 5000
    // and is refused, so "500" stays. For "-5" the lone minus is taken, as it is not yet a number,
    // and the 5 is refused. The limits in the message carry the field's decimals, the typed value
    // stands as typed.
    const Row rows[] = {
        {"a width one digit too long", 0, 989, 2, "5000", "500", refusal("5000", "0.00", "989.00")},
        {"a position below the minimum", -989, 989, 2, "-2000", "-200", refusal("-2000", "-989.00", "989.00")},
        {"a radius", 0, 999, 2, "9999", "999", refusal("9999", "0.00", "999.00")},
        {"a negative number where none may be", 0, 989, 2, "-5", "-", refusal("-5", "0.00", "989.00")},
        {"within the range", 0, 989, 2, "988.5", "988.5", QString()},
        {"a third decimal is no number of the field", 0, 989, 2, "1.234", "1.23", QString()},
        {"letters", 0, 989, 2, "ab", "", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QStringList messages;
        // Answers in place of a user. It writes into messages by reference, so it has to be taken
        // off again before the list goes out of scope at the end of the loop body.
        SetMessageBoxHandler([&messages](const QString& text, const QString&, TMsgIcon icon, int) {
            EXPECT_EQ(icon, TMsgIcon::Warning);
            messages << text;
            return int(mrOk);
        });
        TFloatSpinField field(row.minimum, row.maximum, row.decimals, 0.1);
        field.findChild<QLineEdit*>()->clear();
        QTest::keyClicks(&field, QString::fromLatin1(row.typed));
        EXPECT_EQ(field.findChild<QLineEdit*>()->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(messages, row.message.isEmpty() ? QStringList() : QStringList{row.message});
        SetMessageBoxHandler(nullptr);
    }
    // An integer field alike.
    QStringList messages;
    SetMessageBoxHandler([&messages](const QString& text, const QString&, TMsgIcon, int) {
        messages << text;
        return int(mrOk);
    });
    TIntSpinField degrees(0, 359);
    degrees.findChild<QLineEdit*>()->clear();
    QTest::keyClicks(&degrees, QStringLiteral("360"));
    EXPECT_EQ(degrees.findChild<QLineEdit*>()->text(), QStringLiteral("36"));
    EXPECT_EQ(messages, QStringList{refusal("360", "0", "359")});
    SetMessageBoxHandler(nullptr);
}
