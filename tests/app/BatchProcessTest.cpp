// Unattended runs of the program itself (build/trivanta) as a child process with a
// home, config and machine-config folder of the test's own and no display.

#include "AppTestFiles.h"
#include "SimPrinter.h"
#include "app/ExampleLabel.h"
#include "app/ExampleSetup.h"
#include "common/OdbcTestSetup.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "document/Etikette.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "platform/Registry.h"
#include "printing/PrintedCount.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "common/MissingPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

const QByteArray kNothingPrinted = "0 Etikette(n) im Batchmodus gedruckt\n0 Kopie(n) pro Etikette gedruckt\n";

using TRun = tvtest::TProgramRun;

class BatchProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("machine")));
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        {
            tvtest::TTestServices services;
            ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
        }
        m_boxBytes = tvtest::ReadFileBytes(Path(QStringLiteral("box.tv")));
        // Relative label names are looked for in the label folder.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein"), true));
        reg.WriteString(QStringLiteral("Etikettenpfad"), m_dir.path());
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The programs started obey the permission bits of files, also under root.
    bool m_bUnprivileged = false;

    // The example printer configuration, printing into out.zpl.
    void ConfigurePrinter()
    {
        ASSERT_TRUE(WriteExampleConfiguration(Path(QStringLiteral("out.zpl")), m_dir.path()));
        TRegistry::ResetCache();
    }

    // A default printer "Sim" on the simulator's TCP address.
    void ConfigureSimPrinter(const QString& address) { ASSERT_TRUE(tvtest::ConfigureSimPrinter(address)); }

    // The program started with the arguments; Finish waits for its end.
    // platform: QT_QPA_PLATFORM for the run; empty leaves it unset.
    std::unique_ptr<QProcess> Start(const QStringList& arguments, const QString& platform = QString())
    {
        return StartThrough({}, arguments, platform);
    }

    // The same, started by wrapper (a program and its arguments, the program's path and
    // arguments following); without one the program itself.
    std::unique_ptr<QProcess> StartThrough(const QStringList& wrapper, const QStringList& arguments,
                                           const QString& platform = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: the program must choose its offscreen platform itself.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), Path(QStringLiteral("machine")));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_dir.path());
        if (m_bUnprivileged)
            process->setChildProcessModifier([] { tvtest::DropFileRightsOverride(); });
        if (wrapper.isEmpty())
            process->start(QStringLiteral(TV_TRIVANTA_PATH), arguments);
        else
            process->start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(TV_TRIVANTA_PATH)} + arguments);
        return process;
    }

    static TRun Finish(QProcess& process) { return tvtest::FinishProgramRun(process); }

    TRun Run(const QStringList& arguments) { return Finish(*Start(arguments)); }

    QByteArray Result(const QString& name = QStringLiteral("r.txt")) const { return tvtest::ReadFileBytes(Path(name)); }

    void ExpectNoLockAndBoxUnchanged() const
    {
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("box.lck"))));
        EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("box.tv"))), m_boxBytes);
    }

    QTemporaryDir m_dir;
    QByteArray m_boxBytes;
};

TEST_F(BatchProcessTest, OpeningAndQuittingPrintsNothingAndLeavesNoTrace)
{
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-resultfile"),
                          QStringLiteral("r.txt"), QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Result(), kNothingPrinted);
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    ExpectNoLockAndBoxUnchanged();
}

