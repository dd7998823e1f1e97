// F1 on the real main window and its dialogs, with the URL opener replaced: the key
// opens what the form's Help button (or the Help menu) opens, page by page, nothing
// during a print run or a quiet run; and the message when no program shows the page.

#include "MainWindowTestFixture.h"

#include "app/HelpTable.h"
#include "app/ZoomfaktorDialog.h"
#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "core/PrintRunActive.h"
#include "core/TranslatedText.h"
#include "document/Etikette.h"
#include "gui/data/Datenbanksetup.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/SeiteneigenschaftenDialog.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerEinrichten.h"
#include "platform/UrlOpener.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <functional>
#include <tuple>
#include <vector>

namespace {

using tvtest::MainWindowFixture;

// The pages as the build copies them beside the program.
QString HelpBesideTheProgram()
{
    return QFileInfo(QStringLiteral(TV_TRIVANTA_PATH)).absolutePath() + QStringLiteral("/help");
}

QUrl PageUrl(const QString& language, const char* page, const char* anchor)
{
    QUrl url = QUrl::fromLocalFile(HelpBesideTheProgram() + QLatin1Char('/') + language + QLatin1Char('/') +
                                   QLatin1String(page));
    if (*anchor)
        url.setFragment(QLatin1String(anchor));
    return url;
}

class HelpKey : public MainWindowFixture {
protected:
    HelpKey()
    {
        SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return m_bOpenerWorks;
        });
    }
    ~HelpKey() override { SetUrlOpener({}); }

    TMainForm& ShownForm(int language = 1)
    {
        TMainForm& form = Form(language);
        form.SetHelpFolders({HelpBesideTheProgram()});
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    // What pressing F1 on window opened.
    QList<QUrl> PressF1(QWidget* window)
    {
        m_opened.clear();
        QTest::keyClick(window, Qt::Key_F1);
        return m_opened;
    }

    // What clicking the dialog's Help button opened.
    QList<QUrl> ClickHelp(QDialog& dialog)
    {
        m_opened.clear();
        dialog.findChild<QAbstractButton*>(QStringLiteral("cmdHelp"))->click();
        return m_opened;
    }

    // On every page of the dialog's tab widget: the Help button and F1 each open one
    // address, the same one; the addresses of the pages, in page order.
    QList<QUrl> HelpAndF1OnEachPage(QDialog& dialog, const char* pageControl)
    {
        auto* pages = dialog.findChild<QTabWidget*>(QLatin1String(pageControl));
        EXPECT_NE(pages, nullptr) << pageControl;
        QList<QUrl> urls;
        for (int page = 0; pages && page < pages->count(); ++page) {
            SCOPED_TRACE(page);
            pages->setCurrentIndex(page);
            const QList<QUrl> button = ClickHelp(dialog);
            const QList<QUrl> key = PressF1(&dialog);
            EXPECT_EQ(button.size(), 1);
            EXPECT_EQ(key, button);
            urls << button.value(0);
        }
        return urls;
    }

    QList<QUrl> m_opened;
    bool m_bOpenerWorks = true;
};

int DistinctCount(const QList<QUrl>& urls) { return int(QSet<QUrl>(urls.begin(), urls.end()).size()); }

}  // namespace

TEST_F(HelpKey, F1InTheMainWindowOpensWhatTheHelpMenuOpens)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        TMainForm& form = ShownForm(language);
        m_opened.clear();
        form.GetAction(actHelpUserhelp)->trigger();
        const QList<QUrl> menu = m_opened;
        const QString folder = language == 1 ? QStringLiteral("de") : language == 2 ? QStringLiteral("ru") : QStringLiteral("en");
        EXPECT_EQ(menu, QList<QUrl>{PageUrl(folder, "index.html", "")});
        EXPECT_EQ(PressF1(&form), menu);
        // Also with a label window holding the focus.
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_EQ(PressF1(QApplication::focusWidget() ? QApplication::focusWidget() : &form), menu);
        m_pForm.reset();
    }
}

