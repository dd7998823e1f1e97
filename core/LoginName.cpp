#include "core/LoginName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

QString ReadLoginName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) != 0 || !result || !pw.pw_name)
        return QString();
    const QString name = QString::fromLocal8Bit(pw.pw_name);
    return name.size() > 99 ? QString() : name;
}

}  // namespace

QString LoginName()
{
    // The login of a process does not change while it runs, and each look-up reads the
    // user database.
    static const QString name = ReadLoginName();
    return name;
}
