// The criteria query dialog: rows per query name, focus, OK and Cancel, help.

#include "common/TestServices.h"
#include "gui/data/Datenbankabfrage.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// A row counts as shown only when both its edit field and its label are. Rows are numbered from 1,
// so row 1 is at index 0 of the result.
std::vector<bool> Shown(const TfrmDatenbankabfrage& form)
{
    std::vector<bool> shown;
    for (int row = 1; row <= form.GetRowCount(); ++row)
        shown.push_back(!form.edtSelCrit(row)->isHidden() && !form.lbl(row)->isHidden());
    return shown;
}

}  // namespace

TEST(Datenbankabfrage, ThreeNamesShowThreeRowsAndOkGivesTheTexts)
{
    tvtest::TTestServices services;
    QStringList values;
    TfrmDatenbankabfrage form({"Kunde", "Datum", "Lager"}, values);
    form.show();
    // The form has eight rows even for three names; the five spare ones are hidden.
    EXPECT_EQ(Shown(form), std::vector<bool>({true, true, true, false, false, false, false, false}));
    EXPECT_EQ(form.lbl(2)->text(), QStringLiteral("Datum"));
    EXPECT_EQ(form.focusWidget(), form.edtSelCrit(1));
    form.edtSelCrit(1)->setText("42");
    form.edtSelCrit(3)->setText("Nord");
    form.cmdOk->click();
    EXPECT_EQ(form.result(), int(mrOk));
    // OK writes a text for each row, the hidden ones included, so three names give eight values.
    // Row 2 was left alone and gives an empty text.
    EXPECT_EQ(values, QStringList({"42", "", "Nord", "", "", "", "", ""}));
}

TEST(Datenbankabfrage, FocusGoesToTheFirstEmptyRow)
{
    tvtest::TTestServices services;
    QStringList values{"from the command line"};
    // One value for two names: it fills row 1, which leaves row 2 as the first empty one.
    TfrmDatenbankabfrage form({"Kunde", "Datum"}, values);
    form.show();
    EXPECT_EQ(form.edtSelCrit(1)->text(), QStringLiteral("from the command line"));
    EXPECT_EQ(form.focusWidget(), form.edtSelCrit(2));
    EXPECT_EQ(values, QStringList({"from the command line", ""}));  // padded to the names
}

TEST(Datenbankabfrage, CancelAndEscapeLeaveTheValues)
{
    tvtest::TTestServices services;
    QStringList values{"a", "b"};
    {
        TfrmDatenbankabfrage form({"Kunde", "Datum"}, values);
        form.show();
        // The edit is made before Cancel so that a form writing its texts back on the way out
        // would be noticed at the end.
        form.edtSelCrit(1)->setText("changed");
        form.cmdAbbrechen->click();
        EXPECT_EQ(form.result(), int(mrCancel));
    }
    {
        TfrmDatenbankabfrage form({"Kunde", "Datum"}, values);
        form.show();
        form.edtSelCrit(2)->setText("changed");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the form, so the test needs no keyboard focus from the platform.
        QApplication::sendEvent(&form, &escape);
        // Only a result other than OK is required here; the exact code is left open.
        EXPECT_NE(form.result(), int(mrOk));
    }
    EXPECT_EQ(values, QStringList({"a", "b"}));
}

TEST(Datenbankabfrage, MoreThanEightNamesGetARowEach)
{
    tvtest::TTestServices services;
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("Q%1").arg(i);
    QStringList values;
    TfrmDatenbankabfrage form(names, values);
    form.show();
    // Stops the test on a wrong count, as the loop below asks for the widgets of rows 1 to 10.
    ASSERT_EQ(form.GetRowCount(), 10);
    EXPECT_EQ(Shown(form), std::vector<bool>(10, true));
    for (int row = 1; row <= 10; ++row)
        form.edtSelCrit(row)->setText(QString::number(row));
    form.cmdOk->click();
    // One value per name and in row order: the list grows beyond eight along with the rows.
    EXPECT_EQ(values, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST(Datenbankabfrage, HelpOpensTheSelectionTopic)
{
    tvtest::TTestServices services;
    QStringList values;
    TfrmDatenbankabfrage form({"Kunde"}, values);
    // The button works without the form having been shown.
    form.cmdHelp->click();
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131215}));
}
