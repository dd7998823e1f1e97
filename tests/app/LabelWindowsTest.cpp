#include "app/MainForm.h"

#include "AppTestFiles.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/LabelPreview.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/PicturePreviewPane.h"
#include "gui/widgets/DialogSupport.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class LabelWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { TMainForm::SetFileDialogRunner(nullptr); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The name the window keeps: symbolic links resolved.
    QString Canonical(const QString& name) const { return QFileInfo(Path(name)).canonicalFilePath(); }

    static QStringList Captions(const TMainForm& form)
    {
        QStringList captions;
        for (const TMDIChild* child : form.GetLabelWindows())
            captions << child->GetCaption();
        return captions;
    }

    QTemporaryDir m_dir;
};

// A label already open only gets the focus: under its own name again and under a
// path through a symbolic link to its folder alike.
TEST_F(LabelWindowsTest, OneWindowPerFileAlsoThroughALinkedFolder)
{
    TMainForm form;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("labels")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("labels")), Path(QStringLiteral("alias"))));
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("labels/box.tv"))));

    form.OpenLabelFile(Path(QStringLiteral("labels/box.tv")), false);
    TMDIChild* first = form.GetActiveLabelWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFileName(), Canonical(QStringLiteral("labels/box.tv")));
    form.FileNewExecute();
    ASSERT_NE(form.GetActiveLabelWindow(), first);

    form.OpenLabelFile(Path(QStringLiteral("labels/box.tv")), false);
    EXPECT_EQ(form.GetActiveLabelWindow(), first);
    form.FileNewExecute();
    form.OpenLabelFile(Path(QStringLiteral("alias/box.tv")), false);
    EXPECT_EQ(form.GetActiveLabelWindow(), first);
    EXPECT_EQ(form.GetLabelWindows().size(), 3);
    EXPECT_EQ(form.GetRecentList().Get(0), Canonical(QStringLiteral("labels/box.tv")));
    EXPECT_TRUE(form.GetRecentList().Get(1).isEmpty());
}

// A label whose file holds no placement that applies (all 0, as a command-line run
// saves it) opens as a new window does: inside the MDI area, large enough for the
// label, one title bar below the window before it - not collapsed to its title bar.
TEST_F(LabelWindowsTest, AFileWithoutAPlacementOpensAsANewWindow)
{
    TMainForm form;
    form.showNormal();
    // Room below the menus and tool bars for two cascaded windows.
    form.resize(1100, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.FileNewExecute();
    QMdiSubWindow* first = form.GetMdiArea()->currentSubWindow();
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    QMdiSubWindow* second = form.GetMdiArea()->currentSubWindow();
    ASSERT_NE(first, second);
    const QRect area = form.GetMdiArea()->viewport()->rect();
    for (QMdiSubWindow* frame : {first, second}) {
        const auto* child = qobject_cast<TMDIChild*>(frame->widget());
        EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().width() << "x" << frame->geometry().height();
        EXPECT_GE(child->GetImageHeight(), 200) << "not collapsed";
        EXPECT_GE(child->GetImageWidth(), 400);
        const TEtikette& doc = child->GetEtikette();
        const int labelWidth = int(doc.GetLabelWidth() * doc.GetZoomFactor() * 10.0);
        if (frame->width() < area.width()) {
            EXPECT_GE(child->GetImageWidth(), labelWidth) << "the whole label shows";
        }
    }
    const int step = first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first);
    EXPECT_EQ(second->pos(), first->pos() + QPoint(step, step)) << "cascaded";
}

// A new label beside a maximised one opens maximised, as a label opened from a file
// does: it neither opens small nor leaves the label before it restored.
TEST_F(LabelWindowsTest, ANewLabelBesideAMaximisedOneOpensMaximised)
{
    TMainForm form;
    form.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.FileNewExecute();
    QMdiSubWindow* first = form.GetMdiArea()->currentSubWindow();
    first->showMaximized();
    form.FileNewExecute();
    QMdiSubWindow* second = form.GetMdiArea()->currentSubWindow();
    ASSERT_NE(first, second);
    EXPECT_TRUE(second->isMaximized()) << "a new label";
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    QMdiSubWindow* third = form.GetMdiArea()->currentSubWindow();
    ASSERT_NE(second, third);
    EXPECT_TRUE(third->isMaximized()) << "a label from a file";

    // Restored, the new windows show at their cascaded size, not collapsed.
    third->showNormal();
    EXPECT_GE(qobject_cast<TMDIChild*>(third->widget())->GetImageHeight(), 200);
}

