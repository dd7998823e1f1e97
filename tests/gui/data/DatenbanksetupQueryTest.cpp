// The set-up dialog's query page on SQLite: the records of the definition's safe
// statement, hostile values and names, errors, values asked at print time, fetching on
// demand, and the grids' cell drawing.

#include "SetupDialogFixture.h"

#include "core/TranslatedText.h"
#include "gui/data/GridDelegate.h"
#include "gui/data/QueryResultModel.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"

#include <QApplication>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

using namespace setuptest;

namespace {

using Rows = std::vector<QStringList>;

// Takes the rows the model holds at the moment and fetches no more. Cells are compared as texts,
// so a price of 20 must read "20".
Rows ModelRows(const QAbstractItemModel* model)
{
    Rows rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

QStringList Header(const QAbstractItemModel* model)
{
    QStringList names;
    for (int c = 0; c < model->columnCount(); ++c)
        names << model->headerData(c, Qt::Horizontal).toString();
    return names;
}

// Gives each test a newly made table A with three records. A test changes the definition, opens
// the dialog through Query and compares the model, the messages and the driver errors with what it
// expects.
class DatenbanksetupQuery : public TSetupDialogTest {
protected:
    void SetUp() override
    {
        TSetupDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table is made anew because tests here share the data source. The doubled quote
        // stores the name as O'Neil.
        Sql({"DROP TABLE IF EXISTS A", "CREATE TABLE A(id INTEGER, name TEXT, price REAL)",
             "INSERT INTO A VALUES (1, 'O''Neil', 5)", "INSERT INTO A VALUES (2, 'x', 20)",
             "INSERT INTO A VALUES (3, 'y', 30)"});
    }

    // Table A with its three columns, as the set-up dialog would store it.
    static TZwDatabase TableA()
    {
        return Definition(odbctest::kSqlite, {"A"},
                          {TZwDatabaseField("A", "id", 4), TZwDatabaseField("A", "name", -10),
                           TZwDatabaseField("A", "price", 8)});
    }

    // Opens the dialog on the definition, connects and shows the query page.
    TQueryResultModel* Query(TZwDatabase& definition)
    {
        // The order matters: the page change at the end is what runs the query, and it needs an
        // open form and a connection. The model returned belongs to the form.
        Open(definition);
        Connect();
        form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgQuery);
        return form->GetResultModel();
    }

    QString RowCount() const
    {
        // Counts over a connection of its own, so the answer shows what is stored and not what the
        // dialog displays. Without a row the text stays empty, which matches no expected count.
        TOdbcConnection connection;
        connection.Connect(odbctest::kSqlite, QString(), QString());
        TOdbcStatement s(connection);
        s.ExecuteDirect("SELECT COUNT(*) FROM A");
        QString text;
        if (s.Fetch())
            s.GetText(1, text);
        return text;
    }
};

}  // namespace

TEST_F(DatenbanksetupQuery, ShowsTheRecordsOfTheCriteria)
{
    TZwDatabase definition = TableA();
    // Shows that the value is compared as a number: as texts, "5" comes after "12" and record 1
    // would be found too, while by number only 20 and 30 are greater.
    definition.AddSelKrit(Criterion("A.price", "AND", ">", 0, "12"));
    TQueryResultModel* model = Query(definition);
    EXPECT_TRUE(form->sgResult->isEnabled());
    EXPECT_EQ(Header(model), QStringList({"id", "name", "price"}));
    EXPECT_EQ(ModelRows(model), Rows({{"2", "x", "20"}, {"3", "y", "30"}}));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(odbcErrors.isEmpty());
}

TEST_F(DatenbanksetupQuery, AValueIsOnlyEverAValue)
{
    TZwDatabase definition = TableA();
    // Pasted into the statement, the quote would end the text and the OR part would match all
    // three records. Taken as a value, it is just a name that no record has.
    definition.AddSelKrit(Criterion("A.name", "AND", "=", 0, "x' OR '1'='1"));
    TQueryResultModel* model = Query(definition);
    // No record: the header over one empty row.
    EXPECT_EQ(Header(model), QStringList({"id", "name", "price"}));
    EXPECT_EQ(ModelRows(model), Rows({{"", "", ""}}));
    EXPECT_EQ(RowCount(), QStringLiteral("3"));
}

TEST_F(DatenbanksetupQuery, TextsWithQuotesAreShown)
{
    TZwDatabase definition = TableA();
    // The quote is given singly here, unlike in the INSERT of SetUp: whoever fills in a criterion
    // need not double it.
    definition.AddSelKrit(Criterion("A.name", "AND", "=", 0, "O'Neil"));
    EXPECT_EQ(ModelRows(Query(definition)), Rows({{"1", "O'Neil", "5"}}));
}

