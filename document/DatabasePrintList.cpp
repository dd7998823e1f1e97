/*
 * Turns the label's query into print list rows in one pass: connect, build the statement, map each
 * field entry to the objects that show it, then add the records one by one. The steps share
 * m_aColumns, whose index is the result column less one, and m_iRecords, which is both the count
 * so far and the entry index of the record being added. Failures are stored and shown only after
 * the connection is closed. The counter is never reset, so one object serves one Build.
 */
#include "document/DatabasePrintList.h"

#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "data/DatabaseDialogs.h"
#include "data/SqlSelect.h"
#include "data/Startwert.h"
#include "data/ZwDatabase.h"
#include "document/Etikette.h"
#include "model/GraphLabel.h"
#include "platform/MessageBox.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcStatement.h"

#include <QSet>

namespace {

const QString kTraceSource = QStringLiteral("Database");

}  // namespace

// Only a silent run takes the given counts: labels 3 and copies 2 become "3" and "2", while a run
// with a user gets "1" and "1".
TDatabasePrintList::TDatabasePrintList(TEtikette& document, TStartwert& table, bool silent, int labels, int copies)
    : m_Document(document), m_Table(table), m_bSilent(silent),
      m_sCountName(GetTranslatedText("IDT_ANZAHL")), m_sCopiesName(GetTranslatedText("IDT_KOPIEN")),
      m_sCountValue(QString::number(silent ? labels : 1)), m_sCopiesValue(QString::number(silent ? copies : 1))
{
}

TDatabasePrintList::~TDatabasePrintList() = default;

bool TDatabasePrintList::Build()
{
    const TZwDatabase& database = m_Document.GetDatabase();
    if (database.GetDsn().isEmpty()) {
        ShowProgramMessage(GetTranslatedText("IDT_NODATABASEDEF"), TMsgIcon::Warning);
        return false;
    }
    bool ok = false;
    {
        // The chain stops at the first step that fails. The block ends before anything is shown,
        // so neither the busy cursor nor the connection lasts while a dialog waits for the user.
        TOdbcConnection connection;
        TBusyCursor busy;
        TSelectStatement statement;
        ok = Connect(connection) && MakeStatement(connection, statement) && Fetch(connection, statement);
        connection.Disconnect();
    }
    if (!m_sMessage.isEmpty())
        ShowProgramMessage(m_sMessage, TMsgIcon(m_iMessageIcon));
    // A message and a query error exclude each other, because Fetch runs only after both steps
    // that set messages have succeeded. With a user, ok can be true although an error is reported.
    if (m_pQueryError)
        ReportQueryError(*m_pQueryError);
    return ok;
}

bool TDatabasePrintList::Connect(TOdbcConnection& connection)
{
    const TZwDatabase& database = m_Document.GetDatabase();
    WriteTrace(5, QStringLiteral("I"), kTraceSource,
               QStringLiteral("Connect DSN=%1 UID=%2").arg(database.GetDsn(), database.GetUserName()));
    try {
        connection.Connect(database.GetDsn(), database.GetUserName(), database.GetPassword());
        return true;
    } catch (const EOdbcError& e) {
        m_sMessage = FormatTranslatedText(QStringLiteral("IDT_ERRODBCCONNECT"), {e.GetMessage()});
        m_iMessageIcon = int(TMsgIcon::Error);
        return false;
    }
}

bool TDatabasePrintList::MakeStatement(TOdbcConnection& connection, TSelectStatement& statement)
{
    bool built = false;
    try {
        built = m_Document.GetDatabase().BuildSelectSql(TOdbcSqlCatalog(connection), statement);
    } catch (const EOdbcError& e) {
        statement.reason = e.GetMessage();
    }
    if (built) {
        WriteTrace(6, QStringLiteral("I"), kTraceSource, statement.text);
        return true;
    }
    m_sMessage = GetTranslatedText("IDT_ERRODBCDEFNOTOK");
    if (!statement.reason.isEmpty())
        m_sMessage += QLatin1Char('\n') + statement.reason;
    m_iMessageIcon = int(TMsgIcon::Warning);
    return false;
}

