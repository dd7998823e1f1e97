// Printing the active label window through the menu command, offscreen and without
// menus: the real print dialog (driven by the test's modal runner) into an output file.

#include "app/MainForm.h"

#include "AppTestFiles.h"
#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestUtil.h"
#include "document/Etikette.h"
#include "gui/document/MDIChild.h"
#include "gui/printing/Drucken.h"
#include "gui/printing/PrintDialogForms.h"
#include "platform/Registry.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintFromWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        TfrmDrucken::SetSaveDialogRunner({});
        SetPrintDialogTable({});
        SetPrintProgressFactory({});
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(PrintFromWindow, FilePrintWritesTheChosenLabelsIntoTheChosenFile)
{
    TMainForm form;
    InstallPrintDialogs(&form);
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Example"));
    printer->SetDpi(300);
    printer->SetWidth(104);
    printer->SetPort(QStringLiteral("LPT1"));
    printer->SetPortParameter(QStringLiteral("UNI"));
    printer->SetDefault(true);
    form.GetPrinters()->Add(printer);
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr);
    TEtikette* label = &form.GetActiveLabelWindow()->GetEtikette();
    const int historyBefore = label->GetDruckgeschichte().GetCount();

    const QString output = Path(QStringLiteral("out.txt"));
    TfrmDrucken::SetSaveDialogRunner([&output](QWidget*) { return output; });
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        tvtest::Control<QSpinBox>(dialog, "edAnzahlEtiketten")->setValue(3);
        tvtest::Control<QCheckBox>(dialog, "chkInFile")->setChecked(true);
        tvtest::ClickButton(dialog, "cmdOk");
    });
    tvtest::TMessageCapture messages;
    form.FilePrintExecute();

    EXPECT_EQ(runner.Dialogs(), QStringList{"TfrmDrucken"}) << "no job information for a file";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    const QByteArray job = tvtest::ReadFileBytes(output);
    QList<QByteArray> lines = job.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "^XA^IDR:*.GRF^XZ");
    EXPECT_TRUE(lines.last().startsWith("^XA^PW")) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith("^XZ"));
    EXPECT_TRUE(job.contains("^PQ3"));
    EXPECT_FALSE(job.contains("~HS"));
    EXPECT_FALSE(job.contains("~HM"));
    EXPECT_FALSE(job.contains('\r')) << "LF line ends";
    EXPECT_EQ(job.count("^XA"), job.count("^XZ"));

    ASSERT_EQ(label->GetDruckgeschichte().GetCount(), historyBefore + 1);
    TDruckgeschichteZeile entry;
    label->GetDruckgeschichte().GetZeile(historyBefore, entry);
    EXPECT_EQ(entry.GetItemsPrinted(), 3);
    EXPECT_FALSE(entry.GetCanceled());
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(PrintFromWindow, CancelInThePrintDialogPrintsNothing)
{
    TMainForm form;
    InstallPrintDialogs(&form);
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Example"));
    printer->SetPort(QStringLiteral("LPT1"));
    form.GetPrinters()->Add(printer);
    form.FileNewExecute();
    TEtikette* label = &form.GetActiveLabelWindow()->GetEtikette();
    const QString output = Path(QStringLiteral("never.txt"));
    TfrmDrucken::SetSaveDialogRunner([&output](QWidget*) { return output; });
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        tvtest::Control<QCheckBox>(dialog, "chkInFile")->setChecked(true);
        tvtest::ClickButton(dialog, "cmdAbbrechen");
    });
    form.FilePrintExecute();
    EXPECT_EQ(runner.Dialogs(), QStringList{"TfrmDrucken"});
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(label->GetDruckgeschichte().GetCount(), 0);
    EXPECT_FALSE(label->CanUndo());
}

}  // namespace