// On every page of three multi-page dialogs, in a language each, F1 opens what the
// page's Help button opens, and the pages open pages of their own.
TEST_F(HelpKey, F1OnEachPageOfAPagedDialogOpensWhatItsHelpButtonOpens)
{
    struct Row {
        const char* dialog;
        int language;
        const char* pageControl;
        std::function<void(TMainForm&)> open;  // runs the dialog; the runner walks its pages
        int pages;
        std::vector<std::tuple<int, const char*, const char*, const char*>> expected;  // page, folder, file, anchor
    };
    const Row rows[] = {
        {"label page", 1, "PageControl",
         [this](TMainForm&) {
             TMDIChild* window = OpenBox();
             ASSERT_NE(window, nullptr);
             RunSeiteneigenschaftenDialog(&window->GetEtikette(), 0);
         },
         7, {{0, "de", "label-page.html", "label"}, {6, "de", "label-page.html", "info"}}},
        {"printer properties", 3, "pgDrucker",
         [](TMainForm& form) {
             auto* printer = new TZwPrinter();
             printer->SetName(QStringLiteral("Shipping"));
             printer->SetPort(QStringLiteral("LPT9"));
             printer->SetPortParameter(QStringLiteral("UNI"));
             form.GetPrinters()->Add(printer);
             ShowPrinterPropertiesDialog(printer);
         },
         5, {{2, "en", "printer-properties.html", "connections"}}},
        {"database set-up", 2, "pgDatenbank",
         [this](TMainForm&) {
             TMDIChild* window = OpenBox();
             ASSERT_NE(window, nullptr);
             TZwDatabase definition;
             RunDatenbanksetupDialog(&window->GetEtikette(), &definition);
         },
         4, {{3, "ru", "database-setup.html", "query"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        TMainForm& form = ShownForm(row.language);
        // The status page may find no printer on the port; the query page says that
        // nothing is defined.
        tvtest::TMessageCapture messages;
        QList<QUrl> urls;
        {
            tvtest::TScopedModalRunner runner(
                [&](QDialog& dialog) { urls = HelpAndF1OnEachPage(dialog, row.pageControl); });
            row.open(form);
        }
        ASSERT_EQ(urls.size(), row.pages);
        EXPECT_EQ(DistinctCount(urls), row.pages);
        for (const auto& [page, folder, file, anchor] : row.expected)
            EXPECT_EQ(urls[page], PageUrl(QString::fromLatin1(folder), file, anchor)) << "page " << page;
        m_pForm.reset();
    }
}

// Forms without a Help button open their own page on F1; a nested dialog answers for
// itself, not for the one below it.
TEST_F(HelpKey, F1InFormsWithoutAHelpButtonOpensTheirOwnPage)
{
    ShownForm(3);
    ASSERT_NE(OpenBox(), nullptr);
    QList<QUrl> zoom;
    {
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) { zoom = PressF1(&dialog); });
        ShowZoomfaktorDialog();
    }
    EXPECT_EQ(zoom, QList<QUrl>{PageUrl(QStringLiteral("en"), "zoom-factor.html", "zoom-factor")});

    QList<QUrl> list;
    QList<QUrl> wizard;
    {
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            if (dialog.objectName() == QLatin1String("TfrmDruckerNeu")) {
                wizard = PressF1(&dialog);
                return;
            }
            list = PressF1(&dialog);
            // The wizard from the list's new-printer row, over the list.
            auto& printers = static_cast<TfrmDruckerEinrichten&>(dialog);
            printers.SelectRow(1);
            printers.sgDruckerDblClick();
        });
        ShowDruckerEinrichtenDialog();
    }
    EXPECT_EQ(list, QList<QUrl>{PageUrl(QStringLiteral("en"), "printer-list.html", "printer-list")});
    EXPECT_EQ(wizard, QList<QUrl>{PageUrl(QStringLiteral("en"), "new-printer.html", "wizard")});
}

TEST_F(HelpKey, F1InTheMainWindowOpensNothingDuringAPrintRunOrAQuietRun)
{
    TMainForm& form = ShownForm();
    TMDIChild* window = OpenBox();
    ASSERT_NE(window, nullptr);
    {
        TPrintRunActive run;
        ASSERT_TRUE(run.IsOwner());
        EXPECT_TRUE(PressF1(&form).isEmpty());
        // A dialog opened meanwhile (the run's own print dialog, say) answers as its
        // Help button does.
        QList<QUrl> inDialog;
        QList<QUrl> button;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            inDialog = PressF1(&dialog);
            button = ClickHelp(dialog);
        });
        RunSeiteneigenschaftenDialog(&window->GetEtikette(), 0);
        EXPECT_EQ(inDialog.size(), 1);
        EXPECT_EQ(inDialog, button);
    }
    form.SetQuiet(true);
    EXPECT_TRUE(PressF1(&form).isEmpty());
    form.SetQuiet(false);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(PressF1(&form).size(), 1) << "F1 answers again after the run";
}

// The page is there but no program shows it: the message names the page's file, which
// the user can open by hand, and is not the text for a missing page.
TEST_F(HelpKey, WithoutABrowserTheMessageNamesThePagesFile)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        TMainForm& form = ShownForm(language);
        m_bOpenerWorks = false;
        tvtest::TMessageCapture messages;
        form.ShowHelpContext(131407);
        ASSERT_EQ(m_opened.size(), 1);
        const QString file = m_opened[0].toLocalFile();
        EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_HELPNOVIEWER"), {file}));
        EXPECT_TRUE(messages.texts[0].contains(file));
        EXPECT_NE(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_HELPNOTFOUND"), {file}));
        m_opened.clear();
        m_pForm.reset();
    }
}
