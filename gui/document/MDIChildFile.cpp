// The label window's file: opening with the lock question, saving, saving under
// another name, the question before closing and the lock file.

#include "gui/document/MDIChild.h"

#include "core/PrintableName.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {

constexpr std::uint8_t kResultCancelled = 1;

bool IsQuiet()
{
    const TProgramServices* services = Services();
    return services && services->GetQuiet();
}

bool IsAutomation()
{
    const TProgramServices* services = Services();
    return services && services->IsAutomation();
}

// A message box with the program's caption (never quiet: the callers decide that).
int AskUser(const QString& text, TMsgIcon icon, int buttons)
{
    const TProgramServices* services = Services();
    return ShowMessageBox(text, services ? services->GetCaption() : QStringLiteral("Trivanta"), icon, buttons);
}

}  // namespace

bool TMDIChild::Load(const QString& fileName, bool force, bool readOnly, std::uint8_t& result)
{
    result = 0;
    QString name = fileName;
    if (name.isEmpty()) {
        if (TProgramServices* services = Services())
            name = services->AskLabelFileToOpen();
        if (name.isEmpty()) {
            result = kResultCancelled;
            return false;
        }
    }
    m_FileName = QFileInfo(name).absoluteFilePath();

    if (!readOnly) {
        QString message;
        if (!TakeLock(message)) {
            bool release = force;
            if (!IsQuiet())
                release = AskUser(message, TMsgIcon::Warning, mbYesNo | mbDefaultButton2) == mrYes;
            if (!release) {
                // Whoever finds the label refused later learns from the log who holds it.
                QString time, user;
                LockHolderOf(m_Lock.HeldText(), time, user);
                WriteTrace(2, QStringLiteral("W"), QStringLiteral("MDIChild"),
                           QStringLiteral("%1 ist gesperrt: seit %2 von %3 bearbeitet")
                               .arg(PrintableName(m_FileName), time, user));
                m_FileName.clear();
                result = C_LoadLockRefusedResult;
                return false;
            }
            // Only the lock that was shown is released, not one taken since.
            m_Lock.RemoveHeld();
            TakeLock(message);
        }
    }

    m_bPlacementApplied = false;
    if (!m_Etikette.LoadFromFile(m_FileName, result)) {
        RemoveLock();
        if (result == 0)
            result = C_LoadErrorResult;
        return false;
    }
    ShowFileNameCaption();
    if (TProgramServices* services = Services()) {
        services->SetToolSyncChecked(m_Etikette.GetSyncMarkPrintable());
        services->SetToolBorderChecked(m_Etikette.GetShowBorder());
    }
    if (IsAutomation())
        Frame()->setWindowState(Qt::WindowMaximized);
    else if (!m_bPlacementApplied)
        PlaceAsNewWindow();  // the file's placement did not apply (all 0, as a quiet run saves it)
    UpdateImages();
    return true;
}

bool TMDIChild::Save()
{
    if (m_FileName.isEmpty())
        return IsAutomation() ? false : SaveAs(QString());
    if (m_Etikette.IsReadOnly())
        return false;
    if (!m_Etikette.SaveToFile(m_FileName))
        return false;
    ShowFileNameCaption();
    return true;
}

bool TMDIChild::SaveAs(const QString& fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        if (TProgramServices* services = Services())
            name = services->AskLabelFileToSave();
        if (name.isEmpty())
            return false;
    }
    const QString absolute = QFileInfo(name).absoluteFilePath();
    const bool sameName = absolute == m_FileName;
    // A read-only label is never written over its own file.
    if (m_Etikette.IsReadOnly() && sameName)
        return false;
    // The window moves to the new name only once the label is there: a failed save
    // keeps its lock, its read-only flag and its name.
    if (!m_Etikette.SaveToFile(absolute))
        return false;
    RemoveLock();
    if (!sameName)
        m_Etikette.SetReadOnly(false);
    m_FileName = absolute;
    ShowFileNameCaption();
    QString message;
    TakeLock(message);
    return true;
}

void TMDIChild::ShowFileNameCaption()
{
    QString caption = QFileInfo(m_FileName).fileName();
    if (m_Etikette.IsModified())
        caption += QLatin1Char('*');
    SetCaption(caption);
}

bool TMDIChild::FormCloseQuery()
{
    if (IsQuiet() || !m_Etikette.IsModified() || m_Etikette.IsReadOnly())
        return true;
    const QString question =
        FormatTranslatedText(QStringLiteral("IDT_SAVEQUERY"), {PrintableName(m_Etikette.GetTitle())});
    switch (AskUser(question, TMsgIcon::Question, mbYesNoCancel)) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
    }
}

void TMDIChild::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------------------------
// The lock file

bool TMDIChild::TakeLock(QString& message) { return m_Lock.Take(m_FileName, message); }

QString TMDIChild::ReadLockFile(const QString& lockFile) { return ::ReadLockFile(lockFile); }

void TMDIChild::RemoveLock() { m_Lock.Remove(); }
