#pragma once
// The database set-up dialog on the tests' own data sources: the dialog built by its
// constructor on a label context, message boxes recorded, and the query dialog and
// the ODBC error dialog as stand-ins that record their calls.

#include "common/MessageCapture.h"
#include "common/OdbcTestSetup.h"
#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "data/LabelDataTestUtil.h"
#include "data/DatabaseDialogs.h"
#include "gui/data/Datenbanksetup.h"
#include "platform/odbc/OdbcError.h"
#include "common/MissingPackage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace setuptest {

// The texts of one column of a grid, every row.
inline QStringList Column(const QTableWidget* grid, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// The rows of the join grid as "left=right".
inline QStringList JoinRows(const QTableWidget* grid)
{
    QStringList rows;
    const QStringList left = Column(grid, 0);
    const QStringList right = Column(grid, 1);
    for (qsizetype i = 0; i < left.size(); ++i)
        rows << left[i] + QLatin1Char('=') + right[i];
    return rows;
}

inline QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Selects the entry of that text, as the user would; false when the list lacks it.
inline bool Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// Everything a definition holds, one line per item, for comparisons.
inline QStringList Describe(const TZwDatabase& db)
{
    QStringList lines{"dsn " + db.GetDsn(), "user " + db.GetUserName(), "password " + db.GetPassword()};
    for (int i = 0; i < db.GetTableCount(); ++i) {
        QString table;
        db.GetTable(i, table);
        lines << "table " + table;
    }
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        TZwDatabaseField f;
        db.GetField(i, f);
        lines << QStringLiteral("field %1.%2 %3").arg(f.GetTable(), f.GetField()).arg(f.GetType());
    }
    for (int i = 0; i < db.GetJoinCount(); ++i) {
        TZwDatabaseJoin j;
        db.GetJoin(i, j);
        lines << "join " + j.GetLeft() + "=" + j.GetRight();
    }
    for (int i = 0; i < db.GetSelKritCount(); ++i) {
        TZwDatabaseSelKrit k;
        db.GetSelKrit(i, k);
        lines << QStringLiteral("criterion %1 %2 %3 %4 %5")
                     .arg(k.GetOperator(), k.GetColumn(), k.GetComparison())
                     .arg(k.GetKind())
                     .arg(k.GetValue());
    }
    return lines;
}

using labeldata::Criterion;

// A definition of the data source with its tables and field entries.
inline TZwDatabase Definition(const QString& dsn, const QStringList& tables = {},
                              const std::vector<TZwDatabaseField>& fields = {})
{
    TZwDatabase db;
    db.SetDsn(dsn);
    for (const QString& table : tables)
        db.AddTable(table);
    for (const TZwDatabaseField& field : fields)
        db.AddField(field);
    return db;
}

class TSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        odbctest::SetUpDataSources(tvtest::TestHome(), WithPostgres());
        TDatabaseDialogTable dialogs;
        dialogs.ShowDatenbankabfrageDialog = [this](const QStringList& names, QStringList& values) {
            queryDialogCalls << names.join(QLatin1Char(','));
            values = queryAnswers;
            return queryResult;
        };
        dialogs.ShowOdbcErrorDialog = [this](const EOdbcError& e) { odbcErrors << e.GetMessage(); };
        SetDatabaseDialogTable(std::move(dialogs));
    }
    void TearDown() override { SetDatabaseDialogTable(TDatabaseDialogTable()); }

    virtual bool WithPostgres() const { return false; }

    // Runs statements on the SQLite data source; the test fails on an error.
    void Sql(const QStringList& statements, const QString& dsn = odbctest::kSqlite)
    {
        QString error;
        ASSERT_TRUE(odbctest::ExecSql(dsn, statements, &error)) << error.toStdString();
    }

    // The dialog on the definition, shown.
    TfrmDatenbanksetup& Open(TZwDatabase& definition)
    {
        form = std::make_unique<TfrmDatenbanksetup>(&context, &definition);
        form->show();
        return *form;
    }

    void Connect()
    {
        form->cmdConnect->click();
        ASSERT_TRUE(form->IsConnected()) << messages.texts.join('\n').toStdString();
    }

    // Adds the tables through the drop-down and the Add button.
    void AddTables(const QStringList& tables)
    {
        for (const QString& table : tables) {
            ASSERT_TRUE(Choose(form->cbTables, table)) << table.toStdString();
            ASSERT_TRUE(form->cmdAddTable->isEnabled()) << table.toStdString();
            form->cmdAddTable->click();
        }
    }

    tvtest::TTestServices services;
    tvtest::TMessageCapture messages;
    tvtest::TTestLabelContext context;
    std::unique_ptr<TfrmDatenbanksetup> form;
    QStringList queryDialogCalls;
    QStringList queryAnswers;
    int queryResult = 1;
    QStringList odbcErrors;
};

}  // namespace setuptest
