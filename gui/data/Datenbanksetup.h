#pragma once
// The database set-up dialog: the label's ODBC data source with user name and
// password, its tables, the joins between them, the selection criteria, and a preview
// of the records the resulting statement returns. It edits a working copy of the
// label's definition; only OK writes it back, after one undo step of the label.
//
// The dialog has a connection of its own. Every statement it runs is the definition's
// safe SELECT (TZwDatabase::BuildSelectSql): names checked against the catalog and
// quoted, values bound; it writes no SQL itself.
//
// The grids keep the designed string-grid habit: an empty grid holds one empty row,
// and a grid "has rows" when its first cell is not empty. Names are ordered by the
// ordinal, case-sensitive comparison of their texts.

#include "data/ZwDatabase.h"
#include "platform/odbc/OdbcCatalog.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class TLabelContext;
class TOdbcConnection;
class TQueryResultModel;
class TSelKrit;
class TSqlCatalog;

class TfrmDatenbanksetup : public QDialog {
    Q_OBJECT
public:
    // Pages of pgDatenbank.
    enum TPage { pgTables = 0, pgJoin = 1, pgSelection = 2, pgQuery = 3 };
    // The help topic of page 0; the other pages follow it.
    static constexpr int kHelpContext = 131213;
    // Bounds a connect, which holds the window while it runs.
    static constexpr int kLoginTimeoutSeconds = 15;
    // The widest a result column starts, in average characters.
    static constexpr int kWidestResultColumnChars = 40;

    // Neither may be null (the internal error naming "m_pEtikette").
    TfrmDatenbanksetup(TLabelContext* document, TZwDatabase* definition, QWidget* parent = nullptr);
    ~TfrmDatenbanksetup() override;

    bool IsConnected() const { return m_bConnected; }
    // The definition as the dialog would store it now (before commit).
    const TZwDatabase& GetWorkingCopy() const { return m_WorkingCopy; }
    // The object of a criteria row; null for an empty row.
    TSelKrit* SelKrit(int row) const;
    TQueryResultModel* GetResultModel() const { return m_pResultModel; }

    QTabWidget* pgDatenbank = nullptr;
    // Page 0
    QComboBox* cbDSN = nullptr;
    QPushButton* cmdEinrichten = nullptr;
    QLineEdit* edtBenutzername = nullptr;
    QLineEdit* edtPasswort = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdDisconnect = nullptr;
    QComboBox* cbTables = nullptr;
    QTableWidget* sgTabellen = nullptr;
    QPushButton* cmdAddTable = nullptr;
    QPushButton* cmdRemTable = nullptr;
    // Page 1
    QComboBox* cbJoinTabelle1 = nullptr;
    QComboBox* cbJoinTabelle2 = nullptr;
    QComboBox* cbJoinFeld1 = nullptr;
    QComboBox* cbJoinFeld2 = nullptr;
    QPushButton* cmdAddJoin = nullptr;
    QPushButton* cmdRemJoin = nullptr;
    QTableWidget* sgJoin = nullptr;
    // Page 2
    QComboBox* cbSelFeld = nullptr;
    QPushButton* cmdAddSel = nullptr;
    QPushButton* cmdRemSel = nullptr;
    QTableWidget* sgSelektion = nullptr;
    QComboBox* cbOperator = nullptr;
    QLineEdit* edtSelFeld = nullptr;
    QComboBox* cbSelKriterium = nullptr;
    QComboBox* cbSelVergleich = nullptr;
    QLineEdit* edtSelFeldWert = nullptr;
    QLineEdit* edtSelFeldAbfragename = nullptr;
    // Page 3
    QTableView* sgResult = nullptr;
    // Below the pages
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void FormShow();
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cmdEinrichtenClick();
    void cmdConnectClick();
    void cmdDisconnectClick();
    void cbDSNChange();
    void cbTablesChange();
    void cmdAddTableClick();
    void cmdRemTableClick();
    void pgDatenbankChange(int page);
    // Join page
    void cbJoinTabelle1Change();
    void cbJoinTabelle2Change();
    void cbJoinFeld1Change();
    void cbJoinFeld2Change();
    void cmdAddJoinClick();
    void cmdRemJoinClick();
    // Selection page
    void cbSelFeldChange();
    void cbSelVergleichChange();
    void cmdAddSelClick();
    void cmdRemSelClick();
    void sgSelektionSelectCell(int row, int previousRow);

protected:
    void done(int result) override;

private:
    // Building the form
    QWidget* BuildTablesPage();
    QWidget* BuildJoinPage();
    QWidget* BuildSelectionPage();
    QWidget* BuildQueryPage();
    QTableWidget* MakeGrid(QWidget* parent, const char* name, int columns);

