// A printer whose port writes into a file ("file:" override): looking at its status
// page and print runs that end before they send anything leave the last print's output
// as it was, bytes and time stamp; the next print writes its job as the first did.

#include "gui/printing/DruckerEigenschaften.h"

#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"

#include "common/ModalRunner.h"
#include "common/TestUtil.h"
#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>


using namespace tvtest;

namespace {

// The output file as it stands: its bytes, inode and time stamp (all empty when missing).
struct TFileState {
    QByteArray bytes;
    TFileIdentity identity;
    bool operator==(const TFileState&) const = default;
};
TFileState StateOf(const QString& path) { return {ReadFileBytes(path), FileIdentityOf(path)}; }

class FilePortOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("out.zpl"));
        ClearPortDeviceOverrides();
        ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT1"), QStringLiteral("file:") + m_path));
        // A plain text: two prints of it write the same bytes.
        AddTextField(f.doc, QStringLiteral("Name"), dftFesterWert, QStringLiteral("Trivanta"));
        m_printer = f.AddPrinter(QStringLiteral("File"), 300, true, QStringLiteral("LPT1"));
        f.dialogPrinter = m_printer;
        // The job information shows for every job: its Cancel is one of the endings.
        f.services.GetEinstellungen()->SetDruckInfoLevel(1);
    }
    void TearDown() override { ClearPortDeviceOverrides(); }

    // Prints once through the stand-in dialogs; the run's status.
    std::uint8_t Print(int dialogAnswer, int infoAnswer)
    {
        f.dialogAnswer = dialogAnswer;
        f.infoAnswer = infoAnswer;
        std::uint8_t status = 9;
        f.PrintThroughDialog(nullptr, &status);
        return status;
    }

    QTemporaryDir m_dir;
    QString m_path;
    TPrintRunFixture f;
    TZwPrinter* m_printer = nullptr;
};

}  // namespace

TEST_F(FilePortOutput, LookingAndCancellingLeaveTheLastPrint)
{
    ASSERT_TRUE(WriteFileBytes(m_path, "an older print"));
    ASSERT_EQ(Print(1, 1), 0);
    const auto printed = StateOf(m_path);
    ASSERT_TRUE(printed.bytes.contains("^FDTrivanta")) << printed.bytes.toStdString();
    EXPECT_FALSE(printed.bytes.contains("an older print")) << "the first byte of a job empties the file";

    // The status page: nothing to ask, said so, and no port opened.
    QString statusText;
    bool refreshing = true, portOpened = true;
    {
        TScopedModalRunner runner([&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmDruckerEigenschaften*>(&dialog);
            ASSERT_NE(form, nullptr);
            form->pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageStatus);
            statusText = form->lblValid->text();
            refreshing = form->timTimer->isActive();
            portOpened = m_printer->IsPortOpen();
            form->pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageGeneral);
            ClickButton(dialog, "cmdAbbrechen");
        });
        ShowPrinterPropertiesDialog(m_printer);
        EXPECT_EQ(runner.Dialogs(), QStringList{"TfrmDruckerEigenschaften"});
    }
    EXPECT_EQ(statusText, GetTranslatedText("IDT_FILEPORTNOSTATUS"));
    EXPECT_FALSE(refreshing);
    EXPECT_FALSE(portOpened);
    EXPECT_TRUE(StateOf(m_path) == printed) << "looking at the status page";

    // Runs that end before they send anything.
    struct Case {
        const char* why;
        int dialogAnswer, infoAnswer;
        std::uint8_t status;
    };
    const Case cases[] = {
        {"the print dialog's Cancel", 2, 1, 0},
        {"the job information's Cancel", 1, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Print(c.dialogAnswer, c.infoAnswer), c.status);
        EXPECT_TRUE(StateOf(m_path) == printed);
    }

    // A print after all that writes the job as the first print did.
    ASSERT_EQ(Print(1, 1), 0);
    EXPECT_EQ(ReadFileBytes(m_path), printed.bytes);
}

// Nothing sent, nothing made: a run cancelled before its job leaves no new file, and
// the next print creates it.
TEST_F(FilePortOutput, ACancelledRunCreatesNoFile)
{
    ASSERT_EQ(Print(1, 2), 6);
    EXPECT_FALSE(QFile::exists(m_path));
    ASSERT_EQ(Print(1, 1), 0);
    EXPECT_TRUE(ReadFileBytes(m_path).contains("^FDTrivanta"));
}
