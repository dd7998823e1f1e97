// The image chooser through its entry function: where it opens, what it preselects,
// what OK, double-click and Cancel hand back, the file information in German and
// English, the places list and the help button.

#include "gui/objects/Bildauswahl.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/ZwEinstellungen.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// SetUp fills a temporary image folder and points the settings at it; the tests then open the
// chooser through Run and look at its widgets inside the callback. The path variable passed to Run
// carries the start path in and the answer out.
class BildauswahlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        images = dir.filePath(QStringLiteral("images"));
        // Creates the image folder and its subfolder in one call. "sub" stays empty until a test
        // puts a file there.
        ASSERT_TRUE(QDir().mkpath(images + QStringLiteral("/sub")));
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            QImage picture(8, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(picture.save(images + QLatin1Char('/') + QString::fromLatin1(name)));
        }
        // Empty and relative paths are resolved against this setting, so it must be in place
        // before the chooser opens.
        services.GetEinstellungen()->SetGrafikpfad(images);
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }
    // The translator is a single instance for the whole program, and the language test ends in
    // English. Without the reset the tests run after it would inherit that.
    void TearDown() override { TTranslator::Instance().SetLanguage(TTranslator::German); }

    // Runs the chooser on path with drive and returns its result; path is updated.
    int Run(QString& path, const std::function<void(TfrmBildauswahl&)>& drive)
    {
        // Installed before ShowBildauswahl, which does not return until the dialog is done. A
        // callback that closes nothing is allowed: the call still comes back.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmBildauswahl*>(&dialog);
            ASSERT_NE(form, nullptr);
            drive(*form);
        });
        return ShowBildauswahl(path);
    }

    // Names in the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList Items(const TfrmBildauswahl& form)
    {
        QStringList names;
        for (int i = 0; i < form.lvImages->count(); ++i)
            names << form.lvImages->item(i)->text();
        return names;
    }
    static QString Selected(const TfrmBildauswahl& form)
    {
        const QList<QListWidgetItem*> items = form.lvImages->selectedItems();
        // constFirst() needs a non-empty list, so no selection is turned into an empty text, which
        // the table below uses for "nothing selected".
        return items.isEmpty() ? QString() : items.constFirst()->text();
    }

    tvtest::TTestServices services;
    QTemporaryDir dir;
    QString images;
};