    // Page 0
    // Lists the machine's data sources in cbDSN and selects name; a name the machine
    // does not list stays selectable as an extra entry at the end.
    void FillDataSources(const QString& name);
    void ApplyConnectionState();
    void UpdateTableButtons();
    void RebuildFieldEntries();
    // A table was added to or removed from the grid: the buttons, the join lists and
    // the field entries follow it (a catalog error is shown).
    void TableListChanged();
    // Rows of the table grid that hold a name, in order.
    QStringList TableRows() const;
    // The catalog's entry of a table as the grid names it; false when it has none.
    bool FindCatalogTable(const QString& table, TOdbcTableName& entry) const;
    // The columns of a table as the grid names it; none when not connected or unknown.
    std::vector<TOdbcColumn> CatalogColumns(const QString& table) const;
    // Commits the three grids into the working copy.
    void CommitGrids();
    void ShowQuery();
    void CloseQuery();
    // Columns as wide as their header and the rows read, up to a limit.
    void FitResultColumns();
    void Message(const QString& text, int icon);

    // Join page (DatenbanksetupJoins.cpp)
    void FillJoinGrid();
    void RebuildJoinDropdowns();
    // Lists the columns of the table selected in tables; throws EOdbcError.
    void FillJoinFields(QComboBox* tables, QComboBox* fields);
    // The user chose another table: its columns, and the Join button re-evaluated.
    void JoinTableChanged(QComboBox* tables, QComboBox* fields);
    void UpdateJoinButtons();
    void RemoveTableJoins(const QString& table);
    void CommitJoins();

    // Selection page (DatenbanksetupCriteria.cpp)
    void FillCriteriaGrid();
    bool HasCriteria() const;
    void SetCriterionRow(int row, const QString& column, std::unique_ptr<TSelKrit> selKrit);
    void RemoveCriterionRow(int row);
    void SaveCriterionEdits(int row);
    void ShowCriterion(int row);
    void UpdateCriterionControls();
    void UpdateSelButtons();
    void RemoveTableCriteria(const QString& table);
    void CommitCriteria();

    TLabelContext* m_pEtikette = nullptr;
    TZwDatabase* m_pDefinition = nullptr;
    TZwDatabase m_WorkingCopy;
    std::unique_ptr<TOdbcConnection> m_pConnection;
    // The catalog read at connecting; null while not connected.
    std::unique_ptr<TSqlCatalog> m_pCatalog;
    std::vector<TOdbcTableName> m_aCatalogTables;
    TQueryResultModel* m_pResultModel = nullptr;
    // One object per row of sgSelektion (null for an empty row).
    std::vector<std::unique_ptr<TSelKrit>> m_aSelKrit;
    bool m_bConnected = false;
    // Set while the dialog itself changes cbDSN: a data-source change would delete
    // every table of the definition.
    bool m_bShowing = false;
    bool m_bUpdatingCriteria = false;
};

// The entry: asserts both arguments, shows nothing in a quiet run (mrCancel), else runs
// the form through RunModalDialog and returns mrOk or mrCancel.
int RunDatenbanksetupDialog(TLabelContext* document, TZwDatabase* definition);

// Whether "table.column" names a column of that table: the table's name, ".", and a
// column name without a further "." (so removing table "s" keeps "s.t.x" of table "s.t").
bool BelongsToTable(const QString& qualifiedColumn, const QString& table);