// Failures of the start-up: nothing is printed, the exit code is 0, the message is one
// line on standard error and the result file's third line.
TEST_F(BatchProcessTest, FailuresAreReportedOnStandardErrorAndInTheResultFile)
{
    struct Case {
        const char* why;
        QStringList arguments;
        QByteArray result;    // the result file's first two lines; empty: no file
        QString message;      // part of the line on standard error and of line 3
        bool unprivileged = false;
    };
    const QString missing = Path(QStringLiteral("missing.tv"));
    const Case cases[] = {
        {"a missing label is an error, not a new empty label",
         {QStringLiteral("-load"), QStringLiteral("missing.tv"), QStringLiteral("-print"), QStringLiteral("labels=5"),
          QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-quit")},
         "0 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n",
         GetTranslatedText("IDT_FILENOTEXIST") + QLatin1Char(' ') + missing},
        {"a plain argument with others is a parser error before -resultfile",
         {QStringLiteral("box.tv"), QStringLiteral("-print"), QStringLiteral("labels=3"),
          QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-quit")},
         QByteArray(), QStringLiteral(">box.tv<")},
        {"an empty argument is a parser error; the result file named before it is written",
         {QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-load"), QStringLiteral("box.tv"),
          QString(), QStringLiteral("-print"), QStringLiteral("labels=5"), QStringLiteral("-quit")},
         kNothingPrinted, QStringLiteral(">\"\"<")},
        {"a file that is no label file by its name",
         {QStringLiteral("-load"), QStringLiteral("notes.txt"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
          QStringLiteral("-quit")},
         kNothingPrinted, GetTranslatedText("IDT_LOADREASON_EXTENSION") + QLatin1Char(' ') + Path("notes.txt")},
        {"a device is no regular file",
         {QStringLiteral("-load"), QStringLiteral("/dev/zero"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
          QStringLiteral("-quit")},
         kNothingPrinted, GetTranslatedText("IDT_LOADREASON_NOTFILE") + QStringLiteral(" /dev/zero")},
        {"a loop of symbolic links is told as the system tells it, not as a missing file",
         {QStringLiteral("-load"), QStringLiteral("loop.tv"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
          QStringLiteral("-quit")},
         kNothingPrinted, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"a label in a folder the user may not enter: the system's reason",
         {QStringLiteral("-load"), QStringLiteral("locked/box.tv"), QStringLiteral("-resultfile"),
          QStringLiteral("r.txt"), QStringLiteral("-quit")},
         kNothingPrinted, QString::fromLocal8Bit(std::strerror(EACCES)), true},
        {"a label file cut short says so",
         {QStringLiteral("-load"), QStringLiteral("cut.tv"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
          QStringLiteral("-quit")},
         kNothingPrinted, GetTranslatedText("IDT_LOADREASON_XMLEND").section(QLatin1Char('('), 0, 0)},
    };
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("notes.txt")), "notes"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("loop.tv")), Path(QStringLiteral("loop.tv"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("box.tv")), Path(QStringLiteral("locked/box.tv"))));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("locked"))).constData(), 0), 0);
    const QByteArray box = tvtest::ReadFileBytes(Path(QStringLiteral("box.tv")));
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("cut.tv")), box.left(box.size() / 2 & ~1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(Path(QStringLiteral("r.txt")));
        m_bUnprivileged = c.unprivileged;
        const TRun run = Run(c.arguments);
        m_bUnprivileged = false;
        EXPECT_EQ(run.exitCode, 0);
        const QString err = QString::fromLocal8Bit(run.stdErr);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        if (c.result.isEmpty()) {
            EXPECT_FALSE(QFile::exists(Path(QStringLiteral("r.txt"))));
        } else {
            const QByteArray result = Result();
            EXPECT_TRUE(result.startsWith(c.result)) << result.toStdString();
            EXPECT_EQ(QString::fromUtf8(result.mid(c.result.size())), err);
        }
        ExpectNoLockAndBoxUnchanged();
    }
    ::chmod(QFile::encodeName(Path(QStringLiteral("locked"))).constData(), 0700);
    // The parser error of the constructor reached the log too.
    const QString log = QString::fromUtf8(
        tvtest::ReadFileBytes(QFileInfo(TTraceThread::LogFilePath()).absolutePath() + QStringLiteral("/trivanta.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(">box.tv<"))) << log.toStdString();
}

// A file name is shown as text: its control characters reach standard error, the result
// file and the log escaped, never as bytes a terminal obeys or as a line of their own.
TEST_F(BatchProcessTest, ControlCharactersOfAFileNameAreShownEscaped)
{
    const QString name = QStringLiteral("evil\x1b[31mRED\x1b[0m\nsecond line.tv");
    const QString shown = QStringLiteral("evil\\x1b[31mRED\\x1b[0m\\nsecond line.tv");
    struct Case {
        const char* why;
        QStringList arguments;
        QString message;  // part of the line on standard error and of the result file's third line
    };
    const Case cases[] = {
        {"a missing label named on -load",
         {QStringLiteral("-load"), name, QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
          QStringLiteral("-quit")},
         GetTranslatedText("IDT_FILENOTEXIST") + QLatin1Char(' ') + Path(shown)},
        {"a plain argument among options: the parser quotes it",
         {QStringLiteral("-resultfile"), QStringLiteral("r.txt"), name, QStringLiteral("-quit")},
         QLatin1Char('>') + shown + QLatin1Char('<')},
    };
    const QString logPath = QFileInfo(TTraceThread::LogFilePath()).absolutePath() + QStringLiteral("/trivanta.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(Path(QStringLiteral("r.txt")));
        QFile::remove(logPath);
        const TRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        const QString err = QString::fromLocal8Bit(run.stdErr);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_FALSE(run.stdErr.contains('\x1b')) << err.toStdString();
        const QByteArray result = Result();
        ASSERT_TRUE(result.startsWith(kNothingPrinted)) << result.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.mid(kNothingPrinted.size())), err);
        EXPECT_FALSE(result.contains('\x1b'));
        // The log: the name escaped, so no line starts inside it (the message's own line
        // breaks stay, as a multi-line message always reads in the log).
        const QByteArray log = tvtest::ReadFileBytes(logPath);
        EXPECT_FALSE(log.contains('\x1b')) << log.toStdString();
        EXPECT_TRUE(log.contains(shown.toUtf8())) << log.toStdString();
        EXPECT_FALSE(log.contains("\nsecond line.tv")) << "no line starts inside the name";
    }
}

// A label file with a value beyond the dialogs' ranges prints with the value at its
// limit; the run says so on standard error (one line per value, naming object and
// attribute) but keeps the result file's message line for the run's own message.
TEST_F(BatchProcessTest, ValuesLoadedAtTheirLimitAreToldOnStandardError)
{
    ConfigurePrinter();
    QString xml = QStringDecoder(QStringDecoder::Utf16)(tvtest::ReadFileBytes(Path(QStringLiteral("box.tv"))));
    const int size = xml.indexOf(QStringLiteral(" fontsize=\"")) + 11;
    ASSERT_GE(size, 11) << xml.toStdString();
    xml.replace(size, xml.indexOf(QLatin1Char('"'), size) - size, QStringLiteral("1e300"));
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("tall.tv")), xml.toUtf8()));
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("tall.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                          QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 1) << run.stdErr.toStdString();
    const QString err = QString::fromLocal8Bit(run.stdErr);
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("tall.tv: "))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("\"T1\"")) && err.contains(QStringLiteral("\"fontsize\"")))
        << err.toStdString();
    EXPECT_EQ(Result(), QByteArray("1 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"));
    // Font 0 at 989 mm, 82 % of it in dots.
    const QByteArray zpl = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_TRUE(zpl.contains("^CF0," + QByteArray::number(MmToDots(989 * 0.82, 203)) + ","))
        << zpl.toStdString();
}