// The zoom box shows the active label's zoom: a new label in a fresh program, a label
// opened with its stored zoom, and each of two windows as it becomes active again.
TEST_F(LabelWindowsTest, TheZoomBoxShowsTheActiveLabelsZoom)
{
    TMainForm form;
    form.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* box = form.GetZoomBox();
    EXPECT_EQ(box->currentText(), QString());
    form.FileNewExecute();
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(box->currentIndex(), 4);

    // A label stored at 200 %, opened again.
    TMDIChild* stored = form.GetActiveLabelWindow();
    stored->GetEtikette().SetZoomIndex(6);
    ASSERT_TRUE(stored->SaveAs(Path(QStringLiteral("zoomed.tv"))));
    // A copy: the window keeps its lock on the saved file until it is gone.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("zoomed.tv")), Path(QStringLiteral("copy.tv"))));
    form.GetMdiArea()->currentSubWindow()->close();
    stored = nullptr;
    form.FileNewExecute();
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));
    form.OpenLabelFile(Path(QStringLiteral("copy.tv")), false);
    ASSERT_EQ(form.GetLabelWindows().size(), 2);
    EXPECT_EQ(form.GetActiveLabelWindow()->GetEtikette().GetZoomFactor(), 2.0);
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));

    // Two windows at different zooms, one between the steps.
    QMdiSubWindow* opened = form.GetMdiArea()->currentSubWindow();
    QMdiSubWindow* fresh = form.GetMdiArea()->subWindowList().value(0);
    ASSERT_NE(opened, fresh);
    form.GetMdiArea()->setActiveSubWindow(fresh);
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));
    qobject_cast<TMDIChild*>(fresh->widget())->SetZoomFactor(1.25);
    EXPECT_EQ(box->currentText(), QStringLiteral("125%"));
    form.GetMdiArea()->setActiveSubWindow(opened);
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));
    form.GetMdiArea()->setActiveSubWindow(fresh);
    EXPECT_EQ(box->currentText(), QStringLiteral("125%"));
    EXPECT_EQ(box->currentIndex(), -1);
}

// New windows are numbered by the windows open, the new one included, so a number
// comes again once a window was closed.
TEST_F(LabelWindowsTest, CaptionsCountTheOpenWindows)
{
    TMainForm form;
    form.FileNewExecute();
    form.FileNewExecute();
    EXPECT_EQ(Captions(form), (QStringList{QStringLiteral("Etikette2"), QStringLiteral("Etikette1")}));
    form.GetMdiArea()->currentSubWindow()->close();
    ASSERT_EQ(form.GetLabelWindows().size(), 1);
    form.FileNewExecute();
    EXPECT_EQ(form.GetActiveLabelWindow()->GetCaption(), QStringLiteral("Etikette2"));
    EXPECT_EQ(form.CloseAllLabelWindows(), 0);
    EXPECT_EQ(form.GetActiveLabelWindow(), nullptr);
}

// Closing all asks each window in turn; a window whose question is answered Cancel
// stays, the others go, and the main window's own close is refused while one stays.
TEST_F(LabelWindowsTest, CloseAllKeepsAWindowThatRefuses)
{
    TMainForm form;
    form.FileNewExecute();
    TMDIChild* modified = form.GetActiveLabelWindow();
    modified->SetSyncMarkPrintable(true);  // an undo step: the label is modified
    ASSERT_TRUE(modified->GetEtikette().IsModified());
    form.FileNewExecute();
    tvtest::TMessageCapture capture(mrCancel);
    EXPECT_EQ(form.CloseAllLabelWindows(), 1);
    EXPECT_EQ(capture.texts.size(), 1);
    EXPECT_EQ(form.GetLabelWindows(), QList<TMDIChild*>{modified});
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
}

// A label that does not load leaves no window, no lock file and no recent entry.
TEST_F(LabelWindowsTest, ALabelThatFailsToLoadLeavesNoWindow)
{
    TMainForm form;
    tvtest::TMessageCapture capture;
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("bad.tv")), "this is no label"));
    std::uint8_t result = 0;
    form.OpenLabelFile(Path(QStringLiteral("bad.tv")), false, false, result);
    EXPECT_EQ(result, 6);
    EXPECT_TRUE(form.GetLabelWindows().isEmpty());
    EXPECT_EQ(form.GetMdiArea()->subWindowList().size(), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("bad.lck"))));
    EXPECT_TRUE(form.GetRecentList().Get(0).isEmpty());
    // Once, with why: the file holds no element at all.
    EXPECT_EQ(capture.texts, QStringList{GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') +
                                         GetTranslatedText("IDT_LOADREASON_EMPTY")})
        << capture.texts.join('|').toStdString();
}

