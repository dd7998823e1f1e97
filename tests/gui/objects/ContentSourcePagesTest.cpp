// The pages "Daten" and "Format" of the text dialog, through ShowTextDialog: the
// locking table of the content types, the counter (defaults, preview, character sets,
// typed keys), what OK writes into the "datafield" element, the formula test and the
// database lists.

#include "TextDialogFixture.h"

#include "common/MessageCapture.h"
#include "core/TranslatedText.h"
#include "data/ZwDatabase.h"
#include "document/EtiketteTestAccess.h"
#include "gui/widgets/SpinFields.h"
#include "model/GraphText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Drives the text dialog's content pages from the outside. A test passes Show a lambda, which
// works the controls while the dialog is open and ends by clicking OK or Cancel; the test then
// compares the saved attributes, the captured messages or the object itself. Inside these lambdas
// only EXPECT checks are used: an ASSERT would return from the lambda before its closing click.
// The helpers ReadOnly, Items and LockState turn widget states into plain values, so that one
// comparison covers a whole list or lock pattern.
class ContentPages : public tvtest::TTextDialogFixture {
protected:
    // A definition with the tables "Zeta" and "Alpha" (in that order) and columns
    // Alpha.b, Alpha.a, Zeta.x.
    void DefineTwoTables()
    {
        // Tables and columns go in against the alphabet (Zeta before Alpha, b before a), so a list
        // that merely kept the order of insertion would fail the sorting test.
        TZwDatabase& definition = doc.GetDatabase();
        definition.AddTable(QStringLiteral("Zeta"));
        definition.AddTable(QStringLiteral("Alpha"));
        definition.AddField(TZwDatabaseField(QStringLiteral("Alpha"), QStringLiteral("b"), 1));
        definition.AddField(TZwDatabaseField(QStringLiteral("Alpha"), QStringLiteral("a"), 1));
        definition.AddField(TZwDatabaseField(QStringLiteral("Zeta"), QStringLiteral("x"), 1));
    }
};

// Asks each kind of editor through its own class, because QWidget has no common isReadOnly. Check
// boxes and radio buttons have none either; for them the dynamic property "readOnly" decides, and
// a widget on which it was never set counts as editable.
bool ReadOnly(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return memo->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly();
    return widget->property("readOnly").toBool();
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The controls' states the locking table decides, one letter each: "w" editable,
// "r" read-only, "e"/"d" enabled/disabled, "s"/"h" shown/hidden.
QString LockState(TfrmText& form)
{
    // The result has four groups of nine, two, four and two letters with a space between them. The
    // order of the appends below is the column order of the expected strings in the locking test,
    // so a control added here needs its letter at the same place in each of those strings.
    TContentSourcePages& c = *form.Content();
    const auto rw = [](const QWidget* w) { return ReadOnly(w) ? QLatin1Char('r') : QLatin1Char('w'); };
    const auto on = [](const QWidget* w) { return w->isEnabled() ? QLatin1Char('e') : QLatin1Char('d'); };
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // control on a tab page that is not in front, and the letters would then depend on the page
    // shown.
    const auto shown = [](const QWidget* w) { return w->isHidden() ? QLatin1Char('h') : QLatin1Char('s'); };
    QString state;
    // data, spacing, order, mask, start, increment, first and last set, suppression
    for (const QWidget* w : {c.edtDaten, static_cast<QWidget*>(c.edtZeilenabstand),
                             static_cast<QWidget*>(c.edtReihenfolge), static_cast<QWidget*>(c.edtMaske),
                             static_cast<QWidget*>(c.edtStartwert), static_cast<QWidget*>(c.edtAditionskonstante),
                             static_cast<QWidget*>(c.rbNumerisch), static_cast<QWidget*>(c.rbOktal),
                             static_cast<QWidget*>(c.chkNullUnterdruecken)})
        state += rw(w);
    state += QLatin1Char(' ');
    state += on(c.cmdAuswerten);
    state += on(form.cmdCenter);
    state += QLatin1Char(' ');
    state += shown(c.edtMaske);
    state += shown(c.lblStartwert);
    state += shown(c.cbTabelle);
    state += shown(c.lblFeld);
    state += QLatin1Char(' ');
    state += rw(c.chkMinLen);
    state += rw(c.chkAuffuellen);
    return state;
}

}  // namespace

