// The program's help: the page of a help context number, opened in the desktop's
// browser. Only names from the program's own help table reach the address.

#include "app/HelpTable.h"
#include "app/MainForm.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/MessageBox.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kHelpSource = QStringLiteral("Help");

// The first folder holding the page in the language's folder; empty when none does.
QString FindHelpPage(const QStringList& folders, const QString& language, const QString& page)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(language + QLatin1Char('/') + page);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

}  // namespace

QStringList DefaultHelpFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/help")};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir + QStringLiteral("/trivanta/help");
    return folders;
}

void TMainForm::ShowHelpContext(int context)
{
    const QString language = HelpLanguageFolder(GetTranslator().GetLanguage());
    const QString index = QString::fromLatin1(FindHelpTopic(kHelpIndexContext)->page);
    const THelpTopic* topic = FindHelpTopic(context);
    QString path = topic ? FindHelpPage(m_HelpFolders, language, QString::fromLatin1(topic->page)) : QString();
    QString anchor = topic ? QString::fromLatin1(topic->anchor) : QString();
    if (path.isEmpty()) {
        // A number without a page yet shows the start page.
        if (context != kHelpIndexContext)
            WriteTrace(2, QStringLiteral("W"), kHelpSource,
                       QStringLiteral("Keine Hilfeseite für den Hilfekontext %1, die Startseite wird gezeigt")
                           .arg(context));
        path = FindHelpPage(m_HelpFolders, language, index);
        anchor.clear();
    }
    if (path.isEmpty()) {
        ShowMessage(FormatTranslatedText(QStringLiteral("IDT_HELPNOTFOUND"),
                                         {QDir(m_HelpFolders.value(0)).filePath(language + QLatin1Char('/') + index)}),
                    int(TMsgIcon::Warning), mbOK, kHelpSource);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // The page is there: what failed is the program to show it, so the user is told
    // where the file lies to open it by hand.
    if (!OpenUrl(url))
        ShowMessage(FormatTranslatedText(QStringLiteral("IDT_HELPNOVIEWER"), {QFileInfo(path).absoluteFilePath()}),
                    int(TMsgIcon::Warning), mbOK, kHelpSource);
}