TEST_F(LabelWindowsTest, RecentFileThatIsGoneIsDroppedWithAMessage)
{
    TMainForm form;
    tvtest::TMessageCapture capture;
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("kept.tv"))));
    form.GetRecentList().Add(Canonical(QStringLiteral("kept.tv")));
    form.GetRecentList().Add(Path(QStringLiteral("gone.tv")));

    form.Recent1Execute();
    EXPECT_EQ(capture.texts, QStringList{GetTranslatedText("IDT_FILENOTEXIST")});
    EXPECT_EQ(capture.icons, std::vector<TMsgIcon>{TMsgIcon::Warning});
    EXPECT_EQ(form.GetRecentList().Get(0), Canonical(QStringLiteral("kept.tv")));
    EXPECT_EQ(form.GetRecentList().FindFirstEmpty(), 1);
    EXPECT_TRUE(form.GetLabelWindows().isEmpty());

    form.Recent1Execute();
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr);
    EXPECT_EQ(form.GetActiveLabelWindow()->GetFileName(), Canonical(QStringLiteral("kept.tv")));
}

// A label that cannot be opened gets no window, not even an empty one, and the message
// names the system's reason; a recent entry that is out of reach stays in the list.
TEST_F(LabelWindowsTest, LabelsThatCannotBeOpenedAreRefusedWithTheSystemsReason)
{
    TMainForm form;
    tvtest::TMessageCapture capture;
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("loop.tv")), Path(QStringLiteral("loop.tv"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.tv")));
    const QString loadError = GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n');
    const QString loop =
        loadError + FormatTranslatedText(QStringLiteral("IDT_LOADREASON_READ"), {QString::fromLocal8Bit(std::strerror(ELOOP))});
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {Path(QStringLiteral("loop.tv")), loop},
        {Path(QStringLiteral("folder.tv")), loadError + GetTranslatedText("IDT_LOADREASON_NOTFILE")},
        {QStringLiteral("/dev/zero"), loadError + GetTranslatedText("IDT_LOADREASON_NOTFILE")},
        {Path(QStringLiteral("missing/box.tv")), GetTranslatedText("IDT_FILENOTEXIST")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        capture.texts.clear();
        std::uint8_t result = 0;
        form.OpenLabelFile(c.path, false, false, result);
        EXPECT_EQ(result, 6);
        EXPECT_EQ(capture.texts, QStringList{c.message});
        EXPECT_TRUE(form.GetLabelWindows().isEmpty());
        EXPECT_EQ(form.GetMdiArea()->subWindowList().size(), 0);
    }

    form.GetRecentList().Add(Path(QStringLiteral("loop.tv")));
    capture.texts.clear();
    form.Recent1Execute();
    EXPECT_EQ(capture.texts, QStringList{loop});
    EXPECT_EQ(form.GetRecentList().Get(0), Path(QStringLiteral("loop.tv"))) << "it may be mended";
    EXPECT_TRUE(form.GetLabelWindows().isEmpty());
}

TEST_F(LabelWindowsTest, PrintingWithoutPrintersSaysSo)
{
    TMainForm form;
    tvtest::TMessageCapture capture;
    form.FileNewExecute();
    form.FilePrintExecute();
    EXPECT_EQ(capture.texts, QStringList{GetTranslatedText("IDT_NOPRINTER")});
    EXPECT_EQ(capture.icons, std::vector<TMsgIcon>{TMsgIcon::Information});
}

// New objects are made for the active label's resolution (a loaded label is adapted to
// its standard printer, else the default printer); asked for the printer, or without a
// label window, the default printer's; without either 300 dpi.
TEST_F(LabelWindowsTest, ResolutionCodeFollowsTheActiveLabel)
{
    TMainForm form;
    EXPECT_EQ(form.GetDpiCode(false), 2);
    auto* fine = new TZwPrinter();
    fine->SetName(QStringLiteral("fine"));
    fine->SetDpi(600);
    auto* coarse = new TZwPrinter();
    coarse->SetName(QStringLiteral("coarse"));
    coarse->SetDpi(203);
    coarse->SetDefault(true);
    form.GetPrinters()->Add(fine);
    form.GetPrinters()->Add(coarse);
    EXPECT_EQ(form.GetDpiCode(false), 1);
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("fine.tv")), 300, QStringLiteral("fine")));
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("plain.tv")), 300));

    form.OpenLabelFile(Path(QStringLiteral("fine.tv")), false);
    EXPECT_EQ(form.GetDpiCode(false), 3);
    EXPECT_EQ(form.GetDpi(false), 600);
    EXPECT_EQ(form.GetDpiCode(true), 1);
    form.OpenLabelFile(Path(QStringLiteral("plain.tv")), false);
    EXPECT_EQ(form.GetDpiCode(false), 1);
    form.OpenLabelFile(Path(QStringLiteral("fine.tv")), false);
    EXPECT_EQ(form.GetDpiCode(false), 3);
}

