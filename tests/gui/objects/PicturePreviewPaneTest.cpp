// The picture pane of the file dialogs: a registered format's picture for the selected
// file, nothing for other files, one load for a burst of selections, and no new load
// for an unchanged file.

#include "common/TestUtil.h"
#include "gui/objects/PicturePreviewPane.h"
#include "platform/PictureFormats.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PicturePreviewPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TPictureFormat format;
        format.description = QStringLiteral("test pictures");
        format.maxFileBytes = 1000;
        // The picture is as wide as the file is long, so that tests see which file it is.
        format.loader = [this](const QByteArray& bytes) {
            ++loads;
            QImage image(int(bytes.size()), 1, QImage::Format_RGB32);
            image.fill(Qt::black);
            return image;
        };
        RegisterPictureFormat(QStringLiteral("pic"), format);
    }
    void TearDown() override { UnregisterPictureFormat(QStringLiteral("pic")); }

    QString File(const QString& name, int bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(tvtest::WriteFileBytes(path, QByteArray(bytes, 'x')));
        return path;
    }
    // Runs the event loop until the pane's pending update is done.
    static void Idle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    int loads = 0;
};

TEST_F(PicturePreviewPaneTest, ShowsTheRegisteredPictureOfTheFileItComesToRestOn)
{
    TPicturePreviewPane pane;
    EXPECT_EQ(pane.objectName(), QStringLiteral("PicturePreview"));
    // A burst of selections, as the arrow keys give in a long list: one load.
    for (int i = 1; i <= 50; ++i)
        pane.currentChanged(File(QStringLiteral("f%1.pic").arg(i), i));
    Idle();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(pane.GetPicture().width(), 50);

    // The same unchanged file again: kept, not loaded; a rewritten one is loaded again.
    const QString last = dir.filePath(QStringLiteral("f50.pic"));
    pane.currentChanged(dir.filePath(QStringLiteral("f1.pic")));
    pane.currentChanged(last);
    Idle();
    EXPECT_EQ(loads, 1);
    File(QStringLiteral("f50.pic"), 7);
    pane.currentChanged(last);
    Idle();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(pane.GetPicture().width(), 7);

    struct TCase {
        const char* reason;
        QString path;
    } const cases[] = {
        {"no format for the extension", File(QStringLiteral("f.txt"), 3)},
        {"larger than the format reads", File(QStringLiteral("big.pic"), 1001)},
        {"a folder", dir.path()},
        {"nothing selected", QString()},
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.pic"))).constData(), 0600), 0);
    for (const TCase& c : cases) {
        pane.currentChanged(last);
        Idle();
        ASSERT_FALSE(pane.GetPicture().isNull());
        pane.currentChanged(c.path);
        Idle();
        EXPECT_TRUE(pane.GetPicture().isNull()) << c.reason;
    }
    pane.currentChanged(dir.filePath(QStringLiteral("pipe.pic")));
    Idle();
    EXPECT_TRUE(pane.GetPicture().isNull()) << "a FIFO is never opened";
}

TEST_F(PicturePreviewPaneTest, SitsBesideTheFileListAndFollowsTheSelection)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    TPicturePreviewPane* pane = TPicturePreviewPane::AddTo(dialog);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(dialog.findChild<TPicturePreviewPane*>(QStringLiteral("PicturePreview")), pane);
    emit dialog.currentChanged(File(QStringLiteral("a.pic"), 4));
    Idle();
    EXPECT_EQ(pane->GetPicture().width(), 4);
}

}  // namespace
