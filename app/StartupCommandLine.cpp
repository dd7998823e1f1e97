// The start-up command line: open the label, apply the object changes, print, quit;
// and the result file after the run.

#include "app/BatchRun.h"
#include "app/MainForm.h"
#include "app/PrintRun.h"
#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/LabelOpenCheck.h"
#include "gui/document/MDIChild.h"
#include "platform/FileUtil.h"
#include "printing/PrintJob.h"
#include "printing/PrintedCount.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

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
    std::uint8_t loadResult = 0;
    if (!fileName.isEmpty()) {
        const QString fullName = ExpandRelativePath(fileName, m_pEinstellungen->GetEtikettenpfad());
        // A label that cannot be opened is an error like a failed load (printing an
        // empty new label in its place would report labels that were never what was
        // asked), told with its reason: missing, out of reach, no regular file, or no
        // label file by its name.
        QString refusal = LabelFileOpenRefusal(fullName).text;
        if (refusal.isEmpty() && !IsLabelFileName(fullName))
            refusal = LabelFileExtensionRefusal();
        if (!refusal.isEmpty()) {
            ReportStartupMessage(refusal + QLatin1Char('\n') + PrintableName(fullName), TMsgIcon::Warning);
            failed = true;
        } else {
            // A run that ends with "-quit" never saves its label, so it reads it
            // without the edit lock: runs of one label may print side by side, and
            // a lock left behind by a crashed window cannot stop them.
            OpenLabelFile(fullName, parser.IsReadOnly() || parser.IsQuit(), false, loadResult);
        }
        if (!failed && !GetActiveLabelWindow()) {
            // The user has just declined the lock question, which named the holder; a
            // failed load has told its reason (a message box, or the log and standard
            // error), which the result file's line already is when the run was quiet.
            if (loadResult == C_LoadErrorResult)
                NoteStartupMessage(GetTranslatedText("IDT_LOADERROR"));
            else if (loadResult != C_LoadLockRefusedResult)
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
        labels = ClampPrintCount(labels, QStringLiteral("labels"));
        copies = ClampPrintCount(copies, QStringLiteral("copies"));
        std::uint8_t status = 0;
        m_startupPrintBase.store(TPrintJob::LabelsCountedInProcess());
        m_startupUnconfirmedBase.store(UnconfirmedCancelsInProcess().count);
        m_bStartupPrinting.store(true);
        m_iReturnValue = PrintLabel(window->GetEtikette(), true, labels, copies, &status);
        m_bStartupPrinting.store(false);
        // The run reports a missing printer with no message of its own.
        if (status == kStatusNoPrinter)
            ReportStartupMessage(GetTranslatedText("IDT_NOPRINTER"), TMsgIcon::Warning);
        QCoreApplication::processEvents();
    }

    if (parser.IsQuit())
        Terminate();
    EndStartupMessages();
}

int TMainForm::GetStartupLabelsPrinted() const
{
    if (!m_bStartupPrinting.load())
        return m_iReturnValue;
    const long long counted = TPrintJob::LabelsCountedInProcess() - m_startupPrintBase.load();
    return int(std::clamp<long long>(counted, 0, INT_MAX));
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
    else
        copies = int(std::min<long long>(copies, kMaxPrintQuantity));
    const int printed = GetStartupLabelsPrinted();
    QString message = GetFirstStartupMessage();
    // A send whose count the printer did not confirm (a cancel it did not answer so
    // that the answer shows how far it came, a dropped connection): the count is the
    // least it printed, said once, behind the reason.
    const TUnconfirmedCancels unconfirmed = UnconfirmedCancelsInProcess();
    if (unconfirmed.count > m_startupUnconfirmedBase.load())
        message = (message + AtLeastPrintedText(printed, unconfirmed.lastEnd)).trimmed();
    const QByteArray text = FormatResultFile(printed, copies, message);
    QString error;
    if (!tvfile::WriteFileReplacing(resultFile, text, &error)) {
        // Said on standard error too: whoever started the run looks for the file.
        const QString line =
            QStringLiteral("Ergebnisdatei %1 kann nicht geschrieben werden: %2").arg(PrintableName(resultFile), error);
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("MainForm"), line);
        WriteStandardErrorLine(line);
    }
}
