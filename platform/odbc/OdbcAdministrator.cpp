#include "platform/odbc/OdbcAdministrator.h"

#include <odbcinst.h>

#include <mutex>
#include <utility>

namespace {

std::mutex g_launcherLock;
TOdbcAdministratorLauncher g_launcher;

bool ManageWithInstaller()
{
    // The installer wants its window structure; an empty plug-in name lets it take the
    // plug-in the user configured. The window inside stays null: a plug-in is built on
    // a toolkit of its own and cannot take one of our widgets as its parent.
    ODBCINSTWND window{};
    window.szUI[0] = '\0';
    window.hWnd = nullptr;
    return SQLManageDataSources(reinterpret_cast<HWND>(&window)) != 0;
}

}  // namespace

bool OpenOdbcAdministrator()
{
    TOdbcAdministratorLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(g_launcherLock);
        launcher = g_launcher;
    }
    return launcher ? launcher() : ManageWithInstaller();
}

void SetOdbcAdministratorLauncher(TOdbcAdministratorLauncher launcher)
{
    std::lock_guard<std::mutex> lock(g_launcherLock);
    g_launcher = std::move(launcher);
}
