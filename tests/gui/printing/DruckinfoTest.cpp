// The job-information dialog through RunDruckinfoDialog, and the layout of its message
// cells.

#include "gui/printing/Druckinfo.h"

#include "gui/printing/MessageLayout.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"
#include "printing/PrintJob.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// GoogleTest builds a new fixture for each test, so messages added to job in one test never reach
// the next. The language is fixed to German because the tests compare captions and titles with
// German literals.
class JobInformation : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::Instance().SetLanguage(TTranslator::German); }
    tvtest::TTestServices services;
    TPrintJob job{nullptr, TPrintJobDescription()};
};

// The handler runs while the dialog is open inside RunDruckinfoDialog, so what it sees is copied
// into locals and compared after the call returns.
TEST_F(JobInformation, ErrorJobListsEveryMessageAndCannotPrint)
{
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, QStringLiteral("Achtung")));
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmError, QStringLiteral("Fehler")));
    // Starts as true so that the later EXPECT_FALSE also proves the handler ran and read the
    // button.
    bool okEnabled = true;
    QStringList kinds, texts;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        // The cast is unchecked; it holds only as long as the dialog opened here is a
        // TfrmDruckinfo.
        auto& form = static_cast<TfrmDruckinfo&>(dialog);
        okEnabled = form.cmdOk->isEnabled();
        EXPECT_EQ(dialog.focusWidget(), form.cmdAbbrechen);
        for (int row = 0; row < form.sgDruckinfo->rowCount(); ++row) {
            kinds << form.sgDruckinfo->item(row, 0)->text();
            texts << form.sgDruckinfo->item(row, 1)->text();
        }
        EXPECT_EQ(form.cmdOk->text(), "Drucken");
        EXPECT_EQ(form.cmdAbbrechen->text(), "Druck Abbrechen");
        tvtest::ClickButton(dialog, "cmdOk");  // disabled: nothing happens
    });
    EXPECT_EQ(RunDruckinfoDialog(&job, nullptr), mrCancel);
    EXPECT_FALSE(okEnabled);
    // Column 0 carries the message kind as a number, 2 for the warning and 3 for the error, and
    // the rows keep the order of the AddMessage calls.
    EXPECT_EQ(kinds, (QStringList{"2", "3"}));
    EXPECT_EQ(texts, (QStringList{"Achtung", "Fehler"}));
    EXPECT_EQ(runner.Titles(), (QStringList{"Druckinformationen"}));
}

TEST_F(JobInformation, PrintAndInterruptAnswers)
{
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, QStringLiteral("3 Etiketten")));
    // Each row gives one way to leave the dialog and the result it must produce. All four run on
    // the same job.
    const struct {
        const char* why;
        std::function<void(QDialog&)> drive;
        int result;
    } cases[] = {
        {"Drucken prints", [](QDialog& d) { tvtest::ClickButton(d, "cmdOk"); }, mrOk},
        {"Druck Abbrechen stops", [](QDialog& d) { tvtest::ClickButton(d, "cmdAbbrechen"); }, mrCancel},
        {"Escape stops", [](QDialog& d) { tvtest::PressEscape(d); }, mrCancel},
        {"the close button stops", [](QDialog& d) { d.close(); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QString focused;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            // The name is copied because the widget may not outlive the dialog. With no focus
            // widget the string stays empty, and the comparison with cmdOk fails instead of a null
            // pointer being read.
            focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
            c.drive(dialog);
        });
        EXPECT_EQ(RunDruckinfoDialog(&job, nullptr), c.result);
        EXPECT_EQ(focused, "cmdOk");
    }
}

