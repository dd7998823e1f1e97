#include "app/BatchRun.h"

#include "app/CmdLineParser.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

bool HasQuitSwitch(const QStringList& arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return argument.compare(QLatin1String("-quit"), Qt::CaseInsensitive) == 0;
    });
}

bool SelectOffscreenPlatformIfHeadless(const QStringList& arguments)
{
    // An automation start stays hidden as well.
    if (!HasQuitSwitch(arguments) && !(!arguments.isEmpty() && IsAutomationSwitch(arguments.constFirst())))
        return false;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return false;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

int ClampExitCode(int labelsPrinted) { return std::clamp(labelsPrinted, 0, 255); }

QString OneLine(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n]"));
    QString line = text;
    line.replace(lineBreaks, QStringLiteral(" "));
    return line;
}

bool IsQuietMessageLine(int level, const QString& kind, const QString& source)
{
    return level == 1 && kind == QLatin1String("E") &&
           (source == QLatin1String("Automation") || source == QLatin1String("Print"));
}

QByteArray FormatResultFile(int labelsPrinted, int copies, const QString& firstMessage)
{
    QString text = QString::asprintf("%d Etikette(n) im Batchmodus gedruckt\n%d Kopie(n) pro Etikette gedruckt\n",
                                     labelsPrinted, copies);
    if (!firstMessage.isEmpty())
        text += OneLine(firstMessage) + QLatin1Char('\n');
    return text.toUtf8();
}
