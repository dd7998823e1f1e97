// The start-up command line: open the label, apply the object changes, print, quit;
// and the result file after the run.

#include "app/BatchRun.h"
#include "app/MainForm.h"
#include "app/PrintRun.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/window/MDIChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::uint8_t kStatusNoPrinter = 5;
constexpr int kStatusIconError = 2;

bool IsLabelFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    return suffix == QLatin1String("TV") || suffix == QLatin1String("TVX");
}

}  // namespace

void TMainForm::RunStartupCommandLine()
{
    const TCmdLineParser& parser = *m_pCmdLineParser;
    bool failed = false;

    // 1. The label file, resolved against the label folder.
    const QString fileName = parser.GetFileName();
    if (!fileName.isEmpty()) {
        const QString fullName = ExpandRelativePath(fileName, m_pEinstellungen->GetEtikettenpfad());
        if (IsLabelFileName(fullName)) {
            // A missing label is an error like a failed load: printing an empty new
            // label in its place would report labels that were never what was asked.
            if (!QFileInfo::exists(fullName)) {
                ReportStartupMessage(GetTranslatedText("IDT_FILENOTEXIST") + QLatin1Char(' ') + fullName,
                                     TMsgIcon::Warning);
                failed = true;
            } else {
                OpenLabelFile(fullName, parser.IsReadOnly());
            }
        }
        if (!failed && !GetActiveLabelWindow()) {
            ReportStartupMessage(GetTranslatedText("IDT_LOADERROR"), TMsgIcon::Warning);
            failed = true;
        }
        QCoreApplication::processEvents();
    }
    if (failed) {
        Terminate();
        EndStartupMessages();
        return;
    }

    // 2. The object changes, in command-line order; the first failure ends them.
    TMDIChild* window = GetActiveLabelWindow();
    const int changes = parser.GetModificationCount();
    if (window) {
        for (int i = 0; i < changes; ++i) {
            QString error;
            if (!window->GetEtikette().ApplyModification(parser.GetModification(i), error)) {
                ReportStartupMessage(error, TMsgIcon::Warning);
                failed = true;
                break;
            }
        }
        QString formulaError;
        if (!window->GetEtikette().CalcFormulas(formulaError))
            window->SetStatus(kStatusIconError, formulaError);
    }
    if (failed) {
        CloseAllLabelWindows();
        Terminate();
        EndStartupMessages();
        return;
    }
    if (changes > 0 && window) {
        window->RequestRedraw();
        QCoreApplication::processEvents();
    }

    // 3. Printing, silently, on the label's standard printer or else the default one.
    int labels = 0;
    int copies = 0;
    if (parser.GetPrint(labels, copies) && window) {
        std::uint8_t status = 0;
        m_iReturnValue = PrintLabel(window->GetEtikette(), true, labels, copies, &status);
        // The run reports a missing printer with no message of its own.
        if (status == kStatusNoPrinter)
            ReportStartupMessage(GetTranslatedText("IDT_NOPRINTER"), TMsgIcon::Warning);
        QCoreApplication::processEvents();
    }

    if (parser.IsQuit())
        Terminate();
    EndStartupMessages();
}

void TMainForm::WriteBatchResultFile()
{
    const QString resultFile = m_pCmdLineParser->GetResultFile();
    if (resultFile.isEmpty())
        return;
    int labels = 0;
    int copies = 0;
    if (!m_pCmdLineParser->GetPrint(labels, copies))
        copies = 0;
    const QByteArray text = FormatResultFile(m_iReturnValue, copies, GetFirstStartupMessage());
    QFile file(resultFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("MainForm"),
                   QStringLiteral("Ergebnisdatei %1 kann nicht geschrieben werden: %2")
                       .arg(resultFile, file.errorString()));
    }
}