TEST_F(JobInformation, RowHeightsFollowTheLaidOutText)
{
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, QStringLiteral("kurz")));
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, QStringLiteral("eins\nzwei\ndrei\nvier")));
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmError, QString(100000, QLatin1Char('x'))));
    // The form is built but never shown, so the row heights must already be right after
    // construction.
    TfrmDruckinfo form(&job);
    const int line = QFontMetrics(form.sgDruckinfo->font()).height();
    EXPECT_EQ(form.sgDruckinfo->rowHeight(0), std::max(18, line));
    // Four lines from three line breaks. With a line height of 15 this row is 60 high, while the
    // one-line rows are raised from 15 to the minimum of 18.
    EXPECT_EQ(form.sgDruckinfo->rowHeight(1), std::max(18, 4 * line));
    EXPECT_EQ(form.sgDruckinfo->rowHeight(2), std::max(18, line)) << "one unbreakable word: one cut line";
    EXPECT_EQ(form.sgDruckinfo->columnWidth(0), 18);
}

TEST_F(JobInformation, IconsPerKind)
{
    for (int kind : {1, 2, 3})
        EXPECT_FALSE(TfrmDruckinfo::KindIcon(kind).isNull()) << kind;
    for (int kind : {0, 4, -1})
        EXPECT_TRUE(TfrmDruckinfo::KindIcon(kind).isNull()) << kind;
    // Compared as images because QPixmap has no equality operator, while QImage compares the
    // pixels.
    EXPECT_NE(TfrmDruckinfo::KindIcon(2).toImage(), TfrmDruckinfo::KindIcon(3).toImage());
}

TEST_F(JobInformation, QuietProgramOpensNothing)
{
    services.SetQuiet(true);
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(RunDruckinfoDialog(&job, nullptr), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
}

TEST(MessageLayoutTest, BreaksCutsAndLimits)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    QString words;
    // Gives wort0 to wort39, each followed by a blank that serves as a break point.
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("wort%1 ").arg(i);
    const QString hundredKb = (QStringLiteral("ein langer Datenbankfehler ")).repeated(4000);

    // Line counts are ranges because the default font decides where words wrap. Where both bounds
    // are equal the count is exact: for a line height of 15, 500 / 15 gives 33 lines, 495 high.
    const struct {
        const char* why;
        QString text;
        int minLines, maxLines;
        bool ellipsis;  // the last line ends with "…"
    } cases[] = {
        {"one short line", QStringLiteral("kurz"), 1, 1, false},
        {"explicit line breaks", QStringLiteral("a\nb\nc"), 3, 3, false},
        {"words break at boundaries over several lines", words, 2, 20, false},
        {"an unbreakable word wider than the line is cut with an ellipsis", QString(300, QLatin1Char('W')), 1, 1, true},
        {"100 KB stop at the height limit, the last line ends with an ellipsis", hundredKb, 500 / line, 500 / line,
         true},
        {"markup stays text", QStringLiteral("<b>x</b>"), 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const TMessageLayout layout = LayoutMessage(c.text, font, 388, 500);
        EXPECT_GE(layout.lines.size(), c.minLines);
        EXPECT_LE(layout.lines.size(), c.maxLines);
        // The height is made of whole lines only, so a partly fitting line is dropped rather than
        // clipped.
        EXPECT_EQ(layout.height, int(layout.lines.size()) * line);
        EXPECT_LE(layout.height, 500);
        EXPECT_EQ(layout.lines.last().endsWith(kEllipsis), c.ellipsis);
        // This includes a line ending in an ellipsis: the ellipsis must fit within the width too.
        for (const QString& l : layout.lines)
            EXPECT_LE(metrics.horizontalAdvance(l), 388) << qPrintable(l.left(40));
    }
    // The table only counts lines for the markup text; this checks that the tags come through
    // unchanged.
    EXPECT_EQ(LayoutMessage(QStringLiteral("<b>x</b>"), font, 388, 500).lines, QStringList{"<b>x</b>"});
    // Word boundaries: no word of the text is split over two lines.
    const TMessageLayout broken = LayoutMessage(words, font, 388, 500);
    // A word split over two lines would gain a blank when joined, such as "wor t12", and differ.
    // simplified() evens out the trailing blank and any blanks left at the breaks.
    EXPECT_EQ(broken.lines.join(QLatin1Char(' ')).simplified(), words.simplified());
}

}  // namespace