void TDatabasePrintList::FindObjects()
{
    const TZwDatabase& database = m_Document.GetDatabase();
    m_aColumns.assign(std::size_t(database.GetFieldCount()), TColumnObjects());
    for (int i = 0; i < database.GetFieldCount(); ++i) {
        TZwDatabaseField field;
        database.GetField(i, field);
        // Each search starts behind the object found before; a name met twice ends it
        // (two objects of one name would otherwise restart the search for ever).
        QSet<TGraphAtom*> seen;
        QString after;
        // With objects A and B on one field, the search gives A after the empty name, B after A,
        // then null.
        while (TGraphAtom* atom = m_Document.FindDatabaseObject(field.GetTable(), field.GetField(), after)) {
            if (seen.contains(atom))
                break;
            seen.insert(atom);
            m_aColumns[std::size_t(i)].rowNames << atom->GetName();
            after = atom->GetName();
        }
    }
}

bool TDatabasePrintList::Fetch(TOdbcConnection& connection, const TSelectStatement& statement)
{
    FindObjects();
    try {
        TOdbcStatement query(connection);
        ExecuteSelect(query, statement);
        while (query.Fetch())
            AddRecord(query);
    } catch (const EOdbcError& e) {
        // Copied, since e ends with the handler and the report waits until Build has disconnected.
        m_pQueryError = std::make_unique<EOdbcError>(e);
        // Without a user nobody could judge a partial list: the run fails. With one,
        // the records fetched before print, as the error dialog told.
        if (m_bSilent)
            return false;
    }
    WriteTrace(5, QStringLiteral("I"), kTraceSource, QStringLiteral("%1 Datensätze").arg(m_iRecords));
    return true;
}

void TDatabasePrintList::AddRecord(TOdbcStatement& statement)
{
    // The whole record is read before any of it goes into the table, so a record that
    // fails half-way leaves nothing behind.
    const int count = std::min(statement.GetColumnCount(), int(m_aColumns.size()));
    std::vector<QString> values;
    values.reserve(std::size_t(count));
    // Statement columns count from 1, the vector from 0: column 3 uses m_aColumns[2]. A column
    // that no object shows is not read, but its empty value keeps the positions aligned.
    for (int c = 1; c <= count; ++c)
        values.push_back(m_aColumns[std::size_t(c - 1)].rowNames.isEmpty() ? QString() : FormatColumnValue(statement, c));

    // Rows are made with the first record, so a query without records adds none and Fetch still
    // returns true.
    if (m_iRecords == 0) {
        TGraphLabel* page = m_Document.GetGraphLabel();
        for (int c = 0; c < count; ++c)
            for (const QString& name : m_aColumns[std::size_t(c)].rowNames)
                m_Table.AddZeile(name, 0, page->GetFieldReferenceKind(name), false, nullptr);
    }
    for (int c = 0; c < count; ++c)
        for (const QString& name : m_aColumns[std::size_t(c)].rowNames)
            m_Table.AddValue(name, values[std::size_t(c)], m_iRecords);
    // Must follow the object rows, whose kinds it looks up, and precede the increment, since it
    // tests for record 0 and stores its values under the same index.
    AddCounts();
    ++m_iRecords;
}

void TDatabasePrintList::AddCounts()
{
    // Decided once: at later records the lookup would also find the program's own rows and stop
    // their values from being added.
    if (m_iRecords == 0) {
        // A database field that the label page names as a count source gives that
        // count; otherwise a row of the program's own does.
        m_bCountsFromFields = m_Table.FindZeileByKind(TStartwertZeile::kLabels) >= 0;
        m_bCopiesFromFields = m_Table.FindZeileByKind(TStartwertZeile::kCopies) >= 0;
        if (!m_bCountsFromFields)
            m_Table.AddZeile(m_sCountName, 0, TStartwertZeile::kLabels, true, nullptr);
        if (!m_bCopiesFromFields)
            m_Table.AddZeile(m_sCopiesName, 0, TStartwertZeile::kCopies, true, nullptr);
    }
    if (!m_bCountsFromFields)
        m_Table.AddValue(m_sCountName, m_sCountValue, m_iRecords);
    if (!m_bCopiesFromFields)
        m_Table.AddValue(m_sCopiesName, m_sCopiesValue, m_iRecords);
}

void TDatabasePrintList::ReportQueryError(const EOdbcError& error)
{
    const TProgramServices* services = Services();
    // In quiet operation each detail line goes to the trace and no dialog opens; this is asked of
    // the services, separately from m_bSilent.
    if (services && services->GetQuiet()) {
        for (const QString& line : error.GetDetailLines())
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"), QStringLiteral("ODBC Error: ") + line);
        return;
    }
    ShowOdbcErrorDialog(error);
}