TEST_F(DatenbanksetupQuery, WhatCannotBeQueriedIsSaidAndNothingRuns)
{
    struct Row {
        const char* why;
        bool connect;
        std::function<void(TZwDatabase&)> change;
        QString message;
    };
    // Each row spoils one thing in an otherwise usable set-up: the connection, the tables, a table
    // name or an operator. The message has to name the offending part where there is one.
    const Row rows[] = {
        {"not connected", false, [](TZwDatabase&) {}, GetTranslatedText("IDT_ERRODBCNOTCONNECTED")},
        {"no table", true, [](TZwDatabase& db) { db = Definition(odbctest::kSqlite); },
         GetTranslatedText("IDT_ERRODBCDEFNOTOK")},
        {"a table name that is a statement", true, [](TZwDatabase& db) { db.AddTable("A; DROP TABLE A"); },
         FormatTranslatedText("IDT_SQLUNKNOWNTABLE", {"A; DROP TABLE A"})},
        {"an operator outside the list", true,
         [](TZwDatabase& db) {
             // This criterion is valid; the message has to name the second one's field and its
             // rejected operator.
             db.AddSelKrit(Criterion("A.id", "AND", "=", 0, "1"));
             db.AddSelKrit(Criterion("A.id", "OR 1=1 OR", "=", 0, "2"));
         },
         FormatTranslatedText("IDT_SQLBADOPERATOR", {"A.id", "OR 1=1 OR"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The message lists live as long as the test, so they are emptied for each row; otherwise
        // the count of 1 below would fail from the second row on.
        messages.texts.clear();
        messages.icons.clear();
        TZwDatabase definition = TableA();
        row.change(definition);
        Open(definition);
        if (row.connect)
            Connect();
        form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgQuery);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], row.message);
        EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
        EXPECT_EQ(form->GetResultModel()->rowCount(), 0);
        EXPECT_FALSE(form->sgResult->isEnabled());
    }
    // Still three records after all the rows, so the DROP inside the table name did not run.
    EXPECT_EQ(RowCount(), QStringLiteral("3"));
    EXPECT_TRUE(odbcErrors.isEmpty());
}

TEST_F(DatenbanksetupQuery, ValuesAskedAtPrintTimeComeFromTheQueryDialog)
{
    TZwDatabase definition = TableA();
    // With 1 in place of 0 the last text is no longer the value but the name the query dialog asks
    // for. The answer "3" then selects record 3.
    definition.AddSelKrit(Criterion("A.id", "AND", "=", 1, "Nummer"));
    queryAnswers = {"3"};
    TQueryResultModel* model = Query(definition);
    EXPECT_EQ(queryDialogCalls, QStringList({"Nummer"}));
    EXPECT_EQ(ModelRows(model), Rows({{"3", "y", "30"}}));

    // Cancelled: the definition counts as incomplete.
    queryResult = 2;
    // Leaving the page and coming back runs the query again; setting the index that is already
    // current would change nothing.
    form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgTables);
    form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgQuery);
    EXPECT_EQ(queryDialogCalls.size(), 2);
    EXPECT_EQ(messages.texts, QStringList({GetTranslatedText("IDT_ERRODBCDEFNOTOK")}));
    // The same model held record 3 before, so a cancelled query also clears the earlier result.
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(DatenbanksetupQuery, AnErrorInTheMiddleKeepsTheRowsReadBefore)
{
    // The second row of the view overflows an integer, which the driver reports when it
    // steps to that row.
    Sql({"DROP VIEW IF EXISTS V",
         "CREATE VIEW V AS SELECT CASE WHEN id = 2 THEN abs(-9223372036854775808) ELSE id END AS n FROM A"});
    // Record 2 fails because 9223372036854775808 is one more than the largest 64-bit integer, so
    // abs has no result to give.
    TZwDatabase definition = Definition(odbctest::kSqliteStep, {"V"}, {TZwDatabaseField("V", "n", 4)});
    TQueryResultModel* model = Query(definition);
    EXPECT_EQ(odbcErrors.size(), 1) << odbcErrors.join('\n').toStdString();
    // Record 3 would be readable, but reading ends at the error: one row stays, nothing more can
    // be fetched, and the grid remains enabled so that the row can be seen.
    EXPECT_EQ(ModelRows(model), Rows({{"1"}}));
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
    EXPECT_TRUE(form->sgResult->isEnabled());
}

