// Registration of the automation server: which arguments are the switches, how the
// program path is written into the service file, and when an interactive start
// rewrites it. The switches of the program itself are tested through the bus
// (AutomationBusTest).

#include "app/automation/Registration.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace automation;

namespace {

TEST(RegistrationTest, SwitchesNeedOneLeadingSlashOrDash)
{
    struct Case {
        const char* argument;
        bool isSwitch;
    };
    // The rest after one slash or dash must equal the name as a whole, in any case. That keeps an
    // absolute label path such as /home/u/RegServer.tv a file to open, although it starts with a
    // slash.
    const Case cases[] = {
        {"-RegServer", true},
        {"/REGSERVER", true},
        {"-regserver", true},
        {"--regserver", false},
        {"RegServer", false},
        {"/home/u/RegServer.tv", false},
        {"-RegServer2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSwitch(QString::fromLatin1(c.argument), QStringLiteral("REGSERVER")), c.isSwitch) << c.argument;
    EXPECT_TRUE(HasRegistrationSwitch({QStringLiteral("box.tv"), QStringLiteral("/UnRegServer")}));
    // /Automation is a switch too, but not one that registers, and a longer word that merely
    // begins with a switch does not count.
    EXPECT_FALSE(HasRegistrationSwitch({QStringLiteral("/Automation"), QStringLiteral("-unregserverx")}));
}

// The bus daemon reads the service file as a key file (backslash escapes) and then
// splits the line as a shell would; every character of a path must survive both.
TEST(RegistrationTest, ExecLineQuotesThePathForTheBusDaemon)
{
    struct Case {
        QByteArray path;
        QString exec;
        const char* why;
    };
    // Worked through for the quote in q"b: the shell step makes it \" and the key file step
    // doubles the backslash to \\". A single backslash becomes two and then four. Reading undoes
    // this in reverse: the key file reader halves the backslashes, then the shell rules remove the
    // rest.
    const Case cases[] = {
        {"/usr/bin/trivanta", QStringLiteral("\"/usr/bin/trivanta\" /Automation"), "plain"},
        {"/opt/a b/it's/trivanta", QStringLiteral("\"/opt/a b/it's/trivanta\" /Automation"),
         "blank and apostrophe need no escape inside double quotes"},
        {"/opt/q\"b\\s$d/trivanta", QStringLiteral("\"/opt/q\\\\\"b\\\\\\\\s\\\\$d/trivanta\" /Automation"),
         "quote, backslash and dollar: escaped for the shell, then every backslash doubled"},
        {"/opt/t`x`/trivanta", QStringLiteral("\"/opt/t\\\\`x\\\\`/trivanta\" /Automation"), "backticks"},
        {"/opt/100%/trivanta", QStringLiteral("\"/opt/100%/trivanta\" /Automation"), "a percent is no field code here"},
        {"/opt/\xc3\xa4/trivanta", QStringLiteral("\"/opt/\u00e4/trivanta\" /Automation"), "UTF-8 stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceExecLine(c.path), c.exec) << c.why;

    // Control characters (line feed, tab, 0x7f), broken UTF-8 and an empty path give no line at
    // all. In the fourth path 0xc3 opens a two-byte character, but 0x28 cannot continue it.
    const QByteArray refused[] = {QByteArray("/opt/a\nb/trivanta"), QByteArray("/opt/a\tb"),
                                  QByteArray("/opt/\x7f"), QByteArray("/opt/\xc3\x28/trivanta"), QByteArray()};
    for (const QByteArray& path : refused) {
        QString why;
        // Shown as hex because these paths hold bytes that would garble the test output.
        EXPECT_TRUE(ServiceExecLine(path, &why).isEmpty()) << path.toHex().constData();
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(RegistrationTest, ServiceFileNamesTheBusAndTheProgram)
{
    const QByteArray text = ServiceFileText(QStringLiteral("\"/usr/bin/trivanta\" /Automation"));
    // Since the text must end with this block, the comment lines checked below can only stand
    // before the group header.
    EXPECT_TRUE(text.endsWith("[D-BUS Service]\nName=com.zelvorn.Trivanta14\nExec=\"/usr/bin/trivanta\" /Automation\n"))
        << text.constData();
    for (const char* comment : {"# Trivanta Version 1.4\n", "# ProgID Trivanta.Trivanta14\n",
                                "# CLSID {1B07CAEB-BE04-4A8E-A520-2B33038728E0}\n", "# Version 1.0\n",
                                "# LIBID {68E677EB-ABF7-4197-AB4D-6BA5DEE2F6D6}\n"})
        EXPECT_TRUE(text.contains(comment)) << comment;
    EXPECT_FALSE(text.contains('\r'));
}

TEST(RegistrationTest, RefreshWritesOnlyWhatIsMissingOrDiffers)
{
    const QByteArray wanted = "wanted";
    // An object of its own with equal content, so that the up-to-date case passes only if contents
    // are compared, not addresses.
    const QByteArray same = wanted;
    const QByteArray other = "older program";
    struct Case {
        // A pointer, so that null can mean there is no file, which differs from a file that is
        // empty.
        const QByteArray* userFile;
        bool elsewhere;
        TRefresh expected;
        const char* why;
    };
    // A file elsewhere matters only while the user has none: it turns the first case from Write
    // into Nothing, yet leaves the last one at Write.
    const Case cases[] = {
        {nullptr, false, TRefresh::Write, "no service file anywhere"},
        {nullptr, true, TRefresh::Nothing, "a package's file is never shadowed by a new per-user one"},
        {&same, false, TRefresh::Nothing, "up to date"},
        {&other, false, TRefresh::Write, "the program moved"},
        {&other, true, TRefresh::Write, "an existing per-user file is kept current"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideRefresh(c.userFile, c.elsewhere, wanted), c.expected) << c.why;
}

// Points both XDG variables at folders inside a temporary one, so the service files are written
// and looked up there and not in the home of whoever runs the tests. The old values are put back
// because the environment belongs to the whole process and later tests read it.
class RegistrationFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("XDG_DATA_DIRS", m_oldDirs);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldDirs;
};

TEST_F(RegistrationFilesTest, RegisterWritesBothFilesAndUnregisterRemovesOnlyOurs)
{
    QString why;
    ASSERT_TRUE(Register(&why)) << why.toStdString();
    EXPECT_EQ(UserServiceFile(), m_dir.filePath(QStringLiteral("user/dbus-1/services/com.zelvorn.Trivanta14.service")));
    const QByteArray service = tvtest::ReadFileBytes(UserServiceFile());
    // The running program is the test binary itself. Its path is compared unescaped, so the build
    // folder must not contain a quote, backslash, dollar or backtick.
    EXPECT_TRUE(service.contains("Exec=\"" + RunningProgramPath(nullptr) + "\" /Automation\n")) << service.constData();
    EXPECT_EQ(tvtest::ReadFileBytes(UserInterfaceFile()), InterfaceXml());
    // Masks out the write bits of group and others; neither may be set, since this file decides
    // which program the bus starts.
    EXPECT_EQ(QFile::permissions(UserServiceFile()) & (QFile::WriteGroup | QFile::WriteOther), 0);

    ASSERT_TRUE(Unregister(&why));
    EXPECT_FALSE(QFile::exists(UserServiceFile()));
    EXPECT_TRUE(QFile::exists(UserInterfaceFile())) << "the description stays, as a type library stays registered";

    // A file of that name for another bus name is none of ours.
    ASSERT_TRUE(tvtest::WriteFileBytes(UserServiceFile(), "[D-BUS Service]\nName=org.example.Other\nExec=/bin/true\n"));
    // Leaving a foreign file alone counts as success, so the result is true although the file is
    // still there.
    ASSERT_TRUE(Unregister(&why));
    EXPECT_TRUE(QFile::exists(UserServiceFile()));
}

TEST_F(RegistrationFilesTest, RefreshKeepsAPackageFileUnshadowedAndMendsAStaleOwnOne)
{
    QString why;
    const QString system = m_dir.filePath(QStringLiteral("system/dbus-1/services"));
    ASSERT_TRUE(QDir().mkpath(system));
    // The content is not a valid service file on purpose: its presence under that name is enough
    // to hold back a per-user file.
    ASSERT_TRUE(tvtest::WriteFileBytes(system + QStringLiteral("/com.zelvorn.Trivanta14.service"), "package"));
    ASSERT_TRUE(RefreshRegistration(&why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(UserServiceFile()));

    // The refresh before wrote nothing, so the user's service folder may not exist yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(UserServiceFile()).path()));
    // With a per-user file present the package file no longer holds back the refresh, and the
    // differing content is replaced.
    ASSERT_TRUE(tvtest::WriteFileBytes(UserServiceFile(), "stale"));
    ASSERT_TRUE(RefreshRegistration(&why)) << why.toStdString();
    EXPECT_TRUE(tvtest::ReadFileBytes(UserServiceFile()).contains("Name=com.zelvorn.Trivanta14\n"));
}

// "cmake --install" writes the service file for the program as installed, under the
// prefix of that run, and the interface file beside it; a prefix that would need
// quoting is refused.
TEST(RegistrationInstallTest, InstallWritesTheServiceFileOfTheInstalledProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto install = [](const QString& prefix) {
        QProcess cmake;
        // The arguments go to cmake as a list without a shell between, so the blank in "a b" and
        // the dollar in "$HOME" arrive unchanged.
        cmake.start(QStringLiteral(TV_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(TV_BUILD_DIR), QStringLiteral("--prefix"), prefix,
                     QStringLiteral("--component"), QStringLiteral("automation")});
        EXPECT_TRUE(cmake.waitForFinished(60000));
        return cmake.exitCode();
    };
    const QString prefix = dir.filePath(QStringLiteral("opt/a b"));
    ASSERT_EQ(install(prefix), 0);
    // The installed file comes from the cmake run, not from Register, so this comparison keeps
    // both ways of writing it identical byte for byte. The blank in the prefix needs no escape
    // inside the double quotes.
    EXPECT_EQ(tvtest::ReadFileBytes(prefix + QStringLiteral("/share/dbus-1/services/com.zelvorn.Trivanta14.service")),
              ServiceFileText(QStringLiteral("\"") + prefix + QStringLiteral("/bin/trivanta\" /Automation")));
    EXPECT_EQ(tvtest::ReadFileBytes(prefix + QStringLiteral("/share/dbus-1/interfaces/com.zelvorn.Trivanta14.xml")),
              InterfaceXml());

    // ServiceExecLine would escape a dollar, but the install step refuses it: it must report an
    // error and leave no service file under that prefix.
    const QString quoted = dir.filePath(QStringLiteral("opt/$HOME"));
    EXPECT_NE(install(quoted), 0);
    EXPECT_FALSE(QFile::exists(quoted + QStringLiteral("/share/dbus-1/services/com.zelvorn.Trivanta14.service")));
}

}  // namespace
