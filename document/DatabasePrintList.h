#pragma once
// The database step of a print run: the records of the label's query become a print
// list, one row per object that reads a column, one entry per record, with rows for
// the number of labels and copies. It opens its own connection for its duration.
//
// Safety: it connects by data-source name, user and password only; the statement is
// the definition's safe form with bound values (data/SqlSelect.h); the password is
// never traced or shown.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EOdbcError;
class TEtikette;
class TGraphAtom;
class TOdbcConnection;
class TOdbcStatement;
class TStartwert;
struct TSelectStatement;

class TDatabasePrintList {
public:
    // silent: a run without a user (its errors fail it); labels and copies: the run's
    // counts, which a silent run gives every entry.
    TDatabasePrintList(TEtikette& document, TStartwert& table, bool silent, int labels, int copies);
    ~TDatabasePrintList();

    // Fills the table; false after its message (no data source, no connection, no
    // statement, or in a silent run an error of the query).
    bool Build();

private:
    // The rows of the objects that show one field entry of the statement's result:
    // each object's name.
    struct TColumnObjects {
        QStringList rowNames;
    };

    bool Connect(TOdbcConnection& connection);
    bool MakeStatement(TOdbcConnection& connection, TSelectStatement& statement);
    void FindObjects();
    // Runs the statement and adds its records; false for an ODBC error on the way.
    bool Fetch(TOdbcConnection& connection, const TSelectStatement& statement);
    void AddRecord(TOdbcStatement& statement);
    void AddCounts();
    void ReportQueryError(const EOdbcError& error);

    TEtikette& m_Document;
    TStartwert& m_Table;
    const bool m_bSilent;

    std::vector<TColumnObjects> m_aColumns;  // by field entry
    // The count rows' names (the translated "IDT_ANZAHL" and "IDT_KOPIEN") and values.
    const QString m_sCountName;
    const QString m_sCopiesName;
    const QString m_sCountValue;
    const QString m_sCopiesValue;
    int m_iRecords = 0;
    bool m_bCountsFromFields = false;
    bool m_bCopiesFromFields = false;
    // What to show once the busy cursor is gone: a message and its icon, or the
    // query's error.
    QString m_sMessage;
    int m_iMessageIcon = 0;
    std::unique_ptr<EOdbcError> m_pQueryError;
};
