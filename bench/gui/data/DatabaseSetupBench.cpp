// The database set-up dialog offscreen on SQLite: opening it on a large definition,
// connecting to a catalog of 1,000 tables, rebuilding the field entries of 50 tables of
// 40 columns, and the query page's first rows of a table of 1,000,000 rows (read a row
// per fetch, and, for comparison, through the driver's default, which reads every row
// while executing).

#include "common/OdbcTestSetup.h"
#include "document/Etikette.h"
#include "gui/data/Datenbanksetup.h"
#include "gui/data/QueryResultModel.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kCatalogTables = 1000;
constexpr int kWideTables = 50;
constexpr int kWideColumns = 40;
constexpr int kBigRows = 1000000;

QString CatalogTable(int i) { return QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')); }
QString WideTable(int i) { return QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')); }

// The data sources and tables, made once: 1,000 small tables, 50 wide ones and one of
// a million rows.
bool Prepare()
{
    static int done = -1;
    if (done >= 0)
        return done == 1;
    static QTemporaryDir folder;
    odbctest::SetUpDataSources(folder.path());
    QStringList sql{QStringLiteral("BEGIN")};
    for (int i = 1; i <= kCatalogTables; ++i)
        sql << QStringLiteral("CREATE TABLE %1(id INTEGER, name TEXT)").arg(CatalogTable(i));
    QStringList columns;
    for (int c = 1; c <= kWideColumns; ++c)
        columns << QStringLiteral("c%1 INTEGER").arg(c);
    for (int i = 1; i <= kWideTables; ++i)
        sql << QStringLiteral("CREATE TABLE %1(%2)").arg(WideTable(i), columns.join(QStringLiteral(", ")));
    sql << QStringLiteral("CREATE TABLE Big(id INTEGER, name TEXT, price REAL)")
        << QStringLiteral("INSERT INTO Big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                          "SELECT x, 'Article number ' || x, x * 1.25 FROM c")
               .arg(kBigRows)
        << QStringLiteral("COMMIT");
    QString error;
    done = odbctest::ExecSql(odbctest::kSqlite, sql, &error) ? 1 : 0;
    if (!done)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return done == 1;
}

// A definition of 200 tables, 500 joins and 500 criteria (not connected: only the
// names matter).
TZwDatabase LargeDefinition()
{
    TZwDatabase db;
    db.SetDsn(odbctest::kSqlite);
    for (int i = 1; i <= 200; ++i) {
        db.AddTable(CatalogTable(i));
        db.AddField(TZwDatabaseField(CatalogTable(i), QStringLiteral("id"), 4));
        db.AddField(TZwDatabaseField(CatalogTable(i), QStringLiteral("name"), -10));
    }
    for (int i = 0; i < 500; ++i) {
        db.AddJoin(TZwDatabaseJoin(CatalogTable(i % 200 + 1) + QStringLiteral(".id"),
                                   CatalogTable((i + 7) % 200 + 1) + QStringLiteral(".id")));
        TZwDatabaseSelKrit k;
        k.SetColumn(CatalogTable(i % 200 + 1) + QStringLiteral(".name"));
        k.SetOperator(QStringLiteral("OR"));
        k.SetComparison(QStringLiteral("="));
        k.SetKind(i % 2);
        k.SetValue(QStringLiteral("value %1").arg(i));
        db.AddSelKrit(k);
    }
    return db;
}

void BM_OpenLargeDefinition(benchmark::State& state)
{
    if (!Prepare())
        return state.SkipWithError("no SQLite data source");
    TEtikette doc;
    TZwDatabase definition = LargeDefinition();
    for (auto _ : state) {
        TfrmDatenbanksetup form(&doc, &definition);
        form.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.sgSelektion->rowCount());
    }
}
BENCHMARK(BM_OpenLargeDefinition)->Unit(benchmark::kMillisecond);

void BM_ConnectCatalog1000(benchmark::State& state)
{
    if (!Prepare())
        return state.SkipWithError("no SQLite data source");
    TEtikette doc;
    TZwDatabase definition;
    definition.SetDsn(odbctest::kSqlite);
    TfrmDatenbanksetup form(&doc, &definition);
    form.show();
    for (auto _ : state) {
        form.cmdConnect->click();
        if (!form.IsConnected())
            return state.SkipWithError("not connected");
        state.PauseTiming();
        state.counters["tables"] = form.cbTables->count();
        form.cmdDisconnect->click();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectCatalog1000)->Unit(benchmark::kMillisecond);

// With 49 wide tables in the grid, adding the 50th rebuilds the field entries of all
// 50 (2,000 columns) and the join drop-downs.
void BM_RebuildFieldEntries(benchmark::State& state)
{
    if (!Prepare())
        return state.SkipWithError("no SQLite data source");
    TEtikette doc;
    TZwDatabase definition;
    definition.SetDsn(odbctest::kSqlite);
    for (int i = 1; i < kWideTables; ++i)
        definition.AddTable(WideTable(i));
    TfrmDatenbanksetup form(&doc, &definition);
    form.show();
    form.cmdConnect->click();
    if (!form.IsConnected())
        return state.SkipWithError("not connected");
    const int last = form.cbTables->findText(WideTable(kWideTables));
    for (auto _ : state) {
        state.PauseTiming();
        form.cbTables->setCurrentIndex(last);
        state.ResumeTiming();
        form.cmdAddTable->click();
        state.PauseTiming();
        state.counters["fields"] = form.GetWorkingCopy().GetFieldCount();
        form.sgTabellen->setCurrentCell(kWideTables - 1, 0);
        form.cmdRemTable->click();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildFieldEntries)->Unit(benchmark::kMillisecond);

// Showing the query page of the million-row table: the statement built, executed and
// its first batch of rows read.
void BM_QueryPageFirstRows(benchmark::State& state, bool stepPerRow)
{
    const QString dsn = stepPerRow ? odbctest::kSqliteStep : odbctest::kSqlite;
    if (!Prepare())
        return state.SkipWithError("no SQLite data source");
    TEtikette doc;
    TZwDatabase definition;
    definition.SetDsn(dsn);
    definition.AddTable(QStringLiteral("Big"));
    TfrmDatenbanksetup form(&doc, &definition);
    form.show();
    form.cmdConnect->click();
    if (!form.IsConnected())
        return state.SkipWithError("not connected");
    for (auto _ : state) {
        form.pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgQuery);
        state.PauseTiming();
        state.counters["rows"] = form.GetResultModel()->rowCount();
        form.pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgTables);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_QueryPageFirstRows, step_per_row, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QueryPageFirstRows, driver_default, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