// Only the last type of a sequence decides the expected state; a type before it is there to leave
// locks behind that the last one has to undo. For user input followed by database, "rrrrrrrrr de
// hhss rr" reads: all nine fields locked, evaluate disabled, alignment enabled, mask and start
// label hidden, table list and column label shown, rule boxes locked.
TEST_F(ContentPages, LockingTableHoldsAfterAnySequenceOfTypes)
{
    tvtest::TMessageCapture messages;  // the database type without a definition
    struct Case {
        std::vector<const char*> sequence;
        const char* state;
        const char* dataCaption;
    };
    //                data spc ord msk sta inc set0 set7 sup / evaluate align / mask start table column / rules
    const Case cases[] = {
        {{"rbFesterWert"}, "wwrrrrrrr de sshh ww", "IDT_DATEN"},
        {{"rbSerienummer", "rbBenutzereingabe"}, "wwwrrrrrr de sshh ww", "IDT_DATEN"},
        {{"rbDatenbank", "rbFormel"}, "wwrrrrrrr ee sshh rr", "IDT_FORMEL"},
        {{"rbFormel", "rbSerienummer"}, "rrwwwwwww dd sshh rr", "IDT_DATEN"},
        {{"rbBenutzereingabe", "rbDatenbank"}, "rrrrrrrrr de hhss rr", "IDT_DATEN"},
        {{"rbSerienummer", "rbFesterWert"}, "wwrrrrrrr de sshh ww", "IDT_DATEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence.back());
        Show([&c](TfrmText& form) {
            for (const char* type : c.sequence)
                Control<QRadioButton>(form, QString::fromLatin1(type))->setChecked(true);
            EXPECT_EQ(LockState(form), QString::fromLatin1(c.state));
            EXPECT_EQ(form.Content()->lblDaten->text(), GetTranslatedText(c.dataCaption) + QLatin1Char(':'));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

// A rule's value field is enabled only when its box is checked and the content type allows rules.
// Formula takes away the second condition without clearing the check mark, so the return to user
// input must enable the field again without another click.
TEST_F(ContentPages, RuleFieldsFollowTheirBoxesOnlyWhileTheRulesAreOpen)
{
    Show([](TfrmText& form) {
        TContentSourcePages& c = *form.Content();
        EXPECT_FALSE(c.edMinLen->isEnabled());
        c.chkMinLen->setChecked(true);
        EXPECT_TRUE(c.edMinLen->isEnabled());
        c.rbFormel->setChecked(true);
        EXPECT_FALSE(c.edMinLen->isEnabled()) << "locked with the rules";
        EXPECT_TRUE(c.chkMinLen->isChecked()) << "the check mark survives";
        c.rbBenutzereingabe->setChecked(true);
        EXPECT_TRUE(c.edMinLen->isEnabled());
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

TEST_F(ContentPages, SerialNumberStartsFromTheDefaultsEveryTime)
{
    Show([](TfrmText& form) {
        TContentSourcePages& c = *form.Content();
        c.rbSerienummer->setChecked(true);
        EXPECT_EQ(c.edtMaske->text(), QStringLiteral("ABC ###"));
        EXPECT_EQ(c.edtStartwert->text(), QStringLiteral("12"));
        EXPECT_EQ(c.edtAditionskonstante->value(), 1);
        // Start value 12 on three counting positions is padded to 012, since zero suppression is
        // off.
        EXPECT_EQ(c.edtVorschau->text(), QStringLiteral("ABC 012"));
        EXPECT_FALSE(c.chkNullUnterdruecken->isChecked());
        EXPECT_TRUE(c.DataText().isEmpty());
        // All three fields are moved away from their defaults, so the second visit to the counter
        // can tell a reset from values that were merely kept.
        c.edtMaske->setText(QStringLiteral("##"));
        c.edtStartwert->setText(QStringLiteral("5"));
        c.edtAditionskonstante->setValue(3);

        c.rbFesterWert->setChecked(true);
        EXPECT_TRUE(c.edtMaske->text().isEmpty());
        EXPECT_TRUE(c.edtStartwert->text().isEmpty());
        // A spin field's value() is a number even when nothing is shown, so emptiness has to be
        // asked for separately.
        EXPECT_TRUE(c.edtAditionskonstante->IsEmpty());

        c.rbSerienummer->setChecked(true);
        EXPECT_EQ(c.edtMaske->text(), QStringLiteral("ABC ###"));
        EXPECT_EQ(c.edtStartwert->text(), QStringLiteral("12"));
        EXPECT_EQ(c.edtAditionskonstante->value(), 1);

        // More digits than counting positions: every position shows "!".
        c.edtMaske->setText(QStringLiteral("###"));
        c.edtStartwert->setText(QStringLiteral("12345"));
        EXPECT_EQ(c.edtVorschau->text(), QStringLiteral("!!!"));
        // The block measures what the counter shows.
        EXPECT_EQ(c.ShownText(), QStringLiteral("!!!"));
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

TEST_F(ContentPages, CharacterSetChangeConvertsTheStartValue)
{
    struct Case {
        const char* start;
        const char* from;
        const char* to;
        const char* expected;
    };
    // The start value is read in the old set and written in the new one. With digits 0-9 followed
    // by a-z, "z" is 35, which is 2*16+3 and so "23"; "ff" is 15*16+15 = 255. A text that is no
    // number in the old set leaves the field empty.
    const Case cases[] = {
        {"z", "rbAlphanumerischKlein", "rbHexadezimalGross", "23"},  // 35
        {"g", "rbHexadezimalKlein", "rbOktal", ""},                   // no number in base 16
        {"ff", "rbHexadezimalKlein", "rbNumerisch", "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Show([&c](TfrmText& form) {
            TContentSourcePages& pages = *form.Content();
            pages.rbSerienummer->setChecked(true);
            // The old set must be chosen before the text is entered: choosing a set converts
            // whatever the field holds, so the other order would already change the start value
            // here.
            Control<QRadioButton>(form, QString::fromLatin1(c.from))->setChecked(true);
            pages.edtStartwert->setText(QString::fromLatin1(c.start));
            Control<QRadioButton>(form, QString::fromLatin1(c.to))->setChecked(true);
            EXPECT_EQ(pages.edtStartwert->text(), QString::fromLatin1(c.expected));
            // The field must not stay red after the conversion, not even when it was emptied. The
            // comparison uses the application's palette for this widget instead of a fixed colour,
            // so it holds under any style.
            EXPECT_EQ(pages.edtStartwert->palette().color(QPalette::Text),
                      QApplication::palette(pages.edtStartwert).color(QPalette::Text));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

// An alphabetic set checks the suppression box and locks it. Going back to digits only unlocks it;
// the check mark is not taken back, so a user who passed through an alphabetic set keeps
// suppression on.
TEST_F(ContentPages, AlphabeticSetsLockTheSuppressionOthersFreeIt)
{
    Show([](TfrmText& form) {
        TContentSourcePages& c = *form.Content();
        c.rbSerienummer->setChecked(true);
        EXPECT_FALSE(ReadOnly(c.chkNullUnterdruecken));
        c.rbAlphabetKlein->setChecked(true);
        EXPECT_TRUE(c.chkNullUnterdruecken->isChecked());
        EXPECT_TRUE(ReadOnly(c.chkNullUnterdruecken));
        c.rbNumerisch->setChecked(true);
        EXPECT_FALSE(ReadOnly(c.chkNullUnterdruecken));
        EXPECT_TRUE(c.chkNullUnterdruecken->isChecked()) << "kept";
        // A pasted text is not filtered; it shows red when it does not read in the set.
        c.edtStartwert->setText(QStringLiteral("1x"));
        EXPECT_EQ(c.edtStartwert->palette().color(QPalette::Text), QColor(255, 0, 0));
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

TEST_F(ContentPages, TypedStartValueKeysAreFilteredBySet)
{
    struct Case {
        const char* set;
        const char* typed;  // an accepted, a case-turned (where the set has one case) and a refused key
        const char* expected;
    };
    // In "bB1" for the lower-case alphabet, b is accepted, B is turned into b and 1 is refused,
    // giving "bb". The digit sets have no case to turn, so their strings hold just an accepted and
    // a refused key.
    const Case cases[] = {
        {"rbNumerisch", "5a", "5"},
        {"rbAlphabetKlein", "bB1", "bb"},
        {"rbAlphabetGross", "bB1", "BB"},
        {"rbAlphanumerischKlein", "9Z-", "9z"},
        {"rbAlphanumerischGross", "9z-", "9Z"},
        {"rbHexadezimalKlein", "aFg", "af"},
        {"rbHexadezimalGross", "aFg", "AF"},
        {"rbOktal", "78", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Show([&c](TfrmText& form) {
            TContentSourcePages& pages = *form.Content();
            tvtest::ShowPage(form, 1);
            pages.rbSerienummer->setChecked(true);
            Control<QRadioButton>(form, QString::fromLatin1(c.set))->setChecked(true);
            // Choosing the counter fills in a default start value, and the typed keys would
            // otherwise be added to it.
            pages.edtStartwert->clear();
            QTest::keyClicks(pages.edtStartwert, QString::fromLatin1(c.typed));
            EXPECT_EQ(pages.edtStartwert->text(), QString::fromLatin1(c.expected));
            QTest::keyClick(pages.edtStartwert, Qt::Key_Backspace);  // control keys pass
            // One character fewer than before shows that the filter let Backspace through. For the
            // octal case "7" this leaves an empty field.
            EXPECT_EQ(pages.edtStartwert->text(), QString::fromLatin1(c.expected).chopped(1));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

// The first part checks single rules and then all of them together on user input. The second part
// fills in the same rules and changes to a type without rules, where OK must write each of them as
// off and empty.
TEST_F(ContentPages, OkWritesTheContentSourceIntoTheDataField)
{
    tvtest::TMessageCapture messages;
    using TDrive = std::function<void(TContentSourcePages&)>;
    struct Case {
        const char* reason;
        TDrive drive;
        tvtest::TAttributes expected;  // a subset of the "datafield" attributes
    };
    // Gives every rule a usable value, so that a rule missing from the saved attributes was
    // dropped because of the content type and not because its input was empty.
    const TDrive typeRules = [](TContentSourcePages& c) {
        c.chkMinLen->setChecked(true);
        c.edMinLen->setValue(2);
        c.chkMaxLen->setChecked(true);
        c.edMaxLen->setValue(9);
        c.chkErlaubteZeichen->setChecked(true);
        c.edErlaubteZeichen->setText(QStringLiteral("0123"));
        c.chkNumVal->setChecked(true);
        c.edNumMin->setValue(1);
        c.edNumMax->setValue(5);
        c.chkAuffuellen->setChecked(true);
        c.edFuellenLaenge->setValue(4);
        c.edFuellzeichen->setText(QStringLiteral("x"));
    };
    // Switched-off rules are still written, as "FALSE" with empty values. Checking the values too
    // catches a rule that is turned off but leaves its old numbers in the label.
    const tvtest::TAttributes noRules = {
        {"checkminlen", "FALSE"},    {"minlen", ""},     {"checkmaxlen", "FALSE"},     {"maxlen", ""},
        {"checkchar", "FALSE"},      {"validchars", ""}, {"checknumeric", "FALSE"},    {"nummin", ""},
        {"nummax", ""},              {"fillleading", "FALSE"}, {"leadingfilllen", ""}, {"leadingfillchar", ""},
    };
    // Builds a drive function for one length and character. The inner lambda captures both by
    // value because it runs long after this call has returned.
    const auto fill = [](int length, const char* character) {
        return [length, character](TContentSourcePages& c) {
            c.SetDataText(QStringLiteral("7"));
            c.chkAuffuellen->setChecked(true);
            c.edFuellenLaenge->setValue(length);
            c.edFuellzeichen->setText(QString::fromLatin1(character));
        };
    };
    // Filling changes the stored data itself: "7" filled with 0 to length 3 is saved as "007". A
    // rule that cannot do anything, such as length 0, a blank fill character or a numeric check
    // without bounds, is saved as off although its box was checked. One bound is enough to keep
    // the numeric rule.
    const Case cases[] = {
        {"fill 0 to length 3", fill(3, "0"),
         {{"data", "007"}, {"fillleading", "TRUE"}, {"leadingfilllen", "3"}, {"leadingfillchar", "0"}}},
        {"fill length 0: no fill", fill(0, "0"), {{"data", "7"}, {"fillleading", "FALSE"}}},
        {"empty fill character: no fill", fill(3, " "), {{"data", "7"}, {"fillleading", "FALSE"}}},
        {"a maximum alone",
         [](TContentSourcePages& c) {
             c.chkNumVal->setChecked(true);
             c.edNumMax->setValue(50);
         },
         {{"checknumeric", "TRUE"}, {"nummin", ""}, {"nummax", "50"}}},
        {"both bounds empty: no numeric rule",
         [](TContentSourcePages& c) { c.chkNumVal->setChecked(true); }, {{"checknumeric", "FALSE"}}},
        {"every rule on user input",
         [&typeRules](TContentSourcePages& c) {
             // "Abc" filled with x to length 4 gives "xAbc". It is stored although "0123" allows
             // none of its characters: those limits are written for later input, and OK does not
             // hold the present text against them.
             c.rbBenutzereingabe->setChecked(true);
             typeRules(c);
         },
         {{"datafieldtyp", "1"}, {"checkminlen", "TRUE"}, {"minlen", "2"}, {"checkmaxlen", "TRUE"},
          {"maxlen", "9"}, {"checkchar", "TRUE"}, {"validchars", "0123"}, {"checknumeric", "TRUE"},
          {"nummin", "1"}, {"nummax", "5"}, {"fillleading", "TRUE"}, {"leadingfilllen", "4"},
          {"leadingfillchar", "x"}, {"data", "xAbc"}}},
    };
    // Runs on through both loops, so the objects are CASE1 to CASE6 and then CASE7 to CASE9. The
    // names must stay distinct because Saved finds the data field by name.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const QString name = QStringLiteral("CASE%1").arg(++made);
        Show(
            [&c](TfrmText& form) {
                c.drive(*form.Content());
                ClickButton(form, QStringLiteral("cmdOk"));
            },
            -1, AddText(name, QStringLiteral("Abc")));
        const tvtest::TAttributes saved = Saved("datafield", name);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(saved.at(name), value) << qPrintable(name);
    }

    // Rules typed and then another type: every rule is discarded.
    DefineTwoTables();
    for (const char* type : {"rbFormel", "rbSerienummer", "rbDatenbank"}) {
        SCOPED_TRACE(type);
        const QString name = QStringLiteral("CASE%1").arg(++made);
        Show(
            [&](TfrmText& form) {
                TContentSourcePages& c = *form.Content();
                // The data must be a formula that parses; otherwise OK would refuse the formula
                // type and nothing would be written to compare.
                c.SetDataText(QStringLiteral("ADD(1,1)"));
                // The rules are filled in before the type changes, while their boxes are still
                // open; the change that follows has to discard them.
                typeRules(c);
                Control<QRadioButton>(form, QString::fromLatin1(type))->setChecked(true);
                ClickButton(form, QStringLiteral("cmdOk"));
            },
            -1, AddText(name, QStringLiteral("Abc")));
        const tvtest::TAttributes saved = Saved("datafield", name);
        for (const auto& [name, value] : noRules)
            EXPECT_EQ(saved.at(name), value) << qPrintable(name);
    }
}

TEST_F(ContentPages, OkWritesCounterSequenceAndNeverTranslate)
{
    // Turned on first, so that the "FALSE" expected below can only come from OK on a counter.
    text->SetTranslate(true);
    Show([](TfrmText& form) {
        TContentSourcePages& c = *form.Content();
        tvtest::ShowPage(form, 1);
        c.rbSerienummer->setChecked(true);
        c.edtMaske->setText(QStringLiteral("AB##"));
        // The set comes before the start value. Entered while a set is current in which it does
        // not read, "7F" would be lost in the conversion when the set changes.
        c.rbHexadezimalGross->setChecked(true);
        c.edtStartwert->setText(QStringLiteral("7F"));
        c.edtAditionskonstante->setValue(-5);
        c.chkNullUnterdruecken->setChecked(true);
        // Typed into the order field: letters are refused, the digits stay.
        c.edtReihenfolge->findChild<QLineEdit*>()->clear();
        QTest::keyClicks(c.edtReihenfolge, QStringLiteral("12ab"));
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    const tvtest::TAttributes saved = Saved("datafield");
    const tvtest::TAttributes expected = {
        {"datafieldtyp", "3"},      {"mask", "AB##"},     {"serialnumberstart", "7F"}, {"serialnumberinc", "-5"},
        {"charactersettyp", "6"},   {"supressnull", "TRUE"}, {"sequence", "12"},       {"translate", "FALSE"},
        {"data", ""},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(saved.at(name), value) << qPrintable(name);
}

// A counter whose mask holds nothing visible would show and print nothing: OK says so,
// shows the mask on its page and writes nothing; a mask with a counting position passes.
TEST_F(ContentPages, AnEmptyCounterMaskIsRefusedWithTheReason)
{
    // The saved label and the number of undo steps are taken before the attempts. Together they
    // show that a refused OK neither changes the label nor leaves an empty step in the undo list.
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    for (const char* mask : {"", "   "}) {
        SCOPED_TRACE(testing::Message() << "mask '" << mask << "'");
        // A fresh capture for each mask, so the check for exactly one message counts this attempt
        // alone.
        tvtest::TMessageCapture messages;
        Show([mask](TfrmText& form) {
            TContentSourcePages& c = *form.Content();
            c.rbSerienummer->setChecked(true);
            c.edtMaske->setText(QString::fromLatin1(mask));
            // Leaves the page with the mask, so OK has to bring it back to the front itself before
            // the focus check can mean anything.
            form.PageControl->setCurrentIndex(0);
            ClickButton(form, QStringLiteral("cmdOk"));
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.PageControl->currentWidget(), c.shDaten) << "the mask is in view";
            EXPECT_TRUE(c.edtMaske->hasFocus());
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        EXPECT_EQ(messages.texts, QStringList{GetTranslatedText("IDT_COUNTERMASKEMPTY")});
        ASSERT_EQ(messages.icons.size(), 1u);
        EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    }
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps);
    EXPECT_EQ(SavedLabel(), before);

    tvtest::TMessageCapture messages;
    EXPECT_EQ(Show([](TfrmText& form) {
                  form.Content()->rbSerienummer->setChecked(true);
                  // The leading blank shows that blanks in a mask are allowed and are saved
                  // untrimmed, as long as something visible such as a counting position is there
                  // too.
                  form.Content()->edtMaske->setText(QStringLiteral(" #"));
                  ClickButton(form, QStringLiteral("cmdOk"));
              }),
              int(mrOk));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(Saved("datafield").at(QStringLiteral("mask")), QStringLiteral(" #"));
}

// ---------------------------------------------------------------------------------
// Formulas

TEST_F(ContentPages, EvaluateShowsResultOrErrorAndThePreview)
{
    struct Case {
        const char* formula;
        TMsgIcon icon;
        bool parses;
        QString preview;
    };
    // Three outcomes are kept apart. A formula that computes shows its result; one that does not
    // parse leaves the preview empty; one that parses but cannot be computed, here a division by
    // zero, shows the error text in the preview. The last two both warn.
    const Case cases[] = {
        {"ADD(1,2)", TMsgIcon::Information, true, QStringLiteral("3")},
        {"ADD(1,", TMsgIcon::Warning, false, QString()},
        {"DIV(1,0)", TMsgIcon::Warning, true, GetTranslatedText("IDT_CALC_ERROR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        tvtest::TMessageCapture messages;
        Show([&c](TfrmText& form) {
            TContentSourcePages& pages = *form.Content();
            pages.rbFormel->setChecked(true);
            pages.SetDataText(QString::fromLatin1(c.formula));
            tvtest::ShowPage(form, 1);
            ClickButton(form, QStringLiteral("cmdAuswerten"));
            EXPECT_EQ(pages.edtVorschau->text(), c.preview);
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        // An ASSERT, because the checks below read the first entry and would run past the end of
        // an empty list.
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.icons[0], c.icon);
        EXPECT_EQ(messages.captions[0], services.GetCaption());
        if (c.icon == TMsgIcon::Information) {
            EXPECT_EQ(messages.texts[0], FormatTranslatedText("IDT_FORMULACALCOKRES", {QStringLiteral("3")}));
        } else {
            // Formatting with an empty argument leaves the fixed part of the message. This works
            // as a prefix only while the placeholder stands at the end of the text; a translation
            // with words after it would fail here.
            const QString prefix = FormatTranslatedText("IDT_FORMULAERROR", {QString()});
            EXPECT_TRUE(messages.texts[0].startsWith(prefix)) << qPrintable(messages.texts[0]);
            EXPECT_GT(messages.texts[0].size(), prefix.size()) << "with the parser's or evaluator's text";
        }
    }
}

TEST_F(ContentPages, FormulaThatDoesNotParseKeepsTheDialogOpenAndWritesNothing)
{
    tvtest::TMessageCapture messages;
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    Show([](TfrmText& form) {
        // A valid change on another field goes along with the broken formula. It must not reach
        // the label either: OK writes everything or nothing.
        form.edtName->setText(QStringLiteral("NEW"));
        form.Content()->rbFormel->setChecked(true);
        form.Content()->SetDataText(QStringLiteral("ADD(1,"));
        ClickButton(form, QStringLiteral("cmdOk"));
        EXPECT_TRUE(form.isVisible());
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps);
    EXPECT_EQ(SavedLabel(), before);
}

TEST_F(ContentPages, EvaluateThenCancelLeavesTheObjectsFormula)
{
    tvtest::TMessageCapture messages;
    TGraphText* sum = AddText(QStringLiteral("SUM"), QStringLiteral("ADD(1,1)"), dftFormel);
    Show(
        [](TfrmText& form) {
            // The two formulas have different results, 10 and 2, so the text checked after Cancel
            // tells which one the object holds.
            form.Content()->SetDataText(QStringLiteral("ADD(5,5)"));
            ClickButton(form, QStringLiteral("cmdAuswerten"));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        },
        1, sum);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(sum->GetData(), QStringLiteral("ADD(1,1)"));
    EXPECT_EQ(sum->GetText(), QStringLiteral("2")) << "the label computed the stored formula";
}

TEST_F(ContentPages, FormulaFailingOnTheObjectOnlyLeavesTreeAndDataAgreeing)
{
    // The working copy reads the object's last result (5); the object itself reads its
    // own result, emptied by the new formula, and cannot divide by it.
    tvtest::TMessageCapture messages;
    // The stored formula has to be calculated before the dialog opens. Its result 5 is what lets
    // the new formula pass on the working copy, as DIV(1,5), so that the failure comes only when
    // the object itself takes it over.
    TGraphText* self = AddText(QStringLiteral("SELF"), QStringLiteral("ADD(2,3)"), dftFormel);
    QString error;
    ASSERT_TRUE(doc.CalcFormulas(error)) << qPrintable(error);
    ASSERT_EQ(self->GetText(), QStringLiteral("5"));
    QString formulaWhileOpen;
    Show(
        [&](TfrmText& form) {
            form.Content()->SetDataText(QStringLiteral("DIV(1,FIELD(\"SELF\"))"));
            ClickButton(form, QStringLiteral("cmdOk"));
            EXPECT_TRUE(form.isVisible());
            // Read after the refused OK and before Cancel. This shows that OK itself put the old
            // parse tree back; read after closing, the value could also be the work of Cancel.
            formulaWhileOpen = self->ParseNode().GetFormula();
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        },
        -1, self);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    // Tree, data and text are checked separately because each could keep the new state on its own.
    // All three must belong to ADD(2,3) again.
    EXPECT_EQ(formulaWhileOpen, QStringLiteral("ADD(2,3)"));
    EXPECT_EQ(self->GetData(), QStringLiteral("ADD(2,3)"));
    EXPECT_EQ(self->GetText(), QStringLiteral("5"));
}

// ---------------------------------------------------------------------------------
// Database

TEST_F(ContentPages, DatabaseWithoutColumnsWarnsAndStoresEmptyNames)
{
    tvtest::TMessageCapture messages;
    Show([](TfrmText& form) {
        form.Content()->rbDatenbank->setChecked(true);
        EXPECT_EQ(form.Content()->cbTabelle->count(), 0);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    // One message for choosing the type and pressing OK together: the user is warned, but not
    // twice, and OK still stores the database type with empty names.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], GetTranslatedText("IDT_NODATABASEDEF"));
    EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    const tvtest::TAttributes saved = Saved("datafield");
    EXPECT_EQ(saved.at(QStringLiteral("datafieldtyp")), QStringLiteral("4"));
    EXPECT_EQ(saved.at(QStringLiteral("table")), QString());
    EXPECT_EQ(saved.at(QStringLiteral("field")), QString());
}

TEST_F(ContentPages, DatabaseListsAreSortedAndTheColumnIsMeasured)
{
    DefineTwoTables();
    // The expected width is measured on a copy, so the fixture's own object stays untouched. "[a]"
    // is the column name in brackets, the text shown in place of a value; a is the first column of
    // the first table once both lists are sorted.
    double length = 0.0, height = 0.0;
    TGraphText copy(*text);
    copy.MeasureText(QStringLiteral("[a]"), length, height);
    Show([length](TfrmText& form) {
        TContentSourcePages& c = *form.Content();
        c.rbDatenbank->setChecked(true);
        EXPECT_EQ(Items(c.cbTabelle), QStringList({QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
        EXPECT_EQ(c.cbTabelle->currentText(), QStringLiteral("Alpha"));
        EXPECT_EQ(Items(c.cbFeld), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(c.cbFeld->currentText(), QStringLiteral("a"));
        EXPECT_NEAR(form.edtWidth->value(), length, 0.006);
        // Choosing another table must refill the column list and select from it; a column left
        // over from Alpha would be saved together with Zeta.
        c.cbTabelle->setCurrentText(QStringLiteral("Zeta"));
        EXPECT_EQ(Items(c.cbFeld), QStringList({QStringLiteral("x")}));
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(Saved("datafield").at(QStringLiteral("table")), QStringLiteral("Zeta"));
    EXPECT_EQ(Saved("datafield").at(QStringLiteral("field")), QStringLiteral("x"));
}

// The definition has other tables on purpose: a dialog that fell back to the first list entry
// would show Alpha and a, and OK would silently bind the object to them. The stored names must be
// shown and written back as they are.
TEST_F(ContentPages, StoredBindingTheDefinitionNoLongerListsSurvivesAnUnchangedOk)
{
    DefineTwoTables();
    TGraphText* bound = AddText(QStringLiteral("BOUND"), QString(), dftDatenbank);
    bound->SetTable(QStringLiteral("Removed"));
    bound->SetField(QStringLiteral("Gone"));
    Show(
        [](TfrmText& form) {
            TContentSourcePages& c = *form.Content();
            EXPECT_EQ(c.cbTabelle->currentText(), QStringLiteral("Removed"));
            EXPECT_EQ(c.cbFeld->currentText(), QStringLiteral("Gone"));
            EXPECT_EQ(c.ShownText(), QStringLiteral("[Gone]"));
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        -1, bound);
    const tvtest::TAttributes saved = Saved("datafield", QStringLiteral("BOUND"));
    EXPECT_EQ(saved.at(QStringLiteral("table")), QStringLiteral("Removed"));
    EXPECT_EQ(saved.at(QStringLiteral("field")), QStringLiteral("Gone"));
}
