// Export and import of the configuration file through the main window's commands: the
// dialogs and questions, what is written and read, the refusals, the print-module lock.
#include "app/ConfigFiles.h"
#include "app/MainForm.h"
#include "app/UnlockPassword.h"

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPort.h"
#include "printing/ports/NetPorts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns a new heap object that every caller passes straight to TZwPrinters::Add and never
// deletes. The model, port, dpi and width are the same for each printer, so only the name tells
// two of them apart in a check.
TZwPrinter* MakePrinter(const QString& name)
{
    auto* p = new TZwPrinter();
    p->SetName(name);
    p->SetModel(QStringLiteral("LM-204 Desktop"));
    p->SetPort(QStringLiteral("LPT1"));
    p->SetDpi(203);
    p->SetWidth(104);
    return p;
}

// Runs the real main window with its file dialogs replaced by a function that notes how the dialog
// was set up and returns the path in answer. A test sets answer first, then calls a command of the
// form, then looks at the noted dialog, the captured messages and the containers, which belong to
// the form and are reached through the reference helpers.
class ConfigFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache and the stored file both go before the main window is made; otherwise the
        // configuration left by an earlier test could reach this one.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        // If this fails, SetUp returns before the form exists. gtest then skips the test body but
        // still runs TearDown, where resetting the empty pointer does no harm.
        ASSERT_TRUE(m_dir.isValid());
        form = std::make_unique<TMainForm>();
        form->FormCreate();
        // The runner is static and the lambda holds this, so it outlives the fixture unless
        // TearDown takes it out.
        TMainForm::SetFileDialogRunner([this](QFileDialog& dialog) {
            dialogs << dialog.objectName();
            lastDialogFolder = dialog.directory().absolutePath();
            // value(0) gives an empty string when the dialog proposes no file, where an index into
            // the list would abort.
            lastSelected = dialog.selectedFiles().value(0);
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            return answer;
        });
    }
    void TearDown() override
    {
        // The form goes first, while the runner and the fields it fills are still there; the
        // static runner is emptied before the fixture itself is destroyed.
        form.reset();
        TMainForm::SetFileDialogRunner(nullptr);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    TZwEinstellungen& Settings() { return *form->GetEinstellungen(); }
    TZwPrinters& Printers() { return *form->GetPrinters(); }
    TNetPorts& Ports() { return *form->GetNetPorts(); }

    // Clears before it adds, so repeated calls, as in the loop over the import rows, begin each
    // time with exactly two printers and two ports.
    void FillContainers()
    {
        Printers().Clear();
        Printers().Add(MakePrinter(QStringLiteral("first")));
        Printers().Add(MakePrinter(QStringLiteral("second")));
        Ports().Clear();
        Ports().Add(new TNetPort(QStringLiteral("NET001"), QString(), QStringLiteral("10.0.0.1,,,TRUE")));
        Ports().Add(new TNetPort(QStringLiteral("NET002"), QString(), QStringLiteral("10.0.0.2,,,TRUE")));
    }

    // gtest builds a new fixture for each test, so every test has its own empty folder, removed
    // with the fixture.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> form;
    // The path the replaced dialog returns; empty means the user cancelled.
    QString answer;
    // Collects the names of all dialogs in the order they ran, while the fields below keep only
    // what the latest one showed.
    QStringList dialogs;
    QString lastDialogFolder;
    QString lastSelected;
    QStringList filters;
    QString suffix;
};

}  // namespace