TEST_F(BatchProcessTest, PrintingWithoutALabelPrintsNothing)
{
    const TRun run = Run({QStringLiteral("-print"), QStringLiteral("labels=5"), QStringLiteral("-resultfile"),
                          QStringLiteral("r.txt"), QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Result(), QByteArray("0 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"));
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
}

TEST_F(BatchProcessTest, FullyTransparentLineKeepsQuotedBlanks)
{
    const TRun run = Run({QStringLiteral("-fulltransp"), QStringLiteral("-resultfile"), QStringLiteral("\"r 1.txt\""),
                          QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Result(QStringLiteral("r 1.txt")), kNothingPrinted);
}

// An unattended run stores neither window placement nor anything else it did not
// change; the printer list and the settings it read are saved back as they were.
TEST_F(BatchProcessTest, UnattendedRunLeavesTheStoredPlacement)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein"), true));
        reg.WriteInteger(QStringLiteral("FensterXPos"), 77);
        reg.WriteInteger(QStringLiteral("FensterBreite"), 777);
    }
    ConfigurePrinter();
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-mode"),
                          QStringLiteral("max"), QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FensterXPos")), 77);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FensterBreite")), 777);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Recent")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("File1")), QFileInfo(Path(QStringLiteral("box.tv"))).canonicalFilePath());
}

// A batch run whose settings, printers and ports did not change leaves the store file
// as it was (neither replaced nor written); what a run did change (the recent list) is
// there when the next run starts.
TEST_F(BatchProcessTest, ARunThatChangesNoSettingLeavesTheStoreFileAlone)
{
    ConfigurePrinter();
    const QStringList arguments = {QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                                   QStringLiteral("labels=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                                   QStringLiteral("-quit")};
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    const tvtest::TFileIdentity configured = tvtest::FileIdentityOf(store);
    const TRun first = Run(arguments);
    EXPECT_EQ(first.exitCode, 1) << first.stdErr.toStdString();
    const tvtest::TFileIdentity afterFirst = tvtest::FileIdentityOf(store);
    EXPECT_FALSE(afterFirst == configured) << "the label joined the recent list";
    TRegistry::ResetCache();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Recent")));
        EXPECT_EQ(reg.ReadString(QStringLiteral("File1")), QFileInfo(Path(QStringLiteral("box.tv"))).canonicalFilePath());
    }

    const TRun second = Run(arguments);
    EXPECT_EQ(second.exitCode, 1) << second.stdErr.toStdString();
    EXPECT_TRUE(tvtest::FileIdentityOf(store) == afterFirst);
}

// A fresh account: the first run, though it changes nothing, stores every setting with
// its type and the four recent-file entries, where an administrator or a script finds
// them to edit; the next run finds all of them and writes nothing.
TEST_F(BatchProcessTest, AFreshAccountGetsTheWholeSettingsKeyOnceWithTheirTypes)
{
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    ASSERT_TRUE(QFile::remove(store));
    TRegistry::ResetCache();
    // Texts are strings; integers, 8-bit values and booleans DWORDs; doubles 8 bytes.
    const QStringList texts = {"Etikettenpfad", "Grafikpfad", "StandardFontName", "DruckModulUnlockPwd",
                               "EtiInfo1Beschreib", "EtiInfo2Beschreib", "EtiInfo3Beschreib", "EtiInfo4Beschreib",
                               "EtiInfo5Beschreib"};
    const QStringList dwords = {"GraphVoransicht", "Druckverfahren", "Druckmodus", "Etikettenmaterial",
                                "Schwaerzung", "Druckgeschwindigkeit", "Vorschubgeschwindigkeit",
                                "Rueckzuggeschwindigkeit", "NutzenAnzahl", "RasterEin", "RasterSichtbar",
                                "RasterDarstellung", "RasterFarbe", "SchriftTriumvirateInstalliert",
                                "SchriftUniversInstalliert", "SchriftCyrillicInstalliert", "DruckInfoLevel",
                                "DialogVorDruck", "SchneidwerkPause", "SchneidwerkAnzahl", "DruckerTimeout",
                                "FensterXPos", "FensterYPos", "FensterBreite", "FensterHoehe", "FensterStatus",
                                "DruckModul"};
    const QStringList doubles = {"EtikettenBreite", "EtikettenHoehe", "EtikettenRand", "EtikettenAbstand",
                                 "NutzenVersatz", "RasterX", "RasterY", "DuplikatX", "DuplikatY", "StandardFontSize"};
    ASSERT_EQ(texts.size() + dwords.size() + doubles.size(), 46);

    const TRun first = Run({QStringLiteral("-quit")});
    EXPECT_EQ(first.exitCode, 0) << first.stdErr.toStdString();
    TRegistry::ResetCache();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein")));
        QStringList names = reg.GetValueNames();
        QStringList expected = texts + dwords + doubles;
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
        for (const QString& name : texts)
            EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdString) << name.toStdString();
        for (const QString& name : dwords)
            EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdInteger) << name.toStdString();
        for (const QString& name : doubles) {
            EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdBinary) << name.toStdString();
            EXPECT_EQ(reg.ReadBinaryData(name).size(), 8) << name.toStdString();
        }
        EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("EtikettenBreite")), 60.0);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("RasterFarbe")), 0xFF0000);
        EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo1Beschreib")), QStringLiteral("Folie"));
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Recent")));
        for (const char* name : {"File1", "File2", "File3", "File4"}) {
            EXPECT_EQ(reg.GetDataType(QString::fromLatin1(name)), TRegDataType::rdString) << name;
            EXPECT_EQ(reg.ReadString(QString::fromLatin1(name)), QString()) << name;
        }
    }

    const QByteArray bytes = tvtest::ReadFileBytes(store);
    const tvtest::TFileIdentity identity = tvtest::FileIdentityOf(store);
    const TRun second = Run({QStringLiteral("-quit")});
    EXPECT_EQ(second.exitCode, 0) << second.stdErr.toStdString();
    EXPECT_TRUE(tvtest::FileIdentityOf(store) == identity) << "the second run wrote the store";
    EXPECT_EQ(tvtest::ReadFileBytes(store), bytes);
}

