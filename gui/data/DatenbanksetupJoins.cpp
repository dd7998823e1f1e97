// The join page of the database set-up dialog: two tables of the definition related by
// one column each.

#include "gui/data/Datenbanksetup.h"

#include "data/DatabaseDialogs.h"
#include "gui/data/GridCells.h"
#include "platform/odbc/OdbcError.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The sort key of a join in the grid; cmdAddJoinClick compares whole keys, so joins are ordered by
// the left column, then the right.
QString JoinKey(const QString& left, const QString& right) { return left + QLatin1Char('|') + right; }

}  // namespace

// As on the criteria page, one empty row stands for "no joins"; UpdateJoinButtons and
// cmdAddJoinClick recognise it by the empty cell in row 0.
void TfrmDatenbanksetup::FillJoinGrid()
{
    const int joins = m_WorkingCopy.GetJoinCount();
    sgJoin->setRowCount(std::max(1, joins));
    ClearGridRow(sgJoin, 0);
    for (int i = 0; i < joins; ++i) {
        TZwDatabaseJoin join;
        m_WorkingCopy.GetJoin(i, join);
        SetCellText(sgJoin, i, 0, join.GetLeft());
        SetCellText(sgJoin, i, 1, join.GetRight());
    }
    sgJoin->setCurrentCell(0, 0);
}

// An EOdbcError from reading the columns is not caught here and passes to the caller, whereas
// JoinTableChanged shows it.
void TfrmDatenbanksetup::RebuildJoinDropdowns()
{
    const QStringList tables = TableRows();
    for (QComboBox* box : {cbJoinTabelle1, cbJoinTabelle2}) {
        // The first table is selected below as if by the user, once.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(tables);
        box->setCurrentIndex(tables.isEmpty() ? -1 : 0);
    }
    if (!tables.isEmpty()) {
        FillJoinFields(cbJoinTabelle1, cbJoinFeld1);
        FillJoinFields(cbJoinTabelle2, cbJoinFeld2);
    } else {
        for (QComboBox* box : {cbJoinFeld1, cbJoinFeld2}) {
            const QSignalBlocker blocker(box);
            box->clear();
        }
    }
    UpdateJoinButtons();
}

// Signals of the field box are blocked, so its change handler does not update the buttons; both
// callers do that themselves.
void TfrmDatenbanksetup::FillJoinFields(QComboBox* tables, QComboBox* fields)
{
    const QSignalBlocker blocker(fields);
    fields->clear();
    // Disabled first and enabled only at the end: with no table chosen, or when the catalog read
    // throws, the box stays empty and disabled.
    fields->setEnabled(false);
    if (tables->currentIndex() < 0)
        return;
    // Throws EOdbcError when the catalog cannot be read.
    for (const TOdbcColumn& column : CatalogColumns(tables->currentText()))
        fields->addItem(column.name);
    fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
    fields->setEnabled(m_bConnected);
}

void TfrmDatenbanksetup::JoinTableChanged(QComboBox* tables, QComboBox* fields)
{
    try {
        FillJoinFields(tables, fields);
    } catch (const EOdbcError& e) {
        ShowOdbcErrorDialog(e);
    }
    // Also reached after an error, since the field texts the buttons depend on have been cleared
    // by then.
    UpdateJoinButtons();
}

void TfrmDatenbanksetup::cbJoinTabelle1Change() { JoinTableChanged(cbJoinTabelle1, cbJoinFeld1); }

void TfrmDatenbanksetup::cbJoinTabelle2Change() { JoinTableChanged(cbJoinTabelle2, cbJoinFeld2); }

void TfrmDatenbanksetup::cbJoinFeld1Change() { UpdateJoinButtons(); }

void TfrmDatenbanksetup::cbJoinFeld2Change() { UpdateJoinButtons(); }

void TfrmDatenbanksetup::UpdateJoinButtons()
{
    const QString table1 = cbJoinTabelle1->currentText();
    const QString table2 = cbJoinTabelle2->currentText();
    const QString left = table1 + QLatin1Char('.') + cbJoinFeld1->currentText();
    const QString right = table2 + QLatin1Char('.') + cbJoinFeld2->currentText();
    bool present = false;
    for (int row = 0; row < sgJoin->rowCount() && !present; ++row) {
        const QString l = CellText(sgJoin, row, 0);
        const QString r = CellText(sgJoin, row, 1);
        present = (l == left && r == right) || (l == right && r == left);
    }
    cmdAddJoin->setEnabled(m_bConnected && table1 != table2 && !present);
    cmdRemJoin->setEnabled(m_bConnected && !CellText(sgJoin, 0, 0).isEmpty());
}

// Relies on UpdateJoinButtons having disabled the button for duplicates; nothing is checked again
// here.
void TfrmDatenbanksetup::cmdAddJoinClick()
{
    const QString left = cbJoinTabelle1->currentText() + QLatin1Char('.') + cbJoinFeld1->currentText();
    const QString right = cbJoinTabelle2->currentText() + QLatin1Char('.') + cbJoinFeld2->currentText();
    int row = 0;
    if (!CellText(sgJoin, 0, 0).isEmpty()) {
        const QString key = JoinKey(left, right);
        // Finds the first row with a greater key, which keeps a sorted grid sorted. With
        // "A.id|B.id" and "C.id|D.id" present, "B.id|C.id" passes row 0, stops at row 1 and is
        // inserted there; a key greater than all others ends up at rowCount, as a new last row.
        while (row < sgJoin->rowCount() &&
               QString::compare(JoinKey(CellText(sgJoin, row, 0), CellText(sgJoin, row, 1)), key) <= 0)
            ++row;
        sgJoin->insertRow(row);
    }
    SetCellText(sgJoin, row, 0, left);
    SetCellText(sgJoin, row, 1, right);
    UpdateJoinButtons();
}

// The last join is emptied rather than removed, so that row 0 stays there for the other methods to
// read.
void TfrmDatenbanksetup::cmdRemJoinClick()
{
    if (sgJoin->rowCount() == 1)
        ClearGridRow(sgJoin, 0);
    else
        sgJoin->removeRow(GridRow(sgJoin));
    UpdateJoinButtons();
}

void TfrmDatenbanksetup::RemoveTableJoins(const QString& table)
{
    // A join goes when either of its sides belongs to the table. Running from the bottom up keeps
    // the indexes of the rows still to be examined valid.
    for (int row = sgJoin->rowCount() - 1; row >= 0; --row) {
        if (!BelongsToTable(CellText(sgJoin, row, 0), table) && !BelongsToTable(CellText(sgJoin, row, 1), table))
            continue;
        if (sgJoin->rowCount() == 1)
            ClearGridRow(sgJoin, 0);
        else
            sgJoin->removeRow(row);
    }
    UpdateJoinButtons();
}

// The grid is the only place the page's joins are held until now, so the working copy's list is
// rebuilt from it. The empty placeholder row fails the test and is not stored.
void TfrmDatenbanksetup::CommitJoins()
{
    m_WorkingCopy.ClearJoins();
    for (int row = 0; row < sgJoin->rowCount(); ++row) {
        const QString left = CellText(sgJoin, row, 0);
        const QString right = CellText(sgJoin, row, 1);
        if (!left.isEmpty() && !right.isEmpty())
            m_WorkingCopy.AddJoin(TZwDatabaseJoin(left, right));
    }
}