TEST_F(DatenbanksetupQuery, RecordsAreFetchedOnDemand)
{
    Sql({"DROP TABLE IF EXISTS Big", "CREATE TABLE Big(n INTEGER)",
         "INSERT INTO Big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
         "SELECT x FROM c"});
    TZwDatabase definition = Definition(odbctest::kSqliteStep, {"Big"}, {TZwDatabaseField("Big", "n", 4)});
    TQueryResultModel* model = Query(definition);
    // Showing the page reads at most one batch of the 100000 records, but at least one row.
    EXPECT_LE(model->rowCount(), TQueryResultModel::kBatchRows);
    EXPECT_GT(model->rowCount(), 0);
    const int first = model->rowCount();
    ASSERT_TRUE(model->canFetchMore(QModelIndex()));
    model->fetchMore(QModelIndex());
    EXPECT_GT(model->rowCount(), first);
    // The records count up from 1, so the last cell must equal the number of rows, for example
    // "50" in row 50. A batch that skipped or repeated a record would break this.
    EXPECT_EQ(model->index(model->rowCount() - 1, 0).data().toString(), QString::number(model->rowCount()));
    EXPECT_TRUE(model->IsOpen());
    // Another page closes the statement; the rows read stay.
    const int read = model->rowCount();
    form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgTables);
    EXPECT_FALSE(model->IsOpen());
    // Records are left in the table, but with the statement closed the model must not offer them.
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
    EXPECT_EQ(model->rowCount(), read);
}

TEST_F(DatenbanksetupQuery, TheWholeResultIsReachable)
{
    TZwDatabase definition = TableA();
    TQueryResultModel* model = Query(definition);
    // Fetches the way a scrolling view does, until the model says there is no more; the loop is
    // skipped if the records have already been read.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_FALSE(model->IsOpen());  // read to the end: closed
}

// ---------------------------------------------------------------------------------
// Cell drawing

TEST(GridDelegate, DrawsSelectionByFocusAndCutsLongTexts)
{
    QStandardItemModel model(1, 1);
    // 200 wide letters are far more than a cell of 120 pixels can hold, so the text is bound to be
    // cut.
    model.setItem(0, 0, new QStandardItem(QString(200, QLatin1Char('W'))));
    QTableView view;
    view.setModel(&model);
    TGridDelegate delegate;

    struct Row {
        const char* why;
        bool selected;
        bool focused;
        QColor background;
        QColor corner;  // the top-left pixel: the frame or the fill
    };
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    const Row rows[] = {
        {"not selected: black on white", false, false, Qt::white, Qt::white},
        {"selected without focus: white in a black frame", true, false, Qt::white, Qt::black},
        {"selected with focus: the highlight colour", true, true, highlight, highlight},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QImage image(120, 20, QImage::Format_RGB32);
        // Red differs from white and black, so a pixel the delegate leaves unpainted does not pass
        // for either of them.
        image.fill(Qt::red);
        QStyleOptionViewItem option;
        // Comes first because it fills in the rectangle, font metrics and state of the view
        // itself, which the lines below replace with those of the cell.
        option.initFrom(&view);
        option.rect = image.rect();
        option.font = view.font();
        option.fontMetrics = view.fontMetrics();
        option.state = row.selected ? QStyle::State_Selected : QStyle::State_None;
        // The grid's focus decides; a widget that is not the focus widget stands for
        // "without".
        QWidget focusHolder;
        option.widget = row.focused ? static_cast<QWidget*>(&view) : &focusHolder;
        if (row.focused) {
            view.show();
            // A widget gets the focus only in an active window, and the platform may grant that
            // only once events are processed. Where it does not, the test is skipped; as this row
            // is last, the other two have been checked by then.
            view.activateWindow();
            view.setFocus();
            QApplication::processEvents();
            if (!view.hasFocus())
                GTEST_SKIP() << "the platform gives no focus";
        }
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        // Finishes the painting before the pixels are read.
        painter.end();
        // The corner tells a frame from a fill: selected without focus, it is black while the
        // inside stays white.
        EXPECT_EQ(image.pixelColor(0, 0), row.corner);
        // At a width of 120 this is pixel (117, 2), just inside the frame. The loop then takes
        // column 118 from row 1 to row 18, leaving out the outermost pixels where the frame lies;
        // a letter reaching that column would change its colour.
        EXPECT_EQ(image.pixelColor(image.width() - 3, 2), row.background);
        // The text is cut short of the cell's right margin.
        for (int y = 1; y < image.height() - 1; ++y)
            ASSERT_EQ(image.pixelColor(image.width() - 2, y), row.background) << y;
    }
}
