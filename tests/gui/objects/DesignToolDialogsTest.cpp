// The design tools for barcodes, images, boxes, rounded boxes, circles and lines with
// the dialogs the program installs: a drawn object is kept, as one undo step, when its
// dialog is confirmed, and dropped when it is cancelled.

#include "gui/objects/BildDialog.h"
#include "gui/objects/ObjectDialogForms.h"

#include "common/ModalRunner.h"
#include "core/ZwEinstellungen.h"
#include "document/EditFixture.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphBild.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tvtest::Down;
using tvtest::Move;
using tvtest::Up;

// Each tool is played twice in a fresh editor, once ending with OK and once with Cancel, and the
// object count, undo count and dialog name are compared with what that ending should leave behind.
TEST(DesignToolDialogs, ADrawnObjectIsKeptWhenItsDialogIsConfirmed)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(qRgb(20, 120, 200));
    ASSERT_TRUE(picture.save(images.filePath(QStringLiteral("logo.png"))));
    // The runner answers in place of a file chooser, giving the full path of the picture and mrOk.
    // It refers to the local folder, so it has to be taken out again before this test returns.
    SetImageChooserRunner([&images](QString& path) {
        path = images.filePath(QStringLiteral("logo.png"));
        return int(mrOk);
    });
    InstallObjectDialogs();

    // Tools 5 and 7 expect the same form and the same atom type, so this table does not tell a
    // plain box from a rounded one.
    struct TCase {
        int tool;
        const char* form;
        TGraphAtomType type;
    } const cases[] = {
        {3, "TfrmBarcode", TGraphAtomType::eBarcode}, {4, "TfrmBild", TGraphAtomType::eGraphic},
        {5, "TfrmRechteck", TGraphAtomType::eBox},
        {6, "TfrmKreis", TGraphAtomType::eCircle}, {7, "TfrmRechteck", TGraphAtomType::eBox},
        {8, "TfrmLinie", TGraphAtomType::eLine},
    };
    for (const TCase& c : cases) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(c.form) + (confirm ? ", OK" : ", Cancel"));
            // A new fixture for each ending lets the undo count be checked as a plain 1 or 0, with
            // nothing left over from the previous pass.
            tvtest::TEditFixture f;
            f.services.GetEinstellungen()->SetGrafikpfad(images.path());
            f.services.SetTool(c.tool);
            const int before = f.doc.GetObjectCount();
            // The handler has to be in place before the drag, because the dialog comes up while
            // the drag is played. The choose button is looked up by name and skipped in dialogs
            // that have none.
            tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
                if (auto* choose = dialog.findChild<QAbstractButton*>(QStringLiteral("cmdSelectPfadEtiketten")))
                    choose->click();
                tvtest::ClickButton(dialog, QString::fromLatin1(confirm ? "cmdOk" : "cmdAbbrechen"));
            });
            f.Play({Down(300, 300), Move(360, 340), Up(400, 350)});
            EXPECT_EQ(runner.Dialogs(), QStringList{QString::fromLatin1(c.form)});
            // This must stop the test on failure, as the line that fetches the new object counts
            // on it being the last one in the document.
            ASSERT_EQ(f.doc.GetObjectCount(), before + (confirm ? 1 : 0));
            EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), confirm ? 1 : 0);
            if (!confirm)
                continue;
            TGraphAtom* made = f.doc.GetObject(f.doc.GetObjectCount() - 1);
            EXPECT_EQ(made->GetType(), c.type);
            if (auto* image = dynamic_cast<TGraphBild*>(made)) {
                // The chooser gave a full path, but the picture lies in the Grafikpfad folder, so
                // the bare file name is what the object must hold.
                EXPECT_EQ(image->GetFileName(), QStringLiteral("logo.png"));
                EXPECT_NE(image->GetDisplayImage(), nullptr);
            }
        }
    }
    // Table and runner outlive this test, so both are emptied for the tests that follow.
    SetObjectDialogTable({});
    SetImageChooserRunner({});
}

}  // namespace