// Printing on the example printer: the exit code is the number of labels (at most
// 255), the result file holds the exact count and the copies, the job goes to the
// printer's file port, and the label file itself is never changed.
TEST_F(BatchProcessTest, PrintingWritesOneJobAndReturnsTheCount)
{
    ConfigurePrinter();
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=3"), QStringLiteral("copies=2"), QStringLiteral("-resultfile"),
                          QStringLiteral("r.txt"), QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    EXPECT_EQ(Result(), QByteArray("3 Etikette(n) im Batchmodus gedruckt\n2 Kopie(n) pro Etikette gedruckt\n"));
    const QByteArray zpl = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_EQ(zpl.count("^XA"), zpl.count("^XZ"));
    EXPECT_TRUE(zpl.contains("^FDABC")) << zpl.toStdString();
    // Six labels in all, each printed twice in a row.
    EXPECT_TRUE(zpl.contains("^PQ6,0,2")) << zpl.toStdString();
    EXPECT_EQ(zpl.count("^PQ"), 1) << "one job";
    ExpectNoLockAndBoxUnchanged();

    const TRun many = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                           QStringLiteral("labels=300"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                           QStringLiteral("-quit")});
    EXPECT_EQ(many.exitCode, 255);
    EXPECT_TRUE(Result().startsWith("300 Etikette(n) im Batchmodus gedruckt\n"));

    // Asked for X without an X display, a run that ends by itself prints all the same.
    const TRun xcb = Finish(*Start({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                                    QStringLiteral("labels=2"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                                    QStringLiteral("-quit")},
                                   QStringLiteral("xcb")));
    EXPECT_EQ(xcb.exitCode, 2) << xcb.stdErr.toStdString();
    EXPECT_TRUE(Result().startsWith("2 Etikette(n) im Batchmodus gedruckt\n")) << Result().toStdString();

    const TRun changed = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-object"),
                              QStringLiteral("T1"), QStringLiteral("data=XYZ"), QStringLiteral("-print"),
                              QStringLiteral("labels=1"), QStringLiteral("-quit")});
    EXPECT_EQ(changed.exitCode, 1);
    const QByteArray changedZpl = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_TRUE(changedZpl.contains("^FDXYZ")) << changedZpl.toStdString();
    EXPECT_FALSE(changedZpl.contains("^FDABC"));
    ExpectNoLockAndBoxUnchanged();
}

// A "-fulltransp" line is a batch run like any other: without a display it prints, and
// a parser error inside it ends the run at once with the error on standard error and
// in the result file.
TEST_F(BatchProcessTest, FullyTransparentLineWithoutDisplayRunsUnattended)
{
    ConfigurePrinter();
    const TRun printed = Run({QStringLiteral("-fulltransp"),
                              QStringLiteral("-load box.tv -print labels=2 -resultfile r.txt -quit")});
    EXPECT_EQ(printed.exitCode, 2);
    EXPECT_TRUE(printed.stdErr.isEmpty()) << printed.stdErr.toStdString();
    EXPECT_EQ(Result(), QByteArray("2 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"));

    const TRun refused = Run({QStringLiteral("-fulltransp"),
                              QStringLiteral("-resultfile r.txt -load box.tv -print many -quit")});
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_TRUE(refused.stdErr.contains(">-print<")) << refused.stdErr.toStdString();
    EXPECT_EQ(refused.stdErr.count('\n'), 1) << refused.stdErr.toStdString();
    EXPECT_EQ(Result(), kNothingPrinted + refused.stdErr);
    ExpectNoLockAndBoxUnchanged();
}