// The label-file dialogs are Qt's own (never the desktop's), with the label filters,
// "tv" as suffix and the label folder; the plain save dialog has neither filter nor
// suffix. Saving under a new name puts it first in the recent list.
TEST_F(LabelWindowsTest, FileDialogsAnswerOpenAndSaveAs)
{
    TMainForm form;
    form.GetEinstellungen()->SetEtikettenpfad(m_dir.path());
    form.FormCreate();
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    QStringList seen;
    QString answer = Path(QStringLiteral("box.tv"));
    TMainForm::SetFileDialogRunner([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
        const QStringList filters = dialog.nameFilters();
        seen << dialog.objectName() + QLatin1Char(' ') +
                    (filters.constFirst().startsWith(QLatin1String("Trivanta")) ? filters.join(QLatin1Char(';'))
                                                                               : QStringLiteral("-")) +
                    QLatin1Char(' ') + dialog.defaultSuffix();
        return answer;
    });

    form.FileOpenExecute();
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr);
    EXPECT_EQ(form.GetActiveLabelWindow()->GetFileName(), Canonical(QStringLiteral("box.tv")));

    answer = Path(QStringLiteral("copy.tv"));
    EXPECT_TRUE(form.SaveActiveLabelAs(QString()));
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_EQ(form.GetRecentList().Get(0), QFileInfo(answer).absoluteFilePath());
    EXPECT_EQ(form.GetRecentList().Get(1), Canonical(QStringLiteral("box.tv")));

    form.GetEinstellungen()->SetGraphVoransicht(false);
    answer.clear();  // cancelled
    EXPECT_FALSE(form.SaveActiveLabelAs(QString()));

    const QString filters = QStringLiteral(
        "Trivanta Dateien (*.tv *.tvx);Trivanta Etiketten (*.tv);Trivanta Transferdateien (*.tvx);Alle Dateien (*)");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("OpenPicDialog ") + filters + QStringLiteral(" tv"),
                                 QStringLiteral("SavePicDialog ") + filters + QStringLiteral(" tv"),
                                 QStringLiteral("SaveStdDialog - ")}))
        << seen.join('\n').toStdString();
}

// With "GraphVoransicht" the open and save dialogs show the selected label's picture
// beside the file list (a transfer file gets none); without it neither has the pane.
TEST_F(LabelWindowsTest, PicDialogsShowTheSelectedLabelsPicture)
{
    RegisterLabelPreviewFormat();
    TMainForm form;
    form.GetEinstellungen()->SetEtikettenpfad(m_dir.path());
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("box.tv")), Path(QStringLiteral("box.tvx"))));
    const QImage expected = TLabelPreview::PictureOf(tvtest::ReadFileBytes(Path(QStringLiteral("box.tv"))));
    ASSERT_EQ(expected.size(), QSize(150, 340));
    QStringList seen;
    TMainForm::SetFileDialogRunner([&](QFileDialog& dialog) {
        auto* pane = dialog.findChild<TPicturePreviewPane*>(QStringLiteral("PicturePreview"));
        QString entry = dialog.objectName();
        if (pane) {
            for (const QString& name : {QStringLiteral("box.tv"), QStringLiteral("box.tvx")}) {
                emit dialog.currentChanged(Path(name));
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                entry += QLatin1Char(' ') + name + (pane->GetPicture() == expected ? QStringLiteral(":label")
                                                    : pane->GetPicture().isNull() ? QStringLiteral(":none")
                                                                                  : QStringLiteral(":other"));
            }
        }
        seen << entry;
        return QString();
    });
    form.AskLabelFileToOpen();
    form.AskLabelFileToSave();
    form.GetEinstellungen()->SetGraphVoransicht(false);
    form.AskLabelFileToOpen();
    form.AskLabelFileToSave();
    UnregisterLabelPreviewFormat();
    EXPECT_EQ(seen, QStringList({"OpenPicDialog box.tv:label box.tvx:none", "SavePicDialog box.tv:label box.tvx:none",
                                 "OpenStdDialog", "SaveStdDialog"}));
}

