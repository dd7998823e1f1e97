// Files that hold scrambled passwords (the settings store, INI exports) and the log
// are created for their owner alone, and so are the folders made for them.
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A umask that lets others read, as many desktops have it.
class OpenUmask {
public:
    OpenUmask() : m_old(::umask(022)) {}
    ~OpenUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

}  // namespace

TEST(PrivateFiles, NewSecretFilesAndTheirFoldersAreForTheOwnerAlone)
{
    OpenUmask umask;
    const QString root = tvtest::TestHome() + QStringLiteral("/private");
    QDir(root).removeRecursively();
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    TRegistry::ResetCache();

    struct Case {
        const char* what;
        std::function<QString()> make;  // makes the file, returns its path
        QString firstNewFolder;         // the outermost folder the program made
    };
    const Case cases[] = {
        {"settings store",
         [] {
             TZwEinstellungen settings;
             settings.SetDruckModulUnlockPwd(QStringLiteral("secret"));
             settings.SaveToRegistry();
             return TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
         },
         root + QStringLiteral("/config")},
        {"INI export",
         [&] {
             const QString path = root + QStringLiteral("/export.ini");
             QDir().mkpath(root);
             TZwEinstellungen settings;
             EXPECT_TRUE(settings.SaveToIni(path));
             return path;
         },
         QString()},
        {"log",
         [] {
             const QString log = TTraceThread::LogFilePath();
             QDir(QFileInfo(log).path()).removeRecursively();
             tvtest::TTestServices form;
             form.FormCreate();
             WriteTrace(1, QStringLiteral("I"), QStringLiteral("Test"), QStringLiteral("written"));
             return log;
         },
         QFileInfo(TTraceThread::LogFilePath()).path()},
    };
    for (const Case& c : cases) {
        const QString path = c.make();
        EXPECT_EQ(ModeOf(path), 0600) << c.what;
        if (!c.firstNewFolder.isEmpty()) {
            // Every folder made for it, from the outermost new one down.
            for (QString folder = QFileInfo(path).path(); folder.startsWith(c.firstNewFolder);
                 folder = QFileInfo(folder).path())
                EXPECT_EQ(ModeOf(folder), 0700) << c.what << " " << folder.toStdString();
        }
    }
    QFile::remove(TTraceThread::LogFilePath());

    // A file that exists keeps the mode its owner gave it.
    const QString shared = root + QStringLiteral("/shared.ini");
    ASSERT_TRUE(tvtest::WriteFileBytes(shared, "[Allgemein]\n"));
    ::chmod(QFile::encodeName(shared).constData(), 0640);
    TZwEinstellungen settings;
    EXPECT_TRUE(settings.SaveToIni(shared));
    EXPECT_EQ(ModeOf(shared), 0640);

    qputenv("XDG_CONFIG_HOME", oldConfig);
    TRegistry::ResetCache();
    QDir(root).removeRecursively();
}
