// The selection page of the database set-up dialog: the criteria grid, one row per
// criterion with its column in the cell and a TSelKrit behind it, and the controls of
// the current criterion.

#include "gui/data/Datenbanksetup.h"

#include "gui/data/GridCells.h"
#include "gui/data/SelKrit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Sets the flag for the lifetime of the guard: the grid's own selection changes while
// rows are added or removed are not the user's.
class TUpdating {
public:
    // The earlier value is kept so that guards can nest: an inner one that ends puts back true,
    // not false, while an outer one is still active. The flag is held by reference and must
    // outlive the guard.
    explicit TUpdating(bool& flag) : m_Flag(flag), m_bBefore(flag) { m_Flag = true; }
    ~TUpdating() { m_Flag = m_bBefore; }
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    bool& m_Flag;
    bool m_bBefore;
};

// Enabled and writable, or disabled and read-only (the palette's disabled colours).
void SetEditInUse(QLineEdit* edit, bool inUse)
{
    edit->setEnabled(inUse);
    edit->setReadOnly(!inUse);
}

}  // namespace

// Loads the working copy's criteria into the grid and m_aSelKrit, which run in parallel: entry i
// belongs to row i. Without the guard, a change of the current row in here would reach
// sgSelektionSelectCell, which would save the old contents of the controls into a newly loaded
// criterion.
void TfrmDatenbanksetup::FillCriteriaGrid()
{
    TUpdating updating(m_bUpdatingCriteria);
    const int count = m_WorkingCopy.GetSelKritCount();
    // The grid keeps at least one row. With a count of 0 there is one row with an empty cell and
    // one null entry, the state HasCriteria reads as "none".
    sgSelektion->setRowCount(std::max(1, count));
    m_aSelKrit.clear();
    m_aSelKrit.resize(std::size_t(std::max(1, count)));
    ClearGridRow(sgSelektion, 0);
    for (int i = 0; i < count; ++i) {
        TZwDatabaseSelKrit krit;
        m_WorkingCopy.GetSelKrit(i, krit);
        // A stored criterion has a single value: kind 0 puts it into m_sConstantValue, any other
        // kind into m_sQueryName. CommitCriteria chooses by the same test on the way back.
        auto selKrit = std::make_unique<TSelKrit>(krit.GetOperator(), krit.GetComparison(), krit.GetKind());
        (krit.GetKind() == 0 ? selKrit->m_sConstantValue : selKrit->m_sQueryName) = krit.GetValue();
        SetCriterionRow(i, krit.GetColumn(), std::move(selKrit));
    }
    sgSelektion->setCurrentCell(0, 0);
    if (count > 0)
        ShowCriterion(0);
}

// Row 0 is enough to look at: new criteria go to the end, a removal closes the gap, and the last
// row is emptied instead of removed.
bool TfrmDatenbanksetup::HasCriteria() const { return !CellText(sgSelektion, 0, 0).isEmpty(); }

// The row must already exist in both the grid and m_aSelKrit, since nothing is grown here. An
// entry already at that row is destroyed.
void TfrmDatenbanksetup::SetCriterionRow(int row, const QString& column, std::unique_ptr<TSelKrit> selKrit)
{
    SetCellText(sgSelektion, row, 0, column);
    m_aSelKrit[std::size_t(row)] = std::move(selKrit);
}

// Callers hold a TUpdating guard: removing a grid row can move the current cell, and the selection
// handler would then save and show criteria in the middle of the removal.
void TfrmDatenbanksetup::RemoveCriterionRow(int row)
{
    if (sgSelektion->rowCount() == 1) {
        ClearGridRow(sgSelektion, 0);
        m_aSelKrit[0].reset();
        return;
    }
    // Entry and grid row go together, or every later row would be paired with its neighbour's
    // criterion.
    m_aSelKrit.erase(m_aSelKrit.begin() + row);
    sgSelektion->removeRow(row);
}

void TfrmDatenbanksetup::cbSelFeldChange() { UpdateSelButtons(); }

void TfrmDatenbanksetup::UpdateSelButtons()
{
    cmdAddSel->setEnabled(m_bConnected && cbSelFeld->count() > 0);
    cmdRemSel->setEnabled(m_bConnected && HasCriteria());
}

void TfrmDatenbanksetup::cmdAddSelClick()
{
    TUpdating updating(m_bUpdatingCriteria);
    int row = 0;
    if (HasCriteria()) {
        // The guard keeps the selection handler from saving the row being left, so its edits are
        // stored here, before ShowCriterion overwrites the controls.
        SaveCriterionEdits(GridRow(sgSelektion));
        row = sgSelektion->rowCount();
        sgSelektion->insertRow(row);
        // A null entry for the new row, which SetCriterionRow then fills by index. When there are
        // no criteria yet, the empty row 0 is used instead: the first click fills row 0, the
        // second inserts row 1.
        m_aSelKrit.emplace_back();
    }
    SetCriterionRow(row, cbSelFeld->currentText(),
                    std::make_unique<TSelKrit>(QStringLiteral("AND"), QStringLiteral("="), 0));
    sgSelektion->setCurrentCell(row, 0);
    ShowCriterion(row);
    UpdateCriterionControls();
    UpdateSelButtons();
}

void TfrmDatenbanksetup::cmdRemSelClick()
{
    TUpdating updating(m_bUpdatingCriteria);
    int row = GridRow(sgSelektion);
    SaveCriterionEdits(row);
    RemoveCriterionRow(row);
    // The criterion that moved up becomes current, or the new last one when the bottom row went:
    // with three rows, removing row 2 leaves two, so row becomes 1.
    if (row >= sgSelektion->rowCount())
        row = sgSelektion->rowCount() - 1;
    sgSelektion->setCurrentCell(row, 0);
    ShowCriterion(row);
    UpdateCriterionControls();
    UpdateSelButtons();
}