// An automation run saves without touching the recent list.
TEST_F(LabelWindowsTest, SavingForAutomationLeavesTheRecentList)
{
    TMainForm form({QStringLiteral("/Automation")});
    ASSERT_TRUE(form.IsAutomation());
    EXPECT_FALSE(form.isVisible());
    form.FileNewExecute();
    EXPECT_TRUE(form.SaveActiveLabelAs(Path(QStringLiteral("auto.tv"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("auto.tv"))));
    EXPECT_TRUE(form.GetRecentList().Get(0).isEmpty());
}

// A label saved from a maximised window opens again, maximised: the placement is
// applied once the label is read, not while its window paints an empty document.
TEST_F(LabelWindowsTest, ALabelSavedMaximisedOpensAgain)
{
    TMainForm form;
    tvtest::TMessageCapture capture;
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr);
    form.GetMdiArea()->currentSubWindow()->showMaximized();
    ASSERT_TRUE(form.SaveActiveLabel());
    delete form.GetMdiArea()->currentSubWindow();

    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr) << capture.texts.join('|').toStdString();
    EXPECT_TRUE(form.GetMdiArea()->currentSubWindow()->isMaximized());
    EXPECT_EQ(form.GetActiveLabelWindow()->GetEtikette().GetObjectCount(), 1);
    EXPECT_TRUE(capture.texts.isEmpty()) << capture.texts.join('|').toStdString();
}

}  // namespace

// The printer set-up command opens the printer list; a resolution changed there reaches
// the open labels of that printer.
TEST_F(LabelWindowsTest, PrinterSetupAdaptsOpenLabelsAfterwards)
{
    TMainForm form;
    auto* fine = new TZwPrinter();
    fine->SetName(QStringLiteral("fine"));
    fine->SetDpi(600);
    fine->SetDefault(true);
    form.GetPrinters()->Add(fine);
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("fine.tv")), 300, QStringLiteral("fine")));
    form.OpenLabelFile(Path(QStringLiteral("fine.tv")), false);
    ASSERT_EQ(form.GetDpiCode(false), 3);

    QStringList opened;
    const TModalDialogRunner before = SetModalDialogRunner([&](QDialog& dialog) {
        opened << dialog.objectName();
        // What the properties dialog does when another model is chosen.
        form.GetPrinters()->FindPrinter(QStringLiteral("fine"))->SetDpi(203);
        return int(mrCancel);
    });
    form.DateiDruckerEinrichtenExecute();
    SetModalDialogRunner(before);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TfrmDruckerEinrichten")});
    EXPECT_EQ(form.GetDpiCode(false), 1);
}

// A new label takes the lowest number no open label window shows, so that two open
// labels never carry one name; a changed label's "*" does not hide its number, and a
// label opened from a file takes none.
TEST_F(LabelWindowsTest, NewLabelsTakeTheLowestFreeNumber)
{
    TMainForm form;
    const QString prefix = GetTranslatedText("IDT_ETIKETTE");
    const auto close = [&form](int index) {
        TMDIChild* child = form.GetLabelWindows().at(index);
        form.GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        form.GetMdiArea()->currentSubWindow()->close();
    };
    const auto sorted = [&form] {
        QStringList captions = Captions(form);
        captions.sort();
        return captions.join(QLatin1Char(' ')).toStdString();
    };
    form.FileNewExecute();
    form.FileNewExecute();
    EXPECT_EQ(sorted(), "Etikette1 Etikette2");
    // Closing the first frees its number for the next new label.
    close(Captions(form).indexOf(prefix + QStringLiteral("1")));
    form.FileNewExecute();
    EXPECT_EQ(form.GetActiveLabelWindow()->GetCaption(), prefix + QStringLiteral("1"));
    EXPECT_EQ(sorted(), "Etikette1 Etikette2");
    form.FileNewExecute();
    EXPECT_EQ(form.GetActiveLabelWindow()->GetCaption(), prefix + QStringLiteral("3"));

    // A changed label keeps its number taken.
    TMDIChild* second = form.GetLabelWindows().at(Captions(form).indexOf(prefix + QStringLiteral("2")));
    second->SetCaption(prefix + QStringLiteral("2*"));
    close(Captions(form).indexOf(prefix + QStringLiteral("3")));
    form.FileNewExecute();
    EXPECT_EQ(form.GetActiveLabelWindow()->GetCaption(), prefix + QStringLiteral("3"));

    // A label from a file has its file's name; its window number counts for nothing.
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("Etikette4.tv"))));
    form.OpenLabelFile(Path(QStringLiteral("Etikette4.tv")), false);
    form.FileNewExecute();
    EXPECT_EQ(form.GetActiveLabelWindow()->GetCaption(), prefix + QStringLiteral("4"));
    EXPECT_EQ(sorted(), "Etikette1 Etikette2* Etikette3 Etikette4 Etikette4.tv");
}