// A start that would open windows where none can be seen ends at once with exit code 2
// and one line on standard error, whatever it was asked to do.
TEST_F(BatchProcessTest, WindowStartWithoutDisplayEndsWithOneLine)
{
    struct Case {
        const char* why;
        QStringList arguments;
        QString platform;
        QByteArray line;  // part of the line
    };
    const QByteArray needsDisplay = GetTranslatedText("IDT_NEEDSDISPLAY").toLocal8Bit();
    const Case cases[] = {
        {"asking for help", {QStringLiteral("--help")}, QString(), needsDisplay},
        {"opening a label", {QStringLiteral("box.tv")}, QString(), needsDisplay},
        {"xcb without an X display", {QStringLiteral("box.tv")}, QStringLiteral("xcb"), needsDisplay},
        {"a parser error", {QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-mode")}, QString(),
         ">-mode<"},
        {"a parser error offscreen, where no message box is seen",
         {QStringLiteral("-print"), QStringLiteral("labels")}, QStringLiteral("offscreen"), ">-print<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TRun run = Finish(*Start(c.arguments, c.platform));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.stdErr.contains(c.line)) << run.stdErr.toStdString();
        EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
    }
    ExpectNoLockAndBoxUnchanged();
}

// A FIFO or a link at the result file's name is refused with a line on standard error:
// the run neither hangs on the FIFO nor writes through the link.
TEST_F(BatchProcessTest, ResultFileIsNeverAFifoOrALink)
{
    const QString fifo = Path(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString victim = Path(QStringLiteral("victim.txt"));
    ASSERT_TRUE(tvtest::WriteFileBytes(victim, "keep"));
    ASSERT_TRUE(QFile::link(victim, Path(QStringLiteral("link.txt"))));
    for (const QString& name : {QStringLiteral("fifo.txt"), QStringLiteral("link.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const TRun run = Run({QStringLiteral("-resultfile"), name, QStringLiteral("-quit")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.stdErr.contains(name.toUtf8())) << run.stdErr.toStdString();
        EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
    }
    EXPECT_EQ(tvtest::ReadFileBytes(victim), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("link.txt"))).isSymLink());
}

// A damaged settings store found by a batch run is told on standard error (it is no
// message of the run: the result file stays two lines) and kept as a dated copy.
TEST_F(BatchProcessTest, DamagedSettingsAreToldOnStandardError)
{
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    ASSERT_TRUE(tvtest::WriteFileBytes(store, "{ not json"));
    const TRun run = Run({QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-quit")});
    TRegistry::ResetCache();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.stdErr.contains("is damaged")) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QFile::encodeName(store) + ".damaged-")) << run.stdErr.toStdString();
    EXPECT_EQ(Result(), kNothingPrinted);
}

// "^PQ" takes at most eight digits: labels and copies beyond are clamped.
TEST_F(BatchProcessTest, QuantitiesAreClampedToWhatThePrinterTakes)
{
    ConfigurePrinter();
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=2147483647"), QStringLiteral("copies=2147483647"),
                          QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-quit")});
    const QByteArray zpl = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_TRUE(zpl.contains("^PQ99999999,0,99999999,")) << zpl.left(2000).toStdString();
    EXPECT_EQ(zpl.count("^PQ"), 1);
    EXPECT_TRUE(Result().contains("\n99999999 Kopie(n) pro Etikette gedruckt\n")) << Result().toStdString();
    EXPECT_EQ(run.exitCode, 255);
}

// A file port on a full disk: the labels counted are those whose format reached the
// file whole, and the run's count, exit code and result file say so. The disk is a
// small tmpfs mounted in a mount namespace of the run's own (unshare); where the
// machine allows no such namespace the test is skipped.
TEST_F(BatchProcessTest, AFullDiskCountsTheLabelsWrittenWhole)
{
    const QString disk = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("mount"), QStringLiteral("-t"),
                                            QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=8k"),
                                            QStringLiteral("tmpfs"), disk});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no tmpfs can be mounted in a mount namespace of its own here: "
                     << (probe.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(probe.readAllStandardError()))
                            .toStdString();

    constexpr int kLabels = 50;
    const QString label = Path(QStringLiteral("single.tv"));
    ASSERT_TRUE(MakeBenchmarkLabel(label, true));  // one format per label
    ASSERT_TRUE(WriteExampleConfiguration(disk + QStringLiteral("/out.zpl"), m_dir.path()));
    TRegistry::ResetCache();
    // The file is copied out before the namespace, and with it the tmpfs, goes.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=8k tmpfs \"$0\" || exit 99; \"$@\"; rc=$?; cp \"$0/out.zpl\" \"$0.zpl\"; exit $rc");
    const TRun run = Finish(*StartThrough(
        {QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, disk},
        {QStringLiteral("-load"), label, QStringLiteral("-print"), QStringLiteral("labels=%1").arg(kLabels),
         QStringLiteral("copies=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"), QStringLiteral("-quit")}));
    ASSERT_NE(run.exitCode, 99) << run.stdErr.toStdString();

    const QByteArray zpl = tvtest::ReadFileBytes(disk + QStringLiteral(".zpl"));
    ASSERT_FALSE(zpl.isEmpty());
    int whole = 0;
    for (const QByteArray& format : zpl.split('^'))
        whole += format.startsWith("PQ") ? 1 : 0;
    // A label's format holds one "^PQ"; the last one began is cut off before its "^XZ".
    const qsizetype lastEnd = zpl.lastIndexOf("^XZ");
    if (zpl.lastIndexOf("^PQ") > lastEnd)
        --whole;
    ASSERT_GT(whole, 0);
    ASSERT_LT(whole, kLabels) << "the disk did not fill";
    EXPECT_EQ(run.exitCode, whole) << run.stdErr.toStdString();
    const QList<QByteArray> lines = Result().split('\n');
    ASSERT_GE(lines.size(), 3) << Result().toStdString();
    EXPECT_EQ(lines[0], QByteArray::number(whole) + " Etikette(n) im Batchmodus gedruckt");
    EXPECT_TRUE(lines[2].startsWith("Der Druckeranschluss ist geschlossen")) << lines[2].toStdString();
}

