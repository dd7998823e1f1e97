/*
 * Edits a label's database definition in a working copy and previews the records it selects.
 * Connecting reads the catalog, whose tables and columns feed the drop-downs of the table, join
 * and selection pages. The grids hold the user's edits until CommitGrids moves them into the
 * working copy, which happens before each preview and on OK. Changes to the table grid pass
 * through TableListChanged, so that the lists depending on it follow. m_bConnected decides which
 * controls are usable, and an open result is closed before its connection ends.
 */
#include "gui/data/Datenbanksetup.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "data/DatabaseDialogs.h"
#include "data/SqlCatalog.h"
#include "data/SqlSelect.h"
#include "gui/data/GridCells.h"
#include "gui/data/GridDelegate.h"
#include "gui/data/QueryResultModel.h"
#include "gui/data/SelKrit.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/LabelContext.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "platform/odbc/OdbcAdministrator.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcEnvironment.h"
#include "platform/odbc/OdbcError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kTraceSource = QStringLiteral("Database");

// The key is the fixed prefix plus the component in capitals: "CMDCONNECT" gives
// IDT_FRMDATENBANKSETUP_CMDCONNECT. The helpers below derive it from the object name, so renaming
// a control also changes the text key it needs.
QString Caption(const char* component)
{
    return GetTranslatedText(QStringLiteral("IDT_FRMDATENBANKSETUP_") + QLatin1String(component));
}

QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(Caption(QByteArray(name).toUpper().constData()), parent);
    button->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default unless told otherwise and could then react to
    // Enter; these act only when pressed themselves.
    button->setAutoDefault(false);
    return button;
}

// A list without free text.
QComboBox* MakeList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    // The width follows the 16 characters set below and not the longest entry, so a long table or
    // column name does not widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A label "name" captioned by its key, pointing at its control.
QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy)
{
    auto* label = new QLabel(Caption(QByteArray(name).toUpper().constData()), parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// The control at (row, column + 1) of the grid, its label "name" at (row, column).
void AddLabelled(QGridLayout* grid, const char* name, QWidget* control, int row, int column)
{
    // The label's parent is taken from the grid, so the grid must already be installed on its
    // group box when this is called.
    grid->addWidget(MakeLabel(grid->parentWidget(), name, control), row, column);
    grid->addWidget(control, row, column + 1);
}

QGroupBox* MakeGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(Caption(QByteArray(name).toUpper().constData()), parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

QWidget* MakePage(QWidget* parent, const char* name)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}

// A page filled by one group box "groupName".
QWidget* MakeSingleGroupPage(QWidget* parent, const char* pageName, const char* groupName, QGroupBox*& group)
{
    // The group comes back through the reference without a layout of its own; the caller installs
    // one and fills it.
    QWidget* page = MakePage(parent, pageName);
    group = MakeGroup(page, groupName);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    return page;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Opening and closing

TfrmDatenbanksetup::TfrmDatenbanksetup(TLabelContext* document, TZwDatabase* definition, QWidget* parent)
    : QDialog(parent), m_pEtikette(document), m_pDefinition(definition),
      m_pConnection(std::make_unique<TOdbcConnection>())
{
    // Must come first, as the next line dereferences the definition.
    TV_ASSERT(m_pEtikette && m_pDefinition, "m_pEtikette");
    m_WorkingCopy = *m_pDefinition;
    setObjectName(QStringLiteral("frmDatenbanksetup"));
    setWindowTitle(Caption("CAPTION"));

    // The tabs are added in the order of TPage, because pgDatenbankChange and the help topic both
    // work with the page index.
    pgDatenbank = NewPageControl(this, "pgDatenbank");
    pgDatenbank->addTab(BuildTablesPage(), Caption("TSDATENBANK"));
    pgDatenbank->addTab(BuildJoinPage(), Caption("TSJOIN"));
    pgDatenbank->addTab(BuildSelectionPage(), Caption("TSSELEKTION"));
    pgDatenbank->addTab(BuildQueryPage(), Caption("TSABFRAGE"));

    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgDatenbank);
    layout->addWidget(buttons);

    // Needs all pages built, since it enables or disables controls on several of them. No
    // connection exists yet, so the dialog starts with Connect shown and the lists disabled.
    ApplyConnectionState();

    edtBenutzername->setText(m_pDefinition->GetUserName());
    edtPasswort->setText(m_pDefinition->GetPassword());
    const int tables = m_WorkingCopy.GetTableCount();
    // An empty definition still gets one row, which is cleared below; three tables give three
    // rows. Row 0 therefore exists for the setCurrentCell call that follows.
    sgTabellen->setRowCount(std::max(1, tables));
    ClearGridRow(sgTabellen, 0);
    for (int i = 0; i < tables; ++i) {
        QString name;
        m_WorkingCopy.GetTable(i, name);
        SetCellText(sgTabellen, i, 0, name);
    }
    sgTabellen->setCurrentCell(0, 0);
    FillJoinGrid();
    FillCriteriaGrid();
    // ApplyConnectionState ran this while the criteria grid was still empty, so it is repeated now
    // that the stored criteria are in.
    UpdateCriterionControls();
    // The data sources are listed and the stored one selected while the form is built,
    // so that OK stores the same name whether or not the window was ever shown.
    FormShow();

    // The signals are connected last, so filling the controls above runs none of the slots. A slot
    // such as cbDSNChange would otherwise take the stored tables for those of a former data
    // source.
    connect(cmdOk, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdHelpClick);
    connect(cmdEinrichten, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdEinrichtenClick);
    connect(cmdConnect, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdConnectClick);
    connect(cmdDisconnect, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdDisconnectClick);
    connect(cbDSN, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbDSNChange);
    connect(cbTables, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbTablesChange);
    connect(cmdAddTable, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdAddTableClick);
    connect(cmdRemTable, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdRemTableClick);
    connect(pgDatenbank, &QTabWidget::currentChanged, this, &TfrmDatenbanksetup::pgDatenbankChange);
    connect(cbJoinTabelle1, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbJoinTabelle1Change);
    connect(cbJoinTabelle2, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbJoinTabelle2Change);
    connect(cbJoinFeld1, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbJoinFeld1Change);
    connect(cbJoinFeld2, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbJoinFeld2Change);
    connect(cmdAddJoin, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdAddJoinClick);
    connect(cmdRemJoin, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdRemJoinClick);
    connect(cbSelFeld, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbSelFeldChange);
    connect(cbSelVergleich, &QComboBox::currentIndexChanged, this, &TfrmDatenbanksetup::cbSelVergleichChange);
    connect(cmdAddSel, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdAddSelClick);
    connect(cmdRemSel, &QPushButton::clicked, this, &TfrmDatenbanksetup::cmdRemSelClick);
    connect(sgSelektion, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { sgSelektionSelectCell(row, previousRow); });
}

// The result model is a child of the dialog and is deleted only after the members, m_pConnection
// among them. Closing the query here keeps it from outliving its connection. After done() has run,
// both calls are simply repeated.
TfrmDatenbanksetup::~TfrmDatenbanksetup()
{
    // The statement goes before the connection it runs on.
    CloseQuery();
    m_pConnection->Disconnect();
}

QTableWidget* TfrmDatenbanksetup::MakeGrid(QWidget* parent, const char* name, int columns)
{
    // Starts with a single row, cleared below, to keep the rule that an empty grid holds one empty
    // row.
    auto* grid = new QTableWidget(1, columns, parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Cells are not edited in place; their texts change only through the dialog's code.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setItemDelegate(new TGridDelegate(grid));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The row height follows the font: a font 16 pixels high gives rows of 22. The result view
    // uses the same rule.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
    ClearGridRow(grid, 0);
    return grid;
}

QWidget* TfrmDatenbanksetup::BuildTablesPage()
{
    QWidget* page = MakePage(this, "tsDatenbank");

    auto* gbDatenbank = MakeGroup(page, "gbDatenbank");
    cbDSN = MakeList(gbDatenbank, "cbDSN");
    cmdEinrichten = MakeButton(gbDatenbank, "cmdEinrichten");
    edtBenutzername = MakeEdit(gbDatenbank, "edtBenutzername");
    edtPasswort = MakeEdit(gbDatenbank, "edtPasswort");
    edtPasswort->setEchoMode(QLineEdit::Password);
    cmdConnect = MakeButton(gbDatenbank, "cmdConnect");
    cmdDisconnect = MakeButton(gbDatenbank, "cmdDisconnect");
    auto* db = new QGridLayout(gbDatenbank);
    AddLabelled(db, "lblDSN", cbDSN, 0, 0);
    db->addWidget(cmdEinrichten, 0, 2);
    AddLabelled(db, "lblBenutzername", edtBenutzername, 1, 0);
    AddLabelled(db, "lblPasswort", edtPasswort, 2, 0);
    // Disconnect lies over Connect; only one of them is shown.
    db->addWidget(cmdConnect, 2, 2);
    // Shares the cell of cmdConnect; ApplyConnectionState shows one and hides the other.
    db->addWidget(cmdDisconnect, 2, 2);
    db->setColumnStretch(1, 1);

    auto* gbTabellen = MakeGroup(page, "gbTabellen");
    cbTables = MakeList(gbTabellen, "cbTables");
    sgTabellen = MakeGrid(gbTabellen, "sgTabellen", 1);
    cmdAddTable = MakeButton(gbTabellen, "cmdAddTable");
    cmdRemTable = MakeButton(gbTabellen, "cmdRemTable");
    auto* tables = new QGridLayout(gbTabellen);
    AddLabelled(tables, "lblTables", cbTables, 0, 0);
    tables->addWidget(cmdAddTable, 0, 2);
    tables->addWidget(MakeLabel(gbTabellen, "lblTabellen", sgTabellen), 1, 0, Qt::AlignTop);
    // Spans rows 1 and 2. Only row 2 stretches, so the grid grows with the window while the remove
    // button stays at the top beside it.
    tables->addWidget(sgTabellen, 1, 1, 2, 1);
    tables->addWidget(cmdRemTable, 1, 2, Qt::AlignTop);
    tables->setColumnStretch(1, 1);
    tables->setRowStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gbDatenbank);
    layout->addWidget(gbTabellen, 1);
    return page;
}

QWidget* TfrmDatenbanksetup::BuildJoinPage()
{
    QGroupBox* gbJoin = nullptr;
    QWidget* page = MakeSingleGroupPage(this, "tsJoin", "gbJoin", gbJoin);
    cbJoinTabelle1 = MakeList(gbJoin, "cbJoinTabelle1");
    cbJoinTabelle2 = MakeList(gbJoin, "cbJoinTabelle2");
    cbJoinFeld1 = MakeList(gbJoin, "cbJoinFeld1");
    cbJoinFeld2 = MakeList(gbJoin, "cbJoinFeld2");
    cmdAddJoin = MakeButton(gbJoin, "cmdAddJoin");
    cmdRemJoin = MakeButton(gbJoin, "cmdRemJoin");
    sgJoin = MakeGrid(gbJoin, "sgJoin", 2);
    auto* grid = new QGridLayout(gbJoin);
    // Four columns, a label and its control twice. The button row and the join grid below
    // therefore span all four.
    AddLabelled(grid, "lblJoinTabelle1", cbJoinTabelle1, 0, 0);
    AddLabelled(grid, "lblJoinTabelle2", cbJoinTabelle2, 0, 2);
    AddLabelled(grid, "lblJoinFeld1", cbJoinFeld1, 1, 0);
    AddLabelled(grid, "lblJoinFeld2", cbJoinFeld2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAddJoin);
    buttons->addWidget(cmdRemJoin);
    grid->addLayout(buttons, 2, 0, 1, 4);
    grid->addWidget(sgJoin, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TfrmDatenbanksetup::BuildSelectionPage()
{
    QGroupBox* gbSelektion = nullptr;
    QWidget* page = MakeSingleGroupPage(this, "tsSelektion", "gbSelektion", gbSelektion);
    cbSelFeld = MakeList(gbSelektion, "cbSelFeld");
    cmdAddSel = MakeButton(gbSelektion, "cmdAddSel");
    cmdRemSel = MakeButton(gbSelektion, "cmdRemSel");
    sgSelektion = MakeGrid(gbSelektion, "sgSelektion", 1);
    cbOperator = MakeList(gbSelektion, "cbOperator");
    // The stored texts are these whatever the language.
    cbOperator->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    edtSelFeld = MakeEdit(gbSelektion, "edtSelFeld");
    edtSelFeld->setReadOnly(true);
    cbSelKriterium = MakeList(gbSelektion, "cbSelKriterium");
    cbSelKriterium->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
                              QStringLiteral(">"), QStringLiteral(">=")});
    cbSelVergleich = MakeList(gbSelektion, "cbSelVergleich");
    // These two entries are translated, so unlike the operators above their texts differ by
    // language and only their positions are fixed.
    cbSelVergleich->addItems({Caption("CBSELVERGLEICH0"), Caption("CBSELVERGLEICH1")});
    edtSelFeldWert = MakeEdit(gbSelektion, "edtSelFeldWert");
    edtSelFeldAbfragename = MakeEdit(gbSelektion, "edtSelFeldAbfragename");
    // Adding entries to an empty drop-down selects the first one. The selection is taken back
    // here, so no operator or comparison appears chosen before a criterion is shown.
    for (QComboBox* box : {cbOperator, cbSelKriterium, cbSelVergleich})
        box->setCurrentIndex(-1);

    auto* grid = new QGridLayout(gbSelektion);
    AddLabelled(grid, "lblSelFeld", cbSelFeld, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddSel);
    buttons->addWidget(cmdRemSel);
    grid->addLayout(buttons, 0, 2, 1, 2);
    grid->addWidget(MakeLabel(gbSelektion, "lblSelektion", sgSelektion), 1, 0, Qt::AlignTop);
    // Spans rows 1 to 6, one for each of the six fields placed beside it below. A further field
    // needs a larger span here.
    grid->addWidget(sgSelektion, 1, 1, 6, 1);
    const std::pair<const char*, QWidget*> fields[] = {{"lblOperator", cbOperator},
                                                       {"lblSelFeldEdit", edtSelFeld},
                                                       {"lblSelKriterium", cbSelKriterium},
                                                       {"lblSelVergleich", cbSelVergleich},
                                                       {"lblSelFeldWert", edtSelFeldWert},
                                                       {"lblSelFeldAbfragename", edtSelFeldAbfragename}};
    int row = 1;
    for (const auto& [label, control] : fields)
        AddLabelled(grid, label, control, row++, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // After the six fields row is 7, the first free row; it takes the spare height so that the
    // fields stay together at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmDatenbanksetup::BuildQueryPage()
{
    QWidget* page = MakePage(this, "tsAbfrage");
    // The model belongs to the dialog and stays empty until ShowQuery opens a statement in it; the
    // view only displays it.
    m_pResultModel = new TQueryResultModel(this);
    sgResult = new QTableView(page);
    sgResult->setObjectName(QStringLiteral("sgResult"));
    sgResult->setModel(m_pResultModel);
    sgResult->setItemDelegate(new TGridDelegate(sgResult));
    sgResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResult->setWordWrap(false);
    sgResult->verticalHeader()->hide();
    sgResult->verticalHeader()->setDefaultSectionSize(sgResult->fontMetrics().height() + 6);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sgResult);
    return page;
}

void TfrmDatenbanksetup::FormShow()
{
    // Takes the name from the stored definition and not from the working copy, so a later call
    // would select the stored source again. The tables stay, because FillDataSources suppresses
    // cbDSNChange.
    FillDataSources(m_pDefinition->GetDsn());
}

void TfrmDatenbanksetup::done(int result)
{
    // Qt sends accept, reject, Escape and the window's close button through done(), so the query
    // and the connection end here however the dialog is left.
    CloseQuery();
    m_pConnection->Disconnect();
    m_bConnected = false;
    QDialog::done(result);
}

void TfrmDatenbanksetup::cmdOkClick()
{
    // The undo step has to be taken before the definition is overwritten below, or it would hold
    // the new state instead of the old one.
    m_pEtikette->PushUndo();
    // With no data source selected an empty name is stored.
    m_WorkingCopy.SetDsn(cbDSN->currentIndex() >= 0 ? cbDSN->currentText() : QString());
    m_WorkingCopy.SetUserName(edtBenutzername->text());
    m_WorkingCopy.SetPassword(edtPasswort->text());
    // Brings the joins, criteria and tables into the working copy before it is copied back. This
    // works without a connection too, since the constructor filled the grids from the definition.
    CommitGrids();
    *m_pDefinition = m_WorkingCopy;
    done(mrOk);
}

void TfrmDatenbanksetup::cmdAbbrechenClick() { done(mrCancel); }

// Page 0 opens topic 131213 and page 2 opens 131215, so the topics must keep the order of the
// tabs.
void TfrmDatenbanksetup::cmdHelpClick() { ShowDialogHelp(kHelpContext + pgDatenbank->currentIndex()); }

void TfrmDatenbanksetup::Message(const QString& text, int icon)
{
    ShowMessageBox(text, windowTitle(), TMsgIcon(icon), mbOK);
}

// ---------------------------------------------------------------------------------
// Data source and connection

void TfrmDatenbanksetup::FillDataSources(const QString& name)
{
    // The former value is restored at the end instead of false, so a caller that had already set
    // the flag keeps it set.
    const bool showing = m_bShowing;
    m_bShowing = true;
    cbDSN->clear();
    try {
        for (const TOdbcDataSource& source : TOdbcEnvironment::GetDataSources())
            cbDSN->addItem(source.name);
    } catch (const EOdbcError& e) {
        // A failed listing is only traced. The list is then empty, and a given name is still added
        // below.
        WriteTrace(1, QStringLiteral("E"), kTraceSource, e.GetMessage());
    }
    // Without a name the first source is selected, or none if the list is empty.
    int index = cbDSN->count() > 0 ? 0 : -1;
    if (!name.isEmpty()) {
        // The comparison respects case, so a stored "sales" does not match a listed "Sales" and is
        // added as written. With "A" and "B" listed and "C" given, the search returns -1, "C" is
        // appended and index 2 is selected.
        index = cbDSN->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            // Not set up on this machine: kept, so that looking at the dialog loses
            // nothing; connecting to it reports the driver manager's error.
            cbDSN->addItem(name);
            index = cbDSN->count() - 1;
        }
    }
    cbDSN->setCurrentIndex(index);
    m_bShowing = showing;
}

void TfrmDatenbanksetup::ApplyConnectionState()
{
    cmdDisconnect->setEnabled(m_bConnected);
    cmdDisconnect->setVisible(m_bConnected);
    cmdConnect->setEnabled(!m_bConnected);
    cmdConnect->setVisible(!m_bConnected);
    // Table names come from the catalog and mean nothing without a connection. The signal is
    // blocked because UpdateTableButtons runs below anyway.
    if (!m_bConnected) {
        const QSignalBlocker blocker(cbTables);
        cbTables->clear();
    }
    // The controls are only disabled; the grids keep their contents, so the stored tables, joins
    // and criteria remain visible without a connection.
    for (QWidget* control : std::initializer_list<QWidget*>{cbTables, sgTabellen, cbJoinTabelle1, cbJoinTabelle2,
                                                            cbJoinFeld1, cbJoinFeld2, sgJoin, cbSelFeld, sgSelektion})
        control->setEnabled(m_bConnected);
    // These come after the enabling above, because the state of the buttons depends on the
    // connection and on what the lists and grids hold now.
    UpdateTableButtons();
    UpdateJoinButtons();
    UpdateSelButtons();
    UpdateCriterionControls();
}

void TfrmDatenbanksetup::cmdConnectClick()
{
    const QString dsn = cbDSN->currentIndex() >= 0 ? cbDSN->currentText() : QString();
    const QString user = edtBenutzername->text();
    // The trace names the data source and the user; the password is left out.
    WriteTrace(5, QStringLiteral("I"), kTraceSource, QStringLiteral("Connect DSN=%1 UID=%2").arg(dsn, user));
    // Optional, so that the busy cursor can be ended early, before a message box waits for the
    // user.
    std::optional<TBusyCursor> busy;
    busy.emplace();
    try {
        m_pConnection->Connect(dsn, user, edtPasswort->text(), kLoginTimeoutSeconds);
    } catch (const EOdbcError& e) {
        busy.reset();
        Message(FormatTranslatedText(QStringLiteral("IDT_ERRODBCCONNECT"), {e.GetMessage()}), int(TMsgIcon::Error));
        return;
    }
    // Set before the catalog is read, as ApplyConnectionState below works from it. The catch block
    // takes it back if the catalog fails.
    m_bConnected = true;
    try {
        m_pCatalog = std::make_unique<TOdbcSqlCatalog>(*m_pConnection);
        m_aCatalogTables = m_pCatalog->GetTables();
        {
            // Without the blocker each change to the list would run cbTablesChange while it is
            // still being filled.
            const QSignalBlocker blocker(cbTables);
            cbTables->clear();
            for (const TOdbcTableName& table : m_aCatalogTables)
                cbTables->addItem(table.Qualified());
            cbTables->setCurrentIndex(cbTables->count() > 0 ? 0 : -1);
        }
        // The table grid may already hold stored tables. Only now can their columns be read, so
        // the join lists and field entries are built here for the first time.
        RebuildJoinDropdowns();
        RebuildFieldEntries();
        ApplyConnectionState();
        // Follows ApplyConnectionState, because a disabled button does not accept the focus and
        // cmdDisconnect was disabled until then.
        cmdDisconnect->setFocus();
        // The source and the login stay locked while connected. cbDSNChange, which deletes the
        // tables, can therefore not be set off by the user during a connection.
        cbDSN->setEnabled(false);
        edtBenutzername->setEnabled(false);
        edtPasswort->setEnabled(false);
    } catch (const EOdbcError& e) {
        busy.reset();
        // A connection whose catalog cannot be read counts as failed: everything set since Connect
        // is undone before the message appears. The login fields were not locked yet, so they need
        // no unlocking.
        m_bConnected = false;
        m_pCatalog.reset();
        m_aCatalogTables.clear();
        m_pConnection->Disconnect();
        ApplyConnectionState();
        cmdConnect->setFocus();
        Message(FormatTranslatedText(QStringLiteral("IDT_ERRODBCCONNECT"), {e.GetMessage()}), int(TMsgIcon::Error));
    }
}

void TfrmDatenbanksetup::cmdDisconnectClick()
{
    {
        // The inner block ends the busy cursor before the controls are updated.
        TBusyCursor busy;
        // The layer's disconnect always ends the connection (it cannot fail).
        CloseQuery();
        m_pConnection->Disconnect();
    }
    // Must be false before ApplyConnectionState, which then empties the table list and brings
    // Connect back. The grids are not touched, so the user can connect again and go on editing.
    m_bConnected = false;
    m_pCatalog.reset();
    m_aCatalogTables.clear();
    ApplyConnectionState();
    cmdConnect->setFocus();
    cbDSN->setEnabled(true);
    edtBenutzername->setEnabled(true);
    edtPasswort->setEnabled(true);
}

void TfrmDatenbanksetup::cmdEinrichtenClick()
{
    if (!OpenOdbcAdministrator())
        Message(GetTranslatedText("IDT_ERRODBCOPENMANAGER"), int(TMsgIcon::Warning));
    // Lists the sources again, as the administrator may have changed them. The current name stays
    // selected even if it is no longer listed, and the tables are kept because cbDSNChange is
    // suppressed.
    FillDataSources(cbDSN->currentIndex() >= 0 ? cbDSN->currentText() : QString());
}

void TfrmDatenbanksetup::cbDSNChange()
{
    if (m_bShowing)
        return;
    // Another data source: the tables of this one, with their joins, criteria and
    // field entries, go.
    while (!CellText(sgTabellen, 0, 0).isEmpty()) {
        // cmdRemTableClick takes its row from the grid, so the first row is made current each
        // time. Each pass removes a row or clears the last one, so the loop ends when the first
        // cell is empty.
        sgTabellen->setCurrentCell(0, 0);
        cmdRemTableClick();
    }
}

// ---------------------------------------------------------------------------------
// Tables

QStringList TfrmDatenbanksetup::TableRows() const
{
    // The empty row of an empty grid is skipped, so such a grid gives an empty list and not a
    // table without a name.
    QStringList rows;
    for (int row = 0; row < sgTabellen->rowCount(); ++row)
        if (const QString name = CellText(sgTabellen, row, 0); !name.isEmpty())
            rows << name;
    return rows;
}

void TfrmDatenbanksetup::UpdateTableButtons()
{
    const QString table = cbTables->currentText();
    bool listed = false;
    // An empty grid with nothing chosen in the drop-down compares empty with empty and counts as
    // listed. Add therefore stays disabled when there is no table to add.
    for (int row = 0; row < sgTabellen->rowCount() && !listed; ++row)
        listed = CellText(sgTabellen, row, 0) == table;
    cmdAddTable->setEnabled(m_bConnected && !listed);
    cmdRemTable->setEnabled(m_bConnected && !CellText(sgTabellen, 0, 0).isEmpty());
}

void TfrmDatenbanksetup::cbTablesChange() { UpdateTableButtons(); }

void TfrmDatenbanksetup::TableListChanged()
{
    // Comes before the catalog is read, so the buttons are right even if reading the columns
    // fails.
    UpdateTableButtons();
    try {
        RebuildJoinDropdowns();
        RebuildFieldEntries();
    } catch (const EOdbcError& e) {
        ShowOdbcErrorDialog(e);
    }
}

void TfrmDatenbanksetup::cmdAddTableClick()
{
    const QString table = cbTables->currentText();
    // The first table fills the existing empty row; inserting one would leave an empty row in the
    // list.
    if (CellText(sgTabellen, 0, 0).isEmpty()) {
        SetCellText(sgTabellen, 0, 0, table);
    } else {
        int row = 0;
        // Stops at the first name greater than the new one: with "a" and "c" listed, "b" goes to
        // row 1. The order is ordinal, so "B" comes before "a".
        while (row < sgTabellen->rowCount() && QString::compare(CellText(sgTabellen, row, 0), table) <= 0)
            ++row;
        sgTabellen->insertRow(row);
        SetCellText(sgTabellen, row, 0, table);
    }
    TableListChanged();
}

void TfrmDatenbanksetup::cmdRemTableClick()
{
    const int row = GridRow(sgTabellen);
    // The name is read before the row goes, because the joins and criteria of the table are found
    // by it afterwards.
    const QString table = CellText(sgTabellen, row, 0);
    // The last row is cleared and not removed, which keeps row 0 available to the code that tests
    // the first cell.
    if (sgTabellen->rowCount() == 1)
        ClearGridRow(sgTabellen, 0);
    else
        sgTabellen->removeRow(row);
    TableListChanged();
    RemoveTableJoins(table);
    RemoveTableCriteria(table);
}

bool TfrmDatenbanksetup::FindCatalogTable(const QString& table, TOdbcTableName& entry) const
{
    // The drop-down lists the catalog's names as written; a stored name from elsewhere
    // is split into owner and name.
    for (const TOdbcTableName& candidate : m_aCatalogTables) {
        // All entries are tried for the exact name first, so an exact match wins over one found by
        // splitting.
        if (candidate.Qualified() == table) {
            entry = candidate;
            return true;
        }
    }
    const TOdbcTableName split = TOdbcCatalog::SplitQualifiedName(table);
    for (const TOdbcTableName& candidate : m_aCatalogTables) {
        if (candidate.owner == split.owner && candidate.name == split.name) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

std::vector<TOdbcColumn> TfrmDatenbanksetup::CatalogColumns(const QString& table) const
{
    TOdbcTableName entry;
    // Without a catalog or an entry the table simply contributes no columns; it stays in the grid.
    // Reading the columns can throw EOdbcError, which is left to the callers.
    if (!m_pCatalog || !FindCatalogTable(table, entry))
        return {};
    return m_pCatalog->GetColumns(entry);
}

void TfrmDatenbanksetup::RebuildFieldEntries()
{
    {
        const QSignalBlocker blocker(cbSelFeld);
        cbSelFeld->clear();
        // The field entries are rebuilt together with the drop-down from the same columns, so both
        // hold the same fields in the same order.
        m_WorkingCopy.ClearFields();
        for (const QString& table : TableRows()) {
            for (const TOdbcColumn& column : CatalogColumns(table)) {
                // The form "table.column" is the one BelongsToTable takes apart again.
                cbSelFeld->addItem(table + QLatin1Char('.') + column.name);
                m_WorkingCopy.AddField(TZwDatabaseField(table, column.name, column.sqlType));
            }
        }
        cbSelFeld->setCurrentIndex(cbSelFeld->count() > 0 ? 0 : -1);
    }
    UpdateSelButtons();
}

void TfrmDatenbanksetup::CommitGrids()
{
    CommitJoins();
    CommitCriteria();
    // The stored tables are replaced as a whole, so removed ones disappear and the order is that
    // of the grid.
    m_WorkingCopy.ClearTables();
    for (const QString& table : TableRows())
        m_WorkingCopy.AddTable(table);
}

// ---------------------------------------------------------------------------------
// Query page

void TfrmDatenbanksetup::pgDatenbankChange(int page)
{
    // The preview runs anew each time its page is opened, so it reflects edits made on the other
    // pages. Switching to any other page closes the result.
    if (page == pgQuery)
        ShowQuery();
    else
        CloseQuery();
}

void TfrmDatenbanksetup::CloseQuery()
{
    // The page change, disconnecting, done() and the destructor all come here, so a call with
    // nothing open is normal. The pointer is null until BuildQueryPage has run.
    if (m_pResultModel)
        m_pResultModel->Close();
}

void TfrmDatenbanksetup::ShowQuery()
{
    // The view stays disabled when the method returns early, without a connection or without a
    // statement, and is enabled again only at the end.
    sgResult->setEnabled(false);
    m_pResultModel->Clear();
    if (!m_bConnected) {
        Message(GetTranslatedText("IDT_ERRODBCNOTCONNECTED"), int(TMsgIcon::Warning));
        return;
    }
    // The statement is built from the working copy, so the grids are committed first. The label's
    // own definition is untouched, and Cancel still discards everything.
    CommitGrids();
    TSelectStatement statement;
    std::optional<EOdbcError> error;
    bool built = false;
    try {
        built = m_WorkingCopy.BuildSelectSql(TOdbcSqlCatalog(*m_pConnection), statement);
    } catch (const EOdbcError& e) {
        // The error is kept and shown further down, after the block with the busy cursor has
        // ended.
        error = e;
    }
    if (!error && !built) {
        // A refused name or operator says why; otherwise the definition is incomplete
        // or the query dialog was cancelled.
        Message(statement.reason.isEmpty() ? GetTranslatedText("IDT_ERRODBCDEFNOTOK") : statement.reason,
                int(TMsgIcon::Warning));
        return;
    }
    if (!error) {
        WriteTrace(6, QStringLiteral("I"), kTraceSource, statement.text);
        TBusyCursor busy;
        try {
            m_pResultModel->Open(*m_pConnection, statement);
        } catch (const EOdbcError& e) {
            error = e;
        }
        FitResultColumns();
    }
    if (error)
        ShowOdbcErrorDialog(*error);
    sgResult->setEnabled(true);
}

void TfrmDatenbanksetup::FitResultColumns()
{
    // The header and the first rows decide; a long text does not push the other
    // columns out of sight (the cell shows it cut).
    const int widest = std::max(sgResult->fontMetrics().averageCharWidth() * kWidestResultColumnChars, 1);
    // With an average character 7 pixels wide the limit is 280: a column of 500 is cut to 280, one
    // of 120 keeps its width. The lower bound of 1 keeps the limit positive.
    sgResult->resizeColumnsToContents();
    for (int column = 0; column < m_pResultModel->columnCount(); ++column)
        if (sgResult->columnWidth(column) > widest)
            sgResult->setColumnWidth(column, widest);
}

TSelKrit* TfrmDatenbanksetup::SelKrit(int row) const
{
    // A row of -1, which Qt reports when no cell is current, gives null, as does a row past the
    // end. The sign is tested before the conversion to an unsigned index.
    return row >= 0 && std::size_t(row) < m_aSelKrit.size() ? m_aSelKrit[std::size_t(row)].get() : nullptr;
}

// ---------------------------------------------------------------------------------
// Entry

bool BelongsToTable(const QString& qualifiedColumn, const QString& table)
{
    // The dot is part of the prefix, so table "s" does not claim "s2.x". The rest after the prefix
    // must be free of dots: for "s.t" and "s.t.x" it is "x".
    const QString prefix = table + QLatin1Char('.');
    return qualifiedColumn.startsWith(prefix) && !qualifiedColumn.mid(prefix.size()).contains(QLatin1Char('.'));
}

int RunDatenbanksetupDialog(TLabelContext* document, TZwDatabase* definition)
{
    TV_ASSERT(document && definition, "m_pEtikette");
    // Comes after the assertion, so a null argument is reported even in a quiet run.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDatenbanksetup")))
        return mrCancel;
    // The form lives only for this call; its destructor ends any connection still open.
    TfrmDatenbanksetup form(document, definition);
    return RunModalDialog(form);
}