void TfrmDatenbanksetup::RemoveTableCriteria(const QString& table)
{
    TUpdating updating(m_bUpdatingCriteria);
    SaveCriterionEdits(GridRow(sgSelektion));
    // From the bottom up, so that a removal shifts only rows already examined. If all rows match,
    // the last one left is row 0, which is emptied and stays.
    for (int row = sgSelektion->rowCount() - 1; row >= 0; --row) {
        const QString column = CellText(sgSelektion, row, 0);
        if (!column.isEmpty() && BelongsToTable(column, table))
            RemoveCriterionRow(row);
    }
    sgSelektion->setCurrentCell(0, 0);
    ShowCriterion(0);
    UpdateCriterionControls();
    UpdateSelButtons();
}

// The order matters: the controls still hold the edits of previousRow until ShowCriterion replaces
// them.
void TfrmDatenbanksetup::sgSelektionSelectCell(int row, int previousRow)
{
    if (m_bUpdatingCriteria)
        return;
    SaveCriterionEdits(previousRow);
    ShowCriterion(row);
    UpdateCriterionControls();
}

// Copies the controls into the row's entry, so it is correct only while they still show that same
// row. Each method that moves to another criterion calls it first.
void TfrmDatenbanksetup::SaveCriterionEdits(int row)
{
    TSelKrit* selKrit = SelKrit(row);
    if (!selKrit)
        return;
    // The first criterion's operator plays no part; it is stored as AND.
    selKrit->m_sOperator = row == 0 ? QStringLiteral("AND") : cbOperator->currentText();
    selKrit->m_sComparison = cbSelKriterium->currentText();
    selKrit->m_iKind = cbSelVergleich->currentIndex();
    selKrit->m_sQueryName = edtSelFeldAbfragename->text();
    selKrit->m_sConstantValue = edtSelFeldWert->text();
}

// The blocked signals also keep cbSelVergleichChange from running, so enabling the edits for the
// shown kind is left to UpdateCriterionControls, to be called afterwards.
void TfrmDatenbanksetup::ShowCriterion(int row)
{
    // Showing a row is no choice of the user's.
    const QSignalBlocker blockOperator(cbOperator);
    const QSignalBlocker blockComparison(cbSelKriterium);
    const QSignalBlocker blockKind(cbSelVergleich);
    const TSelKrit* selKrit = SelKrit(row);
    if (!selKrit) {
        for (QComboBox* box : {cbOperator, cbSelKriterium, cbSelVergleich})
            box->setCurrentIndex(-1);
        for (QLineEdit* edit : {edtSelFeld, edtSelFeldWert, edtSelFeldAbfragename})
            edit->clear();
        return;
    }
    // Row 0 shows no operator, even if its entry has one. When a criterion stored with OR moves up
    // to row 0, the OR is hidden here and the next save makes it AND.
    cbOperator->setCurrentIndex(row > 0 ? cbOperator->findText(selKrit->m_sOperator) : -1);
    cbSelKriterium->setCurrentIndex(cbSelKriterium->findText(selKrit->m_sComparison));
    cbSelVergleich->setCurrentIndex(selKrit->m_iKind == 0 || selKrit->m_iKind == 1 ? selKrit->m_iKind : -1);
    edtSelFeldAbfragename->setText(selKrit->m_sQueryName);
    edtSelFeldWert->setText(selKrit->m_sConstantValue);
    edtSelFeld->setText(CellText(sgSelektion, row, 0));
}

void TfrmDatenbanksetup::cbSelVergleichChange() { UpdateCriterionControls(); }

// Works from the controls, not from the entry, so ShowCriterion has to come first. A change of
// kind discards the text of the edit that falls out of use; the next save stores it as empty, and
// changing back does not restore it.
void TfrmDatenbanksetup::UpdateCriterionControls()
{
    const bool editing = m_bConnected && HasCriteria();
    const int kind = cbSelVergleich->currentIndex();
    edtSelFeld->setEnabled(editing);
    cbSelKriterium->setEnabled(editing);
    cbSelVergleich->setEnabled(editing);
    cbOperator->setEnabled(editing && GridRow(sgSelektion) != 0);
    SetEditInUse(edtSelFeldWert, editing && kind == 0);
    SetEditInUse(edtSelFeldAbfragename, editing && kind != 0);
    // Only the edit the kind uses holds a text.
    if (kind == 0)
        edtSelFeldAbfragename->clear();
    else
        edtSelFeldWert->clear();
}

// The current row's edits exist only in the controls until the row changes, so they are saved
// before the list is rebuilt. The working copy's criteria are replaced as a whole, in grid order;
// the empty row that stands for "none" is skipped.
void TfrmDatenbanksetup::CommitCriteria()
{
    SaveCriterionEdits(GridRow(sgSelektion));
    m_WorkingCopy.ClearSelKrit();
    for (int row = 0; row < sgSelektion->rowCount(); ++row) {
        const QString column = CellText(sgSelektion, row, 0);
        const TSelKrit* selKrit = SelKrit(row);
        if (column.isEmpty() || !selKrit)
            continue;
        TZwDatabaseSelKrit krit;
        krit.SetColumn(column);
        krit.SetComparison(selKrit->m_sComparison);
        krit.SetOperator(selKrit->m_sOperator);
        krit.SetKind(selKrit->m_iKind);
        krit.SetValue(selKrit->m_iKind == 0 ? selKrit->m_sConstantValue : selKrit->m_sQueryName);
        m_WorkingCopy.AddSelKrit(krit);
    }
}
