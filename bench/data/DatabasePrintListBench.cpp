// Database records as a print list on an SQLite database of 1,000 and 10,000 rows of
// three columns (INTEGER, TEXT, REAL): the whole step, the ODBC layer's fetch and
// format alone, a bare fetch, and the peak memory of one run at each size (each in a
// child process of its own, so that one run's pages cannot hide the other's).

#include "common/OdbcTestSetup.h"
#include "data/SqlSelect.h"
#include "data/Startwert.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphText.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString TableName(int rows) { return QStringLiteral("A%1").arg(rows); }

// The data source and one table per size, made once.
void PrepareTables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static QTemporaryDir folder;
    odbctest::SetUpDataSources(folder.path());
    for (int rows : {1000, 10000}) {
        const QString t = TableName(rows);
        odbctest::ExecSql(odbctest::kSqlite,
                          {QStringLiteral("CREATE TABLE %1(id INTEGER, name TEXT, price REAL)").arg(t),
                           QStringLiteral("INSERT INTO %1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                          "FROM c WHERE x < %2) SELECT x, 'Article number ' || x, x * 1.25 FROM c")
                               .arg(t)
                               .arg(rows)});
    }
}

// A label with a text on each column of the table of that size.
TEtikette& Label(int rows)
{
    static std::map<int, std::unique_ptr<TEtikette>> labels;
    std::unique_ptr<TEtikette>& doc = labels[rows];
    if (doc)
        return *doc;
    PrepareTables();
    doc = std::make_unique<TEtikette>();
    const QString table = TableName(rows);
    TZwDatabase& db = doc->GetDatabase();
    db.SetDsn(odbctest::kSqlite);
    db.AddTable(table);
    const std::pair<const char*, std::int16_t> columns[] = {{"id", 4}, {"name", -1}, {"price", 8}};
    for (const auto& [column, type] : columns) {
        db.AddField(TZwDatabaseField(table, column, type));
        auto* text = TEtiketteTestAccess::Add(*doc, new TGraphText(doc.get()));
        text->SetName(QStringLiteral("T") + column);
        text->SetDataFieldTyp(dftDatenbank);
        text->SetTable(table);
        text->SetField(column);
    }
    return *doc;
}

void BM_BuildDatabasePrintList(benchmark::State& state)
{
    TEtikette& doc = Label(int(state.range(0)));
    for (auto _ : state) {
        TStartwert list;
        if (!doc.BuildDatabasePrintList(list, true, 1, 1))
            state.SkipWithError("the step failed");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDatabasePrintList)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// Runs the statement on the table of state.range(0) rows and hands every row to read.
template <class Read>
void FetchEveryRow(benchmark::State& state, const QString& sqlTemplate, Read read)
{
    PrepareTables();
    const QString sql = sqlTemplate.arg(TableName(int(state.range(0))));
    TOdbcConnection connection;
    connection.Connect(odbctest::kSqlite, QString(), QString());
    for (auto _ : state) {
        TOdbcStatement query(connection);
        query.Prepare(sql);
        query.Execute();
        while (query.Fetch())
            read(query);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The layer alone: the statement the step runs, every column through FormatColumnValue.
void BM_FetchAndFormat(benchmark::State& state)
{
    FetchEveryRow(state, QStringLiteral("SELECT \"%1\".\"id\", \"%1\".\"name\", \"%1\".\"price\" FROM \"%1\""),
                  [](TOdbcStatement& query) {
                      for (int c = 1; c <= 3; ++c)
                          benchmark::DoNotOptimize(FormatColumnValue(query, c));
                  });
}
BENCHMARK(BM_FetchAndFormat)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// A bare fetch: the three columns read as integer, text and double.
void BM_BareFetch(benchmark::State& state)
{
    FetchEveryRow(state, QStringLiteral("SELECT id, name, price FROM %1"), [](TOdbcStatement& query) {
        std::int64_t id = 0;
        QString name;
        double price = 0;
        query.GetInt64(1, id);
        query.GetText(2, name);
        query.GetDouble(3, price);
        benchmark::DoNotOptimize(name);
    });
}
BENCHMARK(BM_BareFetch)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// Peak resident memory (KiB) of a child process that builds the print list once.
long ChildPeakKiB(int rows)
{
    Label(rows);  // everything but the run itself is made before the fork
    const pid_t pid = fork();
    if (pid == 0) {
        TStartwert list;
        const bool ok = Label(rows).BuildDatabasePrintList(list, true, 1, 1);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// Memory: the peak of a 10,000-row run less that of a 1,000-row run, per row. The
// print list holds five values per row (three columns, labels, copies).
void BM_PeakMemoryPerRow(benchmark::State& state)
{
    long small = 0;
    long large = 0;
    for (auto _ : state) {
        small = ChildPeakKiB(1000);
        large = ChildPeakKiB(10000);
    }
    if (small < 0 || large < 0)
        state.SkipWithError("the child failed");
    state.counters["peak_KiB_1000"] = double(small);
    state.counters["peak_KiB_10000"] = double(large);
    state.counters["bytes_per_row"] = double(large - small) * 1024.0 / 9000.0;
}
BENCHMARK(BM_PeakMemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
