#pragma once
// The rows of the set-up dialog's query page: the records a SELECT statement returns,
// as the texts the print run would read (FormatColumnValue), under the result's column
// names. Records are fetched on demand, a batch at a time while the view scrolls,
// rather than all at once: a table of millions of records would otherwise hold the
// window for minutes and fill memory; every record stays reachable by scrolling.
//
// An ODBC error while fetching shows the ODBC error dialog once and ends the fetching;
// the rows read before stay. A result without records shows one empty row under its
// header. The statement stays open (on the caller's connection) until the last record
// is read, an error ends it, or Close.

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

class TOdbcConnection;
class TOdbcStatement;
struct TSelectStatement;

class TQueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatchRows = 256;

    explicit TQueryResultModel(QObject* parent = nullptr);
    ~TQueryResultModel() override;

    // Empties the model, then prepares, binds and executes the statement on the
    // connection, takes the column names and fetches the first batch. Throws
    // EOdbcError when the statement cannot be executed (the model stays empty).
    void Open(TOdbcConnection& connection, const TSelectStatement& statement);
    // Closes the statement; the rows read stay, nothing more is fetched.
    void Close();
    // Closes the statement and empties the model.
    void Clear();
    bool IsOpen() const { return m_pStatement != nullptr; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    // Reads up to count records and appends them.
    void FetchRows(int count);

    std::unique_ptr<TOdbcStatement> m_pStatement;
    QStringList m_aColumnNames;
    std::vector<QString> m_aCells;  // row after row, m_aColumnNames.size() a row
    int m_iRows = 0;
};