// A printer that stops (paper out, head open, pause) ends a quiet run after the stall
// time with the printer's own reason on the result file's third line, not the general
// "no progress".
TEST_F(BatchProcessTest, APrinterThatStopsIsReportedInItsOwnWords)
{
    struct Case {
        const char* why;
        std::function<void(printersim::TStatus&)> fault;
        const char* text;
    };
    const Case cases[] = {
        {"paper out", [](printersim::TStatus& s) { s.paperOut = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAPEROUT"},
        {"head open", [](printersim::TStatus& s) { s.headUp = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKHEADUP"},
        {"pause", [](printersim::TStatus& s) { s.pause = true; }, "IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAUSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        printersim::TSimPrinter sim;
        QString address;
        ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
        // A stopped printer takes the formats and prints none of them.
        sim.SetModes([](printersim::TModes& m) { m.stuck = true; });
        sim.SetStatus(c.fault);
        ConfigureSimPrinter(address);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein"), true));
            reg.WriteInteger(QStringLiteral("DruckerTimeout"), 1);
        }
        TRegistry::ResetCache();
        QFile::remove(Path(QStringLiteral("r.txt")));
        const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                              QStringLiteral("labels=3"), QStringLiteral("copies=1"), QStringLiteral("-resultfile"),
                              QStringLiteral("r.txt"), QStringLiteral("-quit")});
        EXPECT_EQ(sim.Snapshot().labelsPrinted, 0);
        EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
        const QList<QByteArray> lines = Result().split('\n');
        ASSERT_GE(lines.size(), 3) << Result().toStdString();
        EXPECT_EQ(lines[0], "0 Etikette(n) im Batchmodus gedruckt");
        EXPECT_EQ(QString::fromUtf8(lines[2]),
                  FormatTranslatedText(QStringLiteral("IDT_PRINTERSTOPPED"), {GetTranslatedText(c.text)}));
    }
}

// A label whose picture file cannot be read, or is no picture, prints as before with the
// missing-picture image in its place; the run tells it, naming the file, on standard
// error and in the result file's third line, and the exit code is the labels printed.
TEST_F(BatchProcessTest, AMissingPictureIsToldAndTheLabelPrints)
{
    struct Case {
        const char* why;
        QByteArray picture;  // written as the picture file; empty: no file
        const char* key;
    };
    const Case cases[] = {
        {"the file is missing", QByteArray(), "IDT_BILDDATEIFEHLT"},
        {"the file is no picture", "this is no PNG file\n", "IDT_BILDDATEIKEINBILD"},
    };
    ConfigurePrinter();
    ASSERT_TRUE(QFile::copy(tvtest::FixtureDir() + QStringLiteral("/document/fixtures/every-kind.tv"),
                            Path(QStringLiteral("every-kind.tv"))));
    // The label names its picture "missing-picture.png", in the image folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("pictures")));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein"), true));
        reg.WriteString(QStringLiteral("Grafikpfad"), Path(QStringLiteral("pictures")));
    }
    TRegistry::ResetCache();
    const QString picture = Path(QStringLiteral("pictures/missing-picture.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(picture);
        if (!c.picture.isEmpty()) {
            ASSERT_TRUE(tvtest::WriteFileBytes(picture, c.picture));
        }
        QFile::remove(Path(QStringLiteral("r.txt")));
        const TRun run = Run({QStringLiteral("-load"), QStringLiteral("every-kind.tv"), QStringLiteral("-print"),
                              QStringLiteral("labels=2"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                              QStringLiteral("-quit")});
        EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
        const QString warning = FormatTranslatedText(QString::fromLatin1(c.key), {picture});
        EXPECT_EQ(QString::fromLocal8Bit(run.stdErr), warning + QLatin1Char('\n')) << "told once, on one line";
        EXPECT_EQ(QString::fromUtf8(Result()), QStringLiteral("2 Etikette(n) im Batchmodus gedruckt\n"
                                                              "1 Kopie(n) pro Etikette gedruckt\n") +
                                                   warning + QLatin1Char('\n'));
        // The missing-picture image is downloaded and placed in the picture's stead.
        const QByteArray out = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
        EXPECT_TRUE(out.contains("~DGR:")) << out.left(400).toStdString();
        EXPECT_TRUE(out.contains("^XGR:")) << out.left(400).toStdString();
    }
}

// What will not print as the label shows is told by a command-line run as a missing
// picture is: each warning on standard error, the first in the result file's third
// line; the label prints as it can (question marks, the box moved onto the edge).
TEST_F(BatchProcessTest, WhatCannotPrintAsShownIsToldAndTheLabelPrints)
{
    ConfigurePrinter();
    {
        tvtest::TTestServices services;
        TEtikette label;
        label.SetLabelWidth(60);
        label.SetLabelHeight(30);
        label.SetLabelLeft(0);
        TGraphText* text = label.AddTextObject();
        text->SetName(QStringLiteral("Gruss"));
        text->SetXPos(5);
        text->SetYPos(5);
        text->SetFontName(QStringLiteral("$ZebraFontA$"));
        text->SetData(QStringLiteral("Привет"));
        TGraphRechteck* box = label.AddBoxObject();
        box->SetName(QStringLiteral("Box"));
        box->SetXPos(-5);
        box->SetYPos(2);
        box->SetWidth(10);
        box->SetHeight(5);
        ASSERT_TRUE(label.SaveToFile(Path(QStringLiteral("fit.tv"))));
    }
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("fit.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                          QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 1) << run.stdErr.toStdString();
    const QString characters = FormatTranslatedText(QStringLiteral("IDT_PRINTERFONTCHARS"),
                                                    {QStringLiteral("Gruss"), QStringLiteral("Font A"),
                                                     QStringLiteral("Привет")}) +
                               QLatin1Char(' ') + GetTranslatedText("IDT_PRINTERFONTCHARS_SCREENFONT");
    const QString moved = FormatTranslatedText(QStringLiteral("IDT_FIELDORIGINMOVED"), {QStringLiteral("Box")});
    EXPECT_EQ(QString::fromLocal8Bit(run.stdErr), characters + QLatin1Char('\n') + moved + QLatin1Char('\n'));
    EXPECT_EQ(QString::fromUtf8(Result()), QStringLiteral("1 Etikette(n) im Batchmodus gedruckt\n"
                                                          "1 Kopie(n) pro Etikette gedruckt\n") +
                                               characters + QLatin1Char('\n'));
    const QByteArray out = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    EXPECT_TRUE(out.contains("^FD??????^FS")) << out.left(600).toStdString();
    EXPECT_FALSE(out.contains("^FO-")) << out.left(600).toStdString();
}

// A run that ends with "-quit" reads its label without the edit lock: two runs of one
// label at once both print, and another user's lock neither stops a run nor goes.
TEST_F(BatchProcessTest, QuittingRunsTakeNoLockAndAreNotStoppedByOne)
{
    ConfigurePrinter();
    const QStringList arguments = {QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                                   QStringLiteral("labels=2"), QStringLiteral("-quit")};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::unique_ptr<QProcess> first = Start(arguments);
        const std::unique_ptr<QProcess> second = Start(arguments);
        EXPECT_EQ(Finish(*first).exitCode, 2);
        EXPECT_EQ(Finish(*second).exitCode, 2);
        ExpectNoLockAndBoxUnchanged();
    }

    const QByteArray stale = "01.02.2020 10:11:12|someone";
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("box.lck")), stale));
    const TRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("box.lck"))), stale);
}