// For a path that does not exist the chooser climbs until it finds a folder: from
// images/missing/deeper/x.png past "deeper" and "missing" to images. Nothing is selected then, and
// OK stays disabled.
TEST_F(BildauswahlTest, OpensInTheImageFolderTheGivenFilesFolderOrItsNearestParent)
{
    struct TCase {
        const char* reason;
        QString path;
        QString folder;
        QString selected;
    } const cases[] = {
        {"an empty path: the image folder", QString(), images, QString()},
        {"a file: its folder, the file selected", images + QStringLiteral("/b.png"), images, QStringLiteral("b.png")},
        {"a path relative to the image folder", QStringLiteral("c.png"), images, QStringLiteral("c.png")},
        {"a file not in the list: its folder, nothing selected", images + QStringLiteral("/gone.png"), images,
         QString()},
        {"a missing folder: its nearest existing parent", images + QStringLiteral("/missing/deeper/x.png"), images,
         QString()},
        {"a folder", images + QStringLiteral("/sub"), images + QStringLiteral("/sub"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // Run writes its answer into the path, so each case works on a copy of the constant table
        // entry.
        QString path = c.path;
        const int result = Run(path, [&](TfrmBildauswahl& form) {
            EXPECT_EQ(form.GetFolder(), c.folder);
            EXPECT_EQ(form.lblVerzeichnis->text(), c.folder);
            EXPECT_EQ(form.lblVerzeichnis->textFormat(), Qt::PlainText);
            EXPECT_EQ(Selected(form), c.selected);
            EXPECT_EQ(form.cmdOk->isEnabled(), !c.selected.isEmpty()) << "OK only with a selection";
            EXPECT_FALSE(form.pbProgress->isVisible());
            // The contents are checked only for the image folder; "sub" holds no pictures in this
            // test.
            if (c.folder == images) {
                EXPECT_EQ(Items(form), QStringList({"a.png", "b.png", "c.png"}));
            }
            // The folder tree stands on the folder shown.
            auto* folders = qobject_cast<QFileSystemModel*>(form.DirectoryListBox->model());
            ASSERT_NE(folders, nullptr);
            EXPECT_EQ(folders->filePath(form.DirectoryListBox->currentIndex()), c.folder);
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        EXPECT_EQ(result, mrCancel);
        // Cancel empties the path even when the chooser was opened on an existing file, so a
        // caller cannot take the old path for a new choice.
        EXPECT_TRUE(path.isEmpty());
    }
}

TEST_F(BildauswahlTest, OkAndDoubleClickHandBackTheFolderAndTheSelectedName)
{
    QString path;
    EXPECT_EQ(Run(path,
                  [](TfrmBildauswahl& form) {
                      // Row 2 is c.png, counting from 0 in a.png, b.png, c.png.
                      form.lvImages->setCurrentRow(2);
                      ClickButton(form, QStringLiteral("cmdOk"));
                  }),
              mrOk);
    EXPECT_EQ(path, images + QStringLiteral("/c.png"));

    // Starts with c.png selected, so getting a.png back proves that the clicks moved the selection
    // before the chooser closed.
    path = images + QStringLiteral("/c.png");
    EXPECT_EQ(Run(path,
                  [](TfrmBildauswahl& form) {
                      QListWidgetItem* item = form.lvImages->item(0);
                      // visualItemRect is given in the coordinates of the viewport, so the clicks
                      // are sent to the viewport and not to the list widget around it.
                      const QRect box = form.lvImages->visualItemRect(item);
                      QTest::mouseClick(form.lvImages->viewport(), Qt::LeftButton, {}, box.center());
                      QTest::mouseDClick(form.lvImages->viewport(), Qt::LeftButton, {}, box.center());
                  }),
              mrOk);
    EXPECT_EQ(path, images + QStringLiteral("/a.png"));

    // OK does nothing while nothing is selected; Cancel empties the path even with a
    // thumbnail selected, and so does Escape.
    path = images + QStringLiteral("/a.png");
    EXPECT_EQ(Run(path,
                  [](TfrmBildauswahl& form) {
                      form.lvImages->clearSelection();
                      EXPECT_FALSE(form.cmdOk->isEnabled());
                      ClickButton(form, QStringLiteral("cmdOk"));
                      EXPECT_TRUE(form.isVisible());
                      form.lvImages->setCurrentRow(1);
                      EXPECT_TRUE(form.cmdOk->isEnabled());
                      ClickButton(form, QStringLiteral("cmdAbbrechen"));
                  }),
              mrCancel);
    EXPECT_TRUE(path.isEmpty());
    // Filled again, because the Cancel before it emptied the path and the check after Escape would
    // otherwise prove nothing.
    path = images + QStringLiteral("/a.png");
    EXPECT_EQ(Run(path, [](TfrmBildauswahl& form) { tvtest::PressEscape(form); }), mrCancel);
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(BildauswahlTest, SelectedFileShowsNameSizeAndTimeInTheInterfaceLanguage)
{
    // A picture file of 1,234,567 bytes (its tail is never read) from a known local time.
    QFile big(images + QStringLiteral("/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(1234567));
    big.close();
    // Built as local time and converted to seconds for the file system. The chooser's local
    // display turns it back into 09:05:04, whatever time zone the test runs in.
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 4));
    // The first entry is the access time, left alone by UTIME_OMIT, the second the modification
    // time to set. This comes after close(), since writing to the file would set a new
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(when.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(big.fileName()).constData(), times, 0), 0);

    struct TCase {
        TTranslator::Language language;
        const char* title;
        const char* captions;
        const char* size;
        const char* time;
    } const cases[] = {
        {TTranslator::German, "Bildauswahl", "Name:|Grösse:|Zeitstempel:", "1.234.567 Byte", "07.03.2024 09:05:04"},
        {TTranslator::English, "Picture Selection", "Name:|Size:|Timestamp:", "1,234,567 bytes", "2024-03-07 09:05:04"},
    };
    for (const TCase& c : cases) {
        TTranslator::Instance().SetLanguage(c.language);
        // Set anew for each language, because Run hands back an emptied path when the dialog is
        // not confirmed.
        QString path = big.fileName();
        Run(path, [&](TfrmBildauswahl& form) {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(QStringList({form.lblName->text(), form.lblGroesse->text(), form.lblZeitstempel->text()})
                          .join(QLatin1Char('|')),
                      QString::fromUtf8(c.captions));
            EXPECT_EQ(form.lblNameData->text(), QStringLiteral("big.png"));
            EXPECT_EQ(form.lblGroesseData->text(), QString::fromUtf8(c.size));
            EXPECT_EQ(form.lblZeitstempelData->text(), QString::fromUtf8(c.time));
            // As plain text, a file name containing angle brackets is shown as it is and not read
            // as markup.
            for (const QLabel* label : {form.lblNameData, form.lblGroesseData, form.lblZeitstempelData})
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
        });
    }
}

TEST_F(BildauswahlTest, PlacesAndFolderTreeChangeTheFolderShown)
{
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(images + QStringLiteral("/sub/inner.png")));
    QString path;
    Run(path, [&](TfrmBildauswahl& form) {
        QStringList places;
        for (int i = 0; i < form.DriveComboBox->count(); ++i)
            places << form.DriveComboBox->itemData(i).toString();
        // Guards the use of index 2 further down. Only the first three places are fixed, and more
        // may follow them.
        ASSERT_GE(places.size(), 3);
        EXPECT_EQ(places.mid(0, 3), QStringList({"/", QDir::homePath(), images}));

        auto* folders = qobject_cast<QFileSystemModel*>(form.DirectoryListBox->model());
        // Selecting a folder in the tree is enough to change the list. The new folder starts
        // without a selection, so OK is disabled.
        form.DirectoryListBox->setCurrentIndex(folders->index(images + QStringLiteral("/sub")));
        EXPECT_EQ(form.GetFolder(), images + QStringLiteral("/sub"));
        EXPECT_EQ(Items(form), QStringList({"inner.png"}));
        EXPECT_FALSE(form.cmdOk->isEnabled());

        // Setting the index from code does not send activated(), which Qt keeps for a choice by
        // the user, so the test emits it itself. Entry 2 is the image folder.
        form.DriveComboBox->setCurrentIndex(2);
        emit form.DriveComboBox->activated(2);
        EXPECT_EQ(form.GetFolder(), images);
        EXPECT_EQ(Items(form), QStringList({"a.png", "b.png", "c.png"}));

        ClickButton(form, QStringLiteral("cmdHelp"));
        // Comparing the whole vector also shows that help was called exactly once.
        EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131208}));
    });
}

TEST_F(BildauswahlTest, QuietRunsOpenNothingAndGiveCancel)
{
    services.SetQuiet(true);
    QString path = images + QStringLiteral("/a.png");
    // Has no callback and only records dialogs. Its empty list shows that none was opened, and the
    // path is still emptied, just as after Cancel.
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(ShowBildauswahl(path), mrCancel);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(runner.Dialogs().isEmpty());
}

}  // namespace
