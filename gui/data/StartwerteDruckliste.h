#pragma once
// The start values and print list dialog: a label's input objects as rows, the values
// as columns. Start values (the table's dialog mode false) have one value column; a
// print list has one column per series, a spare empty one on the right, and buttons to
// print the selected series or all of them, show the list as a report and clear it.
// The dialog changes the table only on OK; the print and report buttons build tables
// of their own.

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class TEtikette;
class TGraphAtom;
class TLabelContext;
class TStartwert;
class TStartwerteGrid;

// What the dialog knows of a shown row: its kind (0 object, 1 labels, 2 copies, 3 blank
// labels) and the label object it feeds (not owned; null for a count row).
struct TRowInfo {
    int kind = 0;
    TGraphAtom* owner = nullptr;
};

class TfrmStartwerteDruckliste : public QDialog {
    Q_OBJECT
public:
    // table and document are required (EInternalError otherwise).
    TfrmStartwerteDruckliste(QWidget* owner, TStartwert* table, TEtikette* document);
    ~TfrmStartwerteDruckliste() override;

    // The grid's hooks (see TStartwerteGrid).
    void sgDataGetEditText(int column, int row);
    void sgDataSetEditText(int column, int row, const QString& text);
    bool sgDataSelectCell(int column, int row);
    void sgDataExit();
    bool sgDataKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The drawing's red rule: the row's text or barcode refuses the cell's text.
    bool sgDataTextRefused(int column, int row) const;

    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cmdAuswahlDruckenClick();
    void cmdAllesDruckenClick();
    void cmdDrucklisteClick();
    void cmdLeerenClick();
    void cmdNormalEinfuegenClick();
    void cmdGedrehtEinfuegenClick();

private:
    void BuildForm();
    void FillGrid();
    // The count check of the last edited cell (and its leading fill); tell shows why a
    // count is refused, naming its series and row.
    bool CheckEditedCell(bool tell);
    // Why the cell cannot be printed, or empty: a count that is not a whole number, a
    // value its object refuses (input rules, a counter value outside its set). The
    // trimmed text is checked where the trimmed text prints.
    QString CellRefusal(int column, int row, bool trimmed) const;
    // The reason with the cell's series (print list) and row name.
    QString RefusalMessage(int column, int row, const QString& reason) const;
    // The first refused cell of the columns: made current, named with its reason; false.
    bool CheckColumns(int first, int last, bool trimmed);
    void UpdatePrintButtons(int column);
    void BuildStartwert(TStartwert& target, int column) const;
    void PasteFromClipboard(bool rotated);

    // Appends count empty series columns with their headers.
    void AddSeriesColumns(int count);
    // The highest column with a data cell that is not blank; 0 when all are blank.
    int LastUsedColumn() const;
    bool ColumnHasText(int column) const;
    // The grid row of labels, copies or blank labels; true for row.
    bool IsCountGridRow(int row) const;
    // Column 0 as wide as its longest row name needs, up to a third of the dialog, which
    // grows for it as far as the screen allows.
    void FitRowNames();
    // The series width: a third of what the grid leaves beside the names and the
    // scroll bar (all of it for the start-values column).
    int DataColumnWidth() const;
    void FillLeadingOfRow(int column, int row);
    QString MainCaption() const;

    TStartwert* m_pStartwert;
    TEtikette* m_pEtikette;
    QString m_sEditText;
    int m_iEditRow = 0;
    int m_iEditCol = 0;
    bool m_bHideCopies = false;
    bool m_bPrintListMode = false;
    // Grid rows of the first rows of kind 1, 2 and 3; -1 when none or not shown.
    int m_iRowLabels = -1;
    int m_iRowCopies = -1;
    int m_iRowBlankLabels = -1;
    std::vector<std::unique_ptr<TRowInfo>> m_aRowInfos;

    TStartwerteGrid* sgData = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdAuswahlDrucken = nullptr;
    QPushButton* cmdAllesDrucken = nullptr;
    QPushButton* cmdDruckliste = nullptr;
    QPushButton* cmdLeeren = nullptr;
    QPushButton* cmdNormalEinfuegen = nullptr;
    QPushButton* cmdGedrehtEinfuegen = nullptr;
};

// The dialog's entry (model/ObjectDialogs.h): the modal result, 1 OK or 2 Cancel;
// nothing opens while the program is quiet. The context must be a label document.
int RunStartwerteDrucklisteDialog(TLabelContext* document, TStartwert* table);