// A window the user works in still holds the label's lock, and ends on SIGTERM
// removing it.
TEST_F(BatchProcessTest, InteractiveWindowHoldsTheLockAndRemovesItOnSigterm)
{
    const std::unique_ptr<QProcess> process =
        Start({QStringLiteral("-load"), QStringLiteral("box.tv")}, QStringLiteral("offscreen"));
    const QString lock = Path(QStringLiteral("box.lck"));
    ASSERT_TRUE(tvtest::WaitUntil([&] { return QFile::exists(lock); }, "the window to take the label's lock"));
    ASSERT_EQ(::kill(pid_t(process->processId()), SIGTERM), 0);
    Finish(*process);
    ExpectNoLockAndBoxUnchanged();
}

// What tools/run.sh does: the shipped example, three labels, on the example printer;
// the job holds every object's commands (text field, Code 128, box, the picture's
// download, the counter).
TEST_F(BatchProcessTest, ExampleLabelPrintsEveryObject)
{
    // A copy: the run takes a lock beside the label.
    const QDir shipped(tvtest::FixtureDir() + QStringLiteral("/../data/examples"));
    const QString examples = Path(QStringLiteral("examples"));
    ASSERT_TRUE(QDir().mkpath(examples));
    for (const char* name : {"example.tv", "example.png"})
        ASSERT_TRUE(QFile::copy(shipped.filePath(QString::fromLatin1(name)), examples + QLatin1Char('/') + QString::fromLatin1(name)));
    ASSERT_TRUE(WriteExampleConfiguration(Path(QStringLiteral("out.zpl")), examples));
    TRegistry::ResetCache();
    const TRun run = Run({QStringLiteral("-load"), examples + QStringLiteral("/example.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=3"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                          QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    EXPECT_EQ(Result(), QByteArray("3 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"));
    const QByteArray zpl = tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl")));
    for (const char* command : {"^FDTrivanta", "^BC", "^FDTV-2026-0042", "^GB", "~DGR:", "^SNNr. 0001,1,Y", "^PQ3,"})
        EXPECT_TRUE(zpl.contains(command)) << command << "\n" << zpl.toStdString();
    EXPECT_FALSE(QFile::exists(examples + QStringLiteral("/example.lck")));
}

// The print run reports a missing printer only through its status: the start-up says it.
TEST_F(BatchProcessTest, NoPrinterIsReported)
{
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("box.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=2"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                          QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 0);
    const QString noPrinter = GetTranslatedText("IDT_NOPRINTER").replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(QString::fromUtf8(Result()), QStringLiteral("0 Etikette(n) im Batchmodus gedruckt\n"
                                                          "1 Kopie(n) pro Etikette gedruckt\n") +
                                               noPrinter + QLatin1Char('\n'));
    EXPECT_TRUE(QString::fromLocal8Bit(run.stdErr).contains(noPrinter)) << run.stdErr.toStdString();
}

// A database label prints one job per row into the file port, and what it writes is,
// byte for byte, what the program writes for these rows (the fixture was written by
// the program, and made again when the example label got its 2 mm margin).
TEST_F(BatchProcessTest, DatabaseMergeIntoAFilePortWritesTheKnownBytes)
{
    if (!odbctest::SqliteMissing().isEmpty())
        TV_SKIP_MISSING(odbctest::SqliteMissing().toStdString());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("odbc")));
    odbctest::SetUpDataSources(Path(QStringLiteral("odbc")));
    ASSERT_TRUE(odbctest::ExecSql(
        odbctest::kSqlite,
        {QStringLiteral("CREATE TABLE rows20(artikel TEXT, charge TEXT, nummer TEXT)"),
         QStringLiteral("INSERT INTO rows20 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                        "x < 20) SELECT 'Artikel ' || x, 'Charge A-' || (x % 97), printf('%08d', x) FROM c")}));
    ASSERT_TRUE(MakeMergeBenchmarkLabel(Path(QStringLiteral("merge.tv")), odbctest::kSqlite, QStringLiteral("rows20")));
    ConfigurePrinter();
    const TRun run = Run({QStringLiteral("-load"), QStringLiteral("merge.tv"), QStringLiteral("-print"),
                          QStringLiteral("labels=1"), QStringLiteral("copies=1"), QStringLiteral("-resultfile"),
                          QStringLiteral("r.txt"), QStringLiteral("-quit")});
    EXPECT_EQ(run.exitCode, 20) << run.stdErr.toStdString();
    EXPECT_EQ(Result(), QByteArray("20 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"));
    const QByteArray expected = tvtest::ReadFileBytes(tvtest::FixtureDir() + QStringLiteral("/app/fixtures/merge20.zpl"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))), expected);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("merge.lck"))));
}