// The export asks for the file (proposed in the home folder), confirms, and writes all
// three containers into one private file.
TEST_F(ConfigFilesTest, ExportWritesSettingsPrintersAndPortsIntoAPrivateFile)
{
    FillContainers();
    Settings().SetEtikettenpfad(QStringLiteral("/labels/here"));
    answer = Path(QStringLiteral("config.ini"));
    tvtest::TMessageCapture messages(mrOk);
    form->ExtrasKonfigurationSpeichernExecute();

    EXPECT_EQ(dialogs, QStringList{QStringLiteral("SaveDialogConfig")});
    // The proposed name follows the running executable, here the test program, so it is worked out
    // the same way instead of being written down.
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    EXPECT_EQ(lastDialogFolder, QDir::home().absolutePath());
    EXPECT_EQ(QFileInfo(lastSelected).fileName(), base + QStringLiteral(".ini"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(filters, (QStringList{GetTranslatedText("IDT_CONFIGFILES_FILTER"), GetTranslatedText("IDT_ALLFILES_FILTER")}));
    EXPECT_EQ(suffix, QStringLiteral("ini"));
    // Has to be an ASSERT, because the next lines index the first entry of each captured list.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_SAVECONFIGINFO"), {answer}));
    EXPECT_EQ(messages.icons[0], TMsgIcon::Information);
    EXPECT_EQ(messages.buttons[0], int(mbOKCancel));
    EXPECT_EQ(messages.captions[0], form->GetCaption());

    const TIniFile ini(answer);
    // The comparison includes the order: settings, then each container's own section followed by
    // its numbered entries, which count from 1. Two printers therefore give Printer, Printer1,
    // Printer2.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Printer"),
                                                QStringLiteral("Printer1"), QStringLiteral("Printer2"),
                                                QStringLiteral("Netport"), QStringLiteral("Netport1"),
                                                QStringLiteral("Netport2")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Allgemein"), QStringLiteral("Etikettenpfad"), QString()),
              QStringLiteral("/labels/here"));
    // The mask drops the file type bits and leaves the permissions. With the usual umask of 022 a
    // plainly created file would have 0644, so 0600 means that only the owner may read or write
    // the export.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(answer).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Cancel in the dialog or in either question leaves everything as it was.
TEST_F(ConfigFilesTest, CancelChangesNothing)
{
    FillContainers();
    answer = Path(QStringLiteral("config.ini"));
    {
        // The dialog returns a path here, so it is the question after it that is cancelled.
        tvtest::TMessageCapture messages(mrCancel);
        form->ExtrasKonfigurationSpeichernExecute();
        EXPECT_EQ(messages.texts.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(answer));

    // The file holds a folder that the settings do not have, so an import that ran in spite of
    // Cancel would show in the last check.
    ASSERT_TRUE(tvtest::WriteFileBytes(answer, "[Allgemein]\nEtikettenpfad=/elsewhere\n"));
    {
        tvtest::TMessageCapture messages(mrCancel);
        form->ExtrasKonfigurationLadenExecute();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_LOADCONFIGINFO"), {answer}));
    }
    answer.clear();  // the dialog cancelled
    {
        // Any question would be answered with OK, so only the cancelled dialog can stop this
        // import, and it must do so before a message appears.
        tvtest::TMessageCapture messages(mrOk);
        form->ExtrasKonfigurationLadenExecute();
        EXPECT_TRUE(messages.texts.isEmpty());
    }
    EXPECT_EQ(Printers().GetCount(), 2);
    EXPECT_EQ(Ports().GetCount(), 2);
    EXPECT_NE(Settings().GetEtikettenpfad(), QStringLiteral("/elsewhere"));
}

// What an import makes of files: each section the file holds replaces its part of the
// configuration, a part whose section is missing stays as it is; a missing file and an
// unrelated INI change nothing (the latter said so).
TEST_F(ConfigFilesTest, ImportReadsWhatTheFileHoldsAndRefusesForeignFiles)
{
    struct Row {
        const char* why;
        QByteArray content;  // empty: no file
        bool settingsRead;
        int printers, ports;
        // True when a second message follows the question. A missing file has false here: it
        // changes nothing, but it is not reported as foreign.
        bool refused;
    };
    // The counts are those after the import, starting from two and two: a 2 means untouched, 0 or
    // 1 means replaced by the file. The row of random bytes uses QByteArrayLiteral because its
    // data contains a zero byte, at which a QByteArray made from a plain C string would end.
    const Row rows[] = {
        {"only the settings: printers and ports stay", "[Allgemein]\nRasterX=2.5\n", true, 2, 2, false},
        {"only the ports: settings and printers stay",
         "[Netport]\nAnzahl=1\n[Netport1]\nName=NET007\nParameter=10.0.0.7,,,TRUE\n", false, 2, 1, false},
        {"only the printers: settings and ports stay", "[Printer]\nAnzahl=0\n", false, 0, 2, false},
        {"random bytes after the settings leave the rest",
         QByteArray("[Allgemein]\nRasterX=2.5\n") + QByteArrayLiteral("\x8f\x01[\xff=\x00\x7fzz\n]]\x13"), true, 2, 2, false},
        {"all three sections", "[Allgemein]\nRasterX=2.5\n[Printer]\nAnzahl=0\n[Netport]\nAnzahl=0\n", true, 0, 0, false},
        {"a missing file changes nothing", QByteArray(), false, 2, 2, false},
        {"an unrelated INI is refused", "[Desktop Entry]\nName=x\n", false, 2, 2, true},
        {"an empty file is refused", "\n", false, 2, 2, true},
    };
    for (const Row& row : rows) {
        FillContainers();
        // 1.0 differs from the 2.5 in the files, so the value afterwards tells whether the
        // settings section was read.
        Settings().SetRasterX(1.0);
        answer = Path(QStringLiteral("import.ini"));
        // All rows share one file name. Without the removal, the row without a file would import
        // the content of the row before it.
        QFile::remove(answer);
        if (!row.content.isEmpty()) {
            ASSERT_TRUE(tvtest::WriteFileBytes(answer, row.content));
        }
        tvtest::TMessageCapture messages(mrOk);
        form->ExtrasKonfigurationLadenExecute();
        EXPECT_EQ(Printers().GetCount(), row.printers) << row.why;
        EXPECT_EQ(Ports().GetCount(), row.ports) << row.why;
        EXPECT_DOUBLE_EQ(Settings().GetRasterX(), row.settingsRead ? 2.5 : 1.0) << row.why;
        EXPECT_EQ(messages.texts.size(), row.refused ? 2 : 1) << row.why;
        if (row.refused) {
            // value(1) gives an empty string if the second message never came, so the row fails
            // with its reason and the loop goes on.
            EXPECT_EQ(messages.texts.value(1), FormatTranslatedText(QStringLiteral("IDT_CONFIGNOSECTIONS"), {answer}))
                << row.why;
        }
    }
    // Through the window a missing file only shows as nothing changed; the direct call checks the
    // result that sets it apart.
    EXPECT_EQ(ImportConfiguration(Path(QStringLiteral("missing.ini")), Settings(), Printers(), Ports()),
              TConfigImport::NotRead)
        << "a missing file is not an import";
    // The registry holds what was imported, and what the file lacked as it was.
    FillContainers();
    // No printer section is in this file, so the two printers from FillContainers must be found in
    // the store next to the one imported port.
    ASSERT_TRUE(tvtest::WriteFileBytes(answer, "[Allgemein]\n[Netport]\nAnzahl=1\n[Netport1]\nName=NET007\n"));
    tvtest::TMessageCapture messages(mrOk);
    form->ExtrasKonfigurationLadenExecute();
    // Makes the new containers below read the stored file and not what this process still has in
    // memory.
    TRegistry::ResetCache();
    TNetPorts stored;
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(stored.GetPort(0)->GetName(), QStringLiteral("NET007"));
    TZwPrinters storedPrinters;
    EXPECT_EQ(storedPrinters.GetCount(), 2);
}

// A file of more printers and ports than are read: the first 1,000 of each come in,
// and the import says how many it left out.
TEST_F(ConfigFilesTest, ImportBeyondTheEntryBoundSaysWhatItLeftOut)
{
    // The printer count claims the largest 32-bit integer, but only 1,002 sections follow. The
    // message must report 2 left out, so the number comes from the entries present and not from
    // the claim.
    QByteArray content = "[Printer]\nAnzahl=2147483647\nVersion=1.9\n[Netport]\nAnzahl=1003\n";
    for (int i = 1; i <= TZwPrinters::kMaxPrinters + 2; ++i)
        content += "[Printer" + QByteArray::number(i) + "]\nName=P" + QByteArray::number(i) +
                   "\nModell=LM-204 Desktop\nPort=LPT1\nDPI=203\nBreite=104\n";
    for (int i = 1; i <= TNetPorts::kMaxPorts + 3; ++i)
        content += "[Netport" + QByteArray::number(i) + "]\nName=N" + QByteArray::number(i) + "\n";
    answer = Path(QStringLiteral("many.ini"));
    ASSERT_TRUE(tvtest::WriteFileBytes(answer, content));
    tvtest::TMessageCapture messages(mrOk);
    form->ExtrasKonfigurationLadenExecute();
    EXPECT_EQ(Printers().GetCount(), TZwPrinters::kMaxPrinters);
    // Sections count from 1 and the list from 0, so the last printer kept, at index 999, is P1000.
    EXPECT_EQ(Printers().GetPrinter(TZwPrinters::kMaxPrinters - 1)->GetName(), QStringLiteral("P1000"));
    EXPECT_EQ(Ports().GetCount(), TNetPorts::kMaxPorts);
    ASSERT_EQ(messages.texts.size(), 2);
    // The order is printers left out, printer bound, ports left out, port bound. The bounds are
    // written as text here, so a change of kMaxPrinters or kMaxPorts needs a change here and in
    // the P1000 check too.
    EXPECT_EQ(messages.texts[1], FormatTranslatedText(QStringLiteral("IDT_CONFIGENTRIESLEFTOUT"),
                                                      {answer, QStringLiteral("2"), QStringLiteral("1000"),
                                                       QStringLiteral("3"), QStringLiteral("1000")}));
    // The store holds what was read, and reads it back whole.
    TRegistry::ResetCache();
    TZwPrinters stored;
    EXPECT_EQ(stored.GetCount(), TZwPrinters::kMaxPrinters);
    // Zero shows that the store was given the count of the printers kept; the file's huge count
    // would make this reading leave some out again.
    EXPECT_EQ(stored.GetLeftOut(), 0);
}

// A round trip carries the containers, and a changed label folder becomes the label
// file dialogs' folder.
TEST_F(ConfigFilesTest, ImportOfAnExportRestoresAndMovesTheDialogFolder)
{
    FillContainers();
    const QString labels = Path(QStringLiteral("labels"));
    ASSERT_TRUE(QDir().mkpath(labels));
    Settings().SetEtikettenpfad(labels);
    answer = Path(QStringLiteral("round.ini"));
    tvtest::TMessageCapture messages(mrOk);
    form->ExtrasKonfigurationSpeichernExecute();
    // Everything exported is changed or emptied before the import; otherwise the checks would also
    // pass for an import that did nothing.
    Settings().SetEtikettenpfad(m_dir.path());
    Printers().Clear();
    Ports().Clear();

    form->ExtrasKonfigurationLadenExecute();
    EXPECT_EQ(Printers().GetCount(), 2);
    EXPECT_EQ(Ports().GetCount(), 2);
    EXPECT_EQ(Settings().GetEtikettenpfad(), labels);
    // The open dialog is to be cancelled: its folder is noted all the same, and no label file is
    // needed.
    answer.clear();
    form->FileOpenExecute();
    EXPECT_EQ(dialogs.last(), QStringLiteral("OpenPicDialog"));
    EXPECT_EQ(lastDialogFolder, QDir(labels).absolutePath());
}

// Print-module mode with a password: the import asks for it first, Cancel imports
// nothing; a password in its readable form read from a file leaves only its verifier.
TEST_F(ConfigFilesTest, ThePrintModuleLockGuardsTheImportAndPasswordsBecomeVerifiers)
{
    FillContainers();
    answer = Path(QStringLiteral("unlock.ini"));
    // This file would switch the print-module mode off, so the mode still being on afterwards
    // proves that nothing was imported.
    ASSERT_TRUE(tvtest::WriteFileBytes(answer, "[Allgemein]\nDruckModul=0\n"));
    Settings().SetDruckModul(true);
    Settings().SetDruckModulUnlockPwd(MakeUnlockPwdVerifier(QStringLiteral("secret")));
    {
        tvtest::TScopedModalRunner runner;  // leaves the dialog: Cancel
        tvtest::TMessageCapture messages(mrOk);
        form->ExtrasKonfigurationLadenExecute();
        EXPECT_EQ(runner.Dialogs().size(), 1);
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_TRUE(dialogs.isEmpty()) << "no file was asked for";
    }
    EXPECT_TRUE(Settings().GetDruckModul());
    EXPECT_EQ(Printers().GetCount(), 2);

    // The right password lets the import run; the file's readable password is replaced.
    const QString readable = TZwEinstellungen::EncodeUnlockPwd(QStringLiteral("opensesame"));
    ASSERT_TRUE(tvtest::WriteFileBytes(answer, "[Allgemein]\nDruckModul=1\nDruckModulUnlockPwd=" +
                                                   readable.toUtf8() + "\n"));
    {
        // Types the password now in force, not the one in the file, which only counts once the
        // import has run.
        tvtest::TScopedModalRunner runner([](QDialog& dialog) {
            tvtest::Control<QLineEdit>(dialog, "edtKennwort")->setText(QStringLiteral("secret"));
            tvtest::ClickButton(dialog, "cmdOk");
        });
        tvtest::TMessageCapture messages(mrOk);
        form->ExtrasKonfigurationLadenExecute();
    }
    EXPECT_TRUE(Settings().GetDruckModul());
    const QString held = Settings().GetDruckModulUnlockPwd();
    EXPECT_TRUE(IsUnlockPwdVerifier(held));
    EXPECT_TRUE(CheckUnlockPwd(QStringLiteral("opensesame"), held));
    // The stored string must equal the held verifier exactly, so the readable form has not stayed
    // behind in the registry.
    TRegistry::ResetCache();
    TZwEinstellungen stored;
    EXPECT_EQ(stored.GetDruckModulUnlockPwd(), held);
}

// A configuration imported by another program while this one runs survives this one's
// end: the running program writes back only what it changed itself. The importing
// program is a child process, forked before this one starts its threads.
TEST(ConfigFilesAcrossProcesses, AnImportMadeMeanwhileSurvivesTheEndOfAnotherInstance)
{
    // This test has no fixture, so it clears the cache and the store itself.
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    {
        // Leaves the starting state in the store: 22, the printer mine and the port NET001. The
        // block ends these objects before the other instances are made.
        TZwEinstellungen settings;
        settings.SetSchwaerzung(22);
        TZwPrinters printers;
        printers.Add(MakePrinter(QStringLiteral("mine")));
        TNetPorts ports;
        ports.Add(new TNetPort(QStringLiteral("NET001"), QString(), QStringLiteral("10.0.0.1,,,TRUE")));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("import.ini"));
    // Every value differs from the starting state, so each check at the end can tell the import
    // from old data written back.
    ASSERT_TRUE(tvtest::WriteFileBytes(file, "[Allgemein]\nSchwaerzung=27\nEtikettenpfad=/imported\n"
                                             "[Printer]\nAnzahl=1\nVersion=1.9\n"
                                             "[Printer1]\nName=imported\nModell=LM-204 Desktop\nPort=LPT2\n"
                                             "DPI=203\nBreite=104\n"
                                             "[Netport]\nAnzahl=1\n[Netport1]\nName=NET005\nParameter=10.0.0.5,,,TRUE\n"));
    TRegistry::ResetCache();

    tvtest::THeldChildren importer(1, [&](int) {
        // The child starts with a copy of the parent's memory, cache included, and has to read the
        // store afresh.
        TRegistry::ResetCache();
        TZwEinstellungen settings;
        TZwPrinters printers;
        TNetPorts ports;
        // The result travels as the exit code, because a gtest failure recorded in the child would
        // not reach the parent.
        return ImportConfiguration(file, settings, printers, ports) == TConfigImport::Imported ? 0 : 1;
    });

    // Made while the child is still held back, so this instance starts from the configuration as
    // it was before the import.
    auto running = std::make_unique<TMainForm>();
    running->FormCreate();
    running->GetEinstellungen()->SetRasterX(7.5);  // this program's own change
    ASSERT_TRUE(importer.Release());
    ASSERT_EQ(importer.Wait(), std::vector<int>{0}) << "the import in the other process";
    // The end of the running instance is the step under test. If it wrote back all it had loaded,
    // Schwaerzung would return to 22 and the printer mine would replace the imported one.
    running.reset();

    TRegistry::ResetCache();
    TZwEinstellungen settings;
    EXPECT_EQ(settings.GetSchwaerzung(), 27);
    EXPECT_EQ(settings.GetEtikettenpfad(), QStringLiteral("/imported"));
    EXPECT_DOUBLE_EQ(settings.GetRasterX(), 7.5);
    TZwPrinters printers;
    ASSERT_EQ(printers.GetCount(), 1);
    EXPECT_EQ(printers.GetPrinter(0)->GetName(), QStringLiteral("imported"));
    TNetPorts ports;
    ASSERT_EQ(ports.GetCount(), 1);
    EXPECT_EQ(ports.GetPort(0)->GetName(), QStringLiteral("NET005"));
}

// A read-only target: the settings writer reports the write-protected file once, and
// nothing of printers and ports is written.
TEST(ConfigFiles, ExportToAReadOnlyFileReportsOnceAndStops)
{
    // The folder has to be usable by the unprivileged child as well as by this process.
    const QString dir = tvtest::MakeSharedTempDir();
    const QString path = dir + QStringLiteral("/sealed.ini");
    // Write protection does not hold root back, so the export runs without privileges. The
    // returned number names the failed step: 10 the preparation, 1 an export that claimed success,
    // 2 the number of messages, 3 the wrong text, 4 a changed file.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        // The child gets its own home and configuration folder before the cache is reset, so its
        // registry file lies in the shared folder and not in the real user's home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir));
        TRegistry::ResetCache();
        if (!tvtest::WriteFileBytes(path, "[Other]\nx=1\n"))
            return 10;
        ::chmod(QFile::encodeName(path).constData(), 0444);
        QStringList shown;
        // Notes each text and answers OK, so no message box waits for a user in the child.
        SetMessageBoxHandler([&](const QString& text, const QString&, TMsgIcon, int) {
            shown << text;
            return int(mrOk);
        });
        int result = 0;
        {
            // The inner block ends the services and containers while the message handler is still
            // set.
            tvtest::TTestServices services;
            TZwPrinters printers;
            printers.Add(MakePrinter(QStringLiteral("p")));
            TNetPorts ports;
            ports.Add(new TNetPort(QStringLiteral("NET001"), QString(), QStringLiteral("10.0.0.1,,,TRUE")));
            if (ExportConfiguration(path, *services.GetEinstellungen(), printers, ports))
                result = 1;
            else if (shown.size() != 1)
                result = 2;
            else if (shown[0] != FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFILEPROTFN"), {path}))
                result = 3;
            else if (tvtest::ReadFileBytes(path) != "[Other]\nx=1\n")
                result = 4;
            printers.Clear();
            ports.Clear();
        }
        // The handler refers to the local list shown, so it is removed before that list goes out
        // of scope.
        SetMessageBoxHandler(nullptr);
        return result;
    });
    EXPECT_EQ(code, 0);
    // Only the path is held here, with no object that would remove the folder at the end of the
    // test.
    QDir(dir).removeRecursively();
}
