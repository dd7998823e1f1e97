/*
 * Feeds a table view from an open ODBC statement, batch by batch. Open executes the query, takes
 * the column names and reads the first batch; after that the view asks canFetchMore and fetchMore
 * for further rows as it needs them. The open statement is itself the sign that more may follow:
 * once FetchRows closes it, at the end or on an error, fetching stops while the cells stay
 * readable.
 */
#include "gui/data/QueryResultModel.h"

#include "data/DatabaseDialogs.h"
#include "data/SqlSelect.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcStatement.h"

#include <optional>

TQueryResultModel::TQueryResultModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryResultModel::~TQueryResultModel() = default;

void TQueryResultModel::Open(TOdbcConnection& connection, const TSelectStatement& statement)
{
    Clear();
    auto query = std::make_unique<TOdbcStatement>(connection);
    // Everything that can throw before the model is filled works on the local statement, so a
    // failure leaves the model as Clear left it.
    ExecuteSelect(*query, statement);
    QStringList names;
    const int columns = query->GetColumnCount();
    // ODBC numbers result columns from 1, the model from 0.
    for (int c = 1; c <= columns; ++c)
        names << query->DescribeColumn(c).name;
    beginResetModel();
    m_aColumnNames = names;
    m_pStatement = std::move(query);
    endResetModel();
    // Outside the reset, because FetchRows announces its rows itself. Its ODBC errors are shown
    // there and do not leave Open.
    FetchRows(kBatchRows);
}

void TQueryResultModel::Close() { m_pStatement.reset(); }

void TQueryResultModel::Clear()
{
    Close();
    beginResetModel();
    m_aColumnNames.clear();
    m_aCells.clear();
    m_iRows = 0;
    endResetModel();
}

int TQueryResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_iRows; }

int TQueryResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_aColumnNames.size());
}

QVariant TQueryResultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_iRows || index.column() >= columnCount())
        return QVariant();
    // With three columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    return m_aCells[std::size_t(index.row()) * std::size_t(columnCount()) + std::size_t(index.column())];
}

QVariant TQueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    return m_aColumnNames[section];
}

bool TQueryResultModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && IsOpen(); }

void TQueryResultModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        FetchRows(kBatchRows);
}

// Rows are collected first and added in one step, as beginInsertRows needs the final row range
// before the model changes.
void TQueryResultModel::FetchRows(int count)
{
    if (!m_pStatement)
        return;
    const int columns = columnCount();
    std::vector<QString> cells;
    cells.reserve(std::size_t(count) * std::size_t(columns));
    int fetched = 0;
    bool finished = false;
    std::optional<EOdbcError> error;
    try {
        while (fetched < count) {
            if (!m_pStatement->Fetch()) {
                finished = true;
                break;
            }
            // A record that fails half-way adds nothing.
            std::vector<QString> record;
            record.reserve(std::size_t(columns));
            for (int c = 1; c <= columns; ++c)
                record.push_back(FormatColumnValue(*m_pStatement, c));
            cells.insert(cells.end(), std::make_move_iterator(record.begin()), std::make_move_iterator(record.end()));
            ++fetched;
        }
    } catch (const EOdbcError& e) {
        error = e;
        finished = true;
    }
    // Exactly 256 records fill the first batch without reaching the end; the next call fetches
    // none and closes the statement, and since m_iRows is 256 no empty row is added. Closing comes
    // before the insertion, so a view reacting to the new rows already finds canFetchMore false.
    if (finished) {
        Close();
        // The header over one empty row says "no records".
        if (m_iRows == 0 && fetched == 0) {
            cells.assign(std::size_t(columns), QString());
            fetched = 1;
        }
    }
    if (fetched > 0) {
        beginInsertRows(QModelIndex(), m_iRows, m_iRows + fetched - 1);
        m_aCells.insert(m_aCells.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
        m_iRows += fetched;
        endInsertRows();
    }
    if (error)
        ShowOdbcErrorDialog(*error);
}