// SIGTERM, SIGINT and SIGHUP end a run that is printing the way a cancel does: "~DN",
// "~HS" and "~JA" reach the printer, no lock is left, the result file holds the labels
// printed and the reason, and the exit code is that count. The printer's answer to the
// "~HS" before "~JA" makes the count exact; a printer that stopped reading cannot
// answer, and the result file says the count is a lower bound. The next run of the
// label prints. The label prints one format per label (a counter the printer cannot
// count), so the run is still printing whenever the signal comes: ten formats at a
// time, the next ten only once the printer is idle.
TEST_F(BatchProcessTest, TerminationSignalsEndAPrintingRunInOrder)
{
    constexpr int kLabels = 60;
    const QString label = Path(QStringLiteral("single.tv"));
    const QString lock = Path(QStringLiteral("single.lck"));
    ASSERT_TRUE(MakeBenchmarkLabel(label, true));
    const QByteArray labelBytes = tvtest::ReadFileBytes(label);
    struct Case {
        int signalNumber;
        const char* name;
        bool stopsReading;  // the printer reads nothing more before the signal
    };
    const Case cases[] = {{SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", true}, {SIGHUP, "SIGHUP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printersim::TSimPrinter sim;
        QString address;
        ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
        sim.SetModes([](printersim::TModes& m) { m.msPerLabel = 100; });
        ConfigureSimPrinter(address);
        QFile::remove(Path(QStringLiteral("r.txt")));
        const std::unique_ptr<QProcess> process =
            Start({QStringLiteral("-load"), label, QStringLiteral("-print"), QStringLiteral("labels=%1").arg(kLabels),
                   QStringLiteral("copies=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
                   QStringLiteral("-quit")});
        // Printing, and the run has seen labels go (it asks as soon as a label may have
        // ended, at the latest every 0.5 s).
        ASSERT_TRUE(sim.WaitFor([](const printersim::TState& s) { return s.labelsPrinted >= 15; }, 30000));
        EXPECT_FALSE(QFile::exists(lock)) << "a quitting run takes no lock";
        if (c.stopsReading)
            sim.SetModes([](printersim::TModes& m) { m.stopReading = true; });
        ASSERT_EQ(::kill(pid_t(process->processId()), c.signalNumber), 0);
        const TRun run = Finish(*process);

        const QList<QByteArray> lines = Result().split('\n');
        ASSERT_GE(lines.size(), 3) << Result().toStdString();
        const int reported = lines[0].split(' ').value(0).toInt();
        EXPECT_TRUE(lines[0].endsWith(" Etikette(n) im Batchmodus gedruckt")) << lines[0].toStdString();
        EXPECT_EQ(run.exitCode, reported);
        const QString reason = FormatTranslatedText(QStringLiteral("IDT_TERMINATEDBYSIGNAL"), {QLatin1String(c.name)});
        EXPECT_TRUE(run.stdErr.contains(c.name)) << run.stdErr.toStdString();
        if (c.stopsReading) {
            // What it printed from its buffer after its last reply is not known.
            EXPECT_EQ(QString::fromUtf8(lines[2]), reason + AtLeastPrintedText(reported, TUnconfirmedEnd::Cancelled));
            EXPECT_GE(reported, 1);
            EXPECT_LE(reported, sim.Snapshot().labelsPrinted);
        } else {
            ASSERT_TRUE(sim.WaitFor([](const printersim::TState& s) { return s.cancels == 1; }, 10000));
            const printersim::TState s = sim.Snapshot();
            EXPECT_EQ(s.requests.mid(s.requests.indexOf(QStringLiteral("~JA")) - 2, 3),
                      (QStringList{"~DN", "~HS", "~JA"}));
            EXPECT_LT(s.labelsPrinted, kLabels) << "the printer dropped what it had buffered";
            // The printer's own count at the cancel - unless its answer missed the
            // end's time (a loaded machine), and the result says so.
            if (QString::fromUtf8(lines[2]) != reason) {
                EXPECT_EQ(QString::fromUtf8(lines[2]), reason + AtLeastPrintedText(reported, TUnconfirmedEnd::Cancelled));
                EXPECT_LE(reported, s.labelsPrinted);
            } else {
                EXPECT_EQ(reported, s.labelsPrinted) << "the printer's own count at the cancel";
                EXPECT_EQ(QString::fromUtf8(lines[2]), reason);
            }
        }
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_EQ(tvtest::ReadFileBytes(label), labelBytes);
    }

    ConfigurePrinter();
    const TRun next = Run({QStringLiteral("-load"), label, QStringLiteral("-print"), QStringLiteral("labels=2"),
                           QStringLiteral("copies=1"), QStringLiteral("-quit")});
    EXPECT_EQ(next.exitCode, 2);
    EXPECT_EQ(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))).count("^XZ^XA^PW"), 1);
    EXPECT_GE(tvtest::ReadFileBytes(Path(QStringLiteral("out.zpl"))).count("^PQ1,"), 2);
}

// A printer that drops the connection mid-run: the run ends cancelled, and the result
// file's third line is the reason, which says once that the count is a lower bound.
TEST_F(BatchProcessTest, ADroppedConnectionSaysTheLowerBoundOnce)
{
    const QString label = Path(QStringLiteral("single.tv"));
    ASSERT_TRUE(MakeBenchmarkLabel(label, true));
    printersim::TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    sim.SetModes([](printersim::TModes& m) { m.msPerLabel = 100; });
    ConfigureSimPrinter(address);
    const std::unique_ptr<QProcess> process =
        Start({QStringLiteral("-load"), label, QStringLiteral("-print"), QStringLiteral("labels=60"),
               QStringLiteral("copies=1"), QStringLiteral("-resultfile"), QStringLiteral("r.txt"),
               QStringLiteral("-quit")});
    ASSERT_TRUE(sim.WaitFor([](const printersim::TState& s) { return s.labelsPrinted >= 5; }, 30000));
    // The next byte the printer reads (the run's next status request) ends the connection.
    const qint64 received = sim.Snapshot().bytesReceived;
    sim.SetModes([received](printersim::TModes& m) { m.dropAfterBytes = received + 1; });
    const TRun run = Finish(*process);

    const QList<QByteArray> lines = Result().split('\n');
    ASSERT_GE(lines.size(), 3) << Result().toStdString();
    const int reported = lines[0].split(' ').value(0).toInt();
    EXPECT_EQ(run.exitCode, reported);
    EXPECT_LE(reported, sim.Snapshot().labelsPrinted);
    EXPECT_EQ(QString::fromUtf8(lines[2]),
              QStringLiteral("Der Druckeranschluss ist geschlossen, der Druckauftrag ist nicht vollständig; Druck "
                             "abgebrochen") +
                  AtLeastPrintedText(reported, TUnconfirmedEnd::Dropped));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("single.lck"))));
}

// Until the automation server exists, a start for it ends at once and says why.
// Without a session bus an automation start cannot serve: it says why and ends at once
// with exit code 1, instead of waiting hidden for a client that never comes.
TEST_F(BatchProcessTest, AutomationStartWithoutABusEndsAtOnce)
{
    const TRun run = Run({QStringLiteral("/Automation")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.stdErr.startsWith("automation server not available: no session bus")) << run.stdErr.toStdString();
    EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
}

}  // namespace
