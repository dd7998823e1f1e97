// The label windows of the main window and its file commands: new, open, save, save
// as, the recent files, print, printer set-up, closing all, and the resolution that
// new objects are made for.

#include "app/MainForm.h"
#include "app/PrintRun.h"
#include "app/ProgramMessageBox.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/LabelOpenCheck.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/PicturePreviewPane.h"
#include "gui/printing/DruckerEinrichten.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

TMainForm::TFileDialogRunner& FileDialogRunner()
{
    static TMainForm::TFileDialogRunner runner;
    return runner;
}

// The name a label window is known by: absolute, symbolic links resolved where the
// file exists. Names are then compared exactly, letter case included.
QString CanonicalLabelName(const QString& fileName)
{
    if (fileName.isEmpty())
        return fileName;
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The caption of a new label: "Etikette" and the lowest number no other open label
// window shows, so that no two open labels carry one name (a changed label's caption
// ends in "*").
QString NewLabelCaption(const QList<TMDIChild*>& others)
{
    const QString prefix = GetTranslatedText("IDT_ETIKETTE");
    QList<int> used;
    for (const TMDIChild* child : others) {
        QString caption = child->GetCaption();
        if (caption.endsWith(QLatin1Char('*')))
            caption.chop(1);
        if (!caption.startsWith(prefix))
            continue;
        const QString digits = caption.mid(prefix.size());
        bool ok = false;
        const int number = digits.toInt(&ok);
        // Only the form the program writes: no sign, no leading zero.
        if (ok && number > 0 && digits == QString::number(number))
            used << number;
    }
    int number = 1;
    while (used.contains(number))
        ++number;
    return prefix + QString::number(number);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Finding and making label windows

QList<TMDIChild*> TMainForm::GetLabelWindows() const
{
    QList<TMDIChild*> windows;
    const QList<QMdiSubWindow*> subWindows = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history lists the most recently active window last.
    for (auto it = subWindows.crbegin(); it != subWindows.crend(); ++it) {
        // A closed window is hidden until it frees itself.
        if ((*it)->isHidden())
            continue;
        if (auto* child = qobject_cast<TMDIChild*>((*it)->widget()))
            windows << child;
    }
    return windows;
}

TMDIChild* TMainForm::GetActiveLabelWindow() const
{
    // Not activeSubWindow(): that is null whenever the application is not active, as a
    // minimised unattended run need not be.
    QMdiSubWindow* current = m_pMdiArea->currentSubWindow();
    if (!current || current->isHidden())
        return nullptr;
    return qobject_cast<TMDIChild*>(current->widget());
}

QMdiSubWindow* TMainForm::FindSubWindow(const TMDIChild* child) const
{
    const QList<QMdiSubWindow*> subWindows = m_pMdiArea->subWindowList();
    for (QMdiSubWindow* subWindow : subWindows) {
        if (subWindow->widget() == child)
            return subWindow;
    }
    return nullptr;
}

void TMainForm::ActivateLabelWindow(TMDIChild* child)
{
    if (QMdiSubWindow* subWindow = FindSubWindow(child)) {
        m_pMdiArea->setActiveSubWindow(subWindow);
        child->setFocus();
    }
}

TMDIChild* TMainForm::CreateLabelWindow(const QString& fileName, bool readOnly, std::uint8_t& result, bool force)
{
    const QString caption = NewLabelCaption(GetLabelWindows());
    auto* child = new TMDIChild();
    QMdiSubWindow* subWindow = m_pMdiArea->addSubWindow(child);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    subWindow->show();
    ActivateLabelWindow(child);
    child->SetCaption(caption);
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return child;
    if (!child->Load(fileName, force, readOnly, result)) {
        // The loader has reported why; the window goes at once.
        m_pMdiArea->removeSubWindow(subWindow);
        delete subWindow;
        return nullptr;
    }
    child->SetReadOnly(readOnly);
    m_pRecentList->Add(child->GetFileName());
    return child;
}

TMDIChild* TMainForm::FindLabelWindow(const QString& canonicalName) const
{
    if (canonicalName.isEmpty())
        return nullptr;
    // Compared by their own canonical names: a window may have been opened through a
    // link or a relative name.
    for (TMDIChild* child : GetLabelWindows())
        if (CanonicalLabelName(child->GetFileName()) == canonicalName)
            return child;
    return nullptr;
}

TMDIChild* TMainForm::CreateLabelWindow(const QString& fileName, bool readOnly)
{
    std::uint8_t result = 0;
    return CreateLabelWindow(fileName, readOnly, result, false);
}

void TMainForm::OpenLabelFile(const QString& fileName, bool readOnly, bool force, std::uint8_t& result)
{
    const QString name = CanonicalLabelName(fileName);
    if (TMDIChild* open = FindLabelWindow(name)) {
        ActivateLabelWindow(open);
        return;
    }
    // No window, not even an empty one, for a file that cannot be opened; the message
    // names the system's reason.
    const TLabelOpenRefusal refusal = LabelFileOpenRefusal(name);
    if (!refusal.text.isEmpty()) {
        ShowMessage(refusal.text, int(TMsgIcon::Warning));
        result = C_LoadErrorResult;
        return;
    }
    CreateLabelWindow(name, readOnly, result, force);
}

void TMainForm::OpenLabelFile(const QString& fileName, bool readOnly)
{
    std::uint8_t result = 0;
    OpenLabelFile(fileName, readOnly, false, result);
}

// ---------------------------------------------------------------------------------
// Saving, recent files, closing

bool TMainForm::SaveActiveLabel()
{
    TMDIChild* child = GetActiveLabelWindow();
    if (!child || !child->Save())
        return false;
    if (!IsAutomation())
        m_pRecentList->Add(child->GetFileName());
    return true;
}

bool TMainForm::SaveActiveLabelAs(const QString& fileName)
{
    TMDIChild* child = GetActiveLabelWindow();
    if (!child || !child->SaveAs(fileName))
        return false;
    if (!IsAutomation())
        m_pRecentList->Add(child->GetFileName());
    return true;
}

void TMainForm::OpenRecentFile(int index)
{
    const QString entry = m_pRecentList->Get(index);
    if (entry.isEmpty())
        return;
    const QString name = CanonicalLabelName(entry);
    if (TMDIChild* open = FindLabelWindow(name)) {
        m_pRecentList->Add(entry);
        ActivateLabelWindow(open);
        return;
    }
    const TLabelOpenRefusal refusal = LabelFileOpenRefusal(name);
    if (refusal.text.isEmpty()) {
        CreateLabelWindow(name, false);
        return;
    }
    // Only a file that is gone leaves the list: one out of reach may come back.
    if (refusal.missing)
        m_pRecentList->Remove(entry);
    ShowMessage(refusal.text, int(TMsgIcon::Warning));
}

int TMainForm::CloseAllLabelWindows()
{
    for (TMDIChild* child : GetLabelWindows()) {
        if (QMdiSubWindow* subWindow = FindSubWindow(child))
            subWindow->close();
    }
    return int(GetLabelWindows().size());
}

void TMainForm::DestroyClosedLabelWindows()
{
    // A closed window has left the area's list but stays a hidden child until it frees
    // itself; its lock goes with it.
    const QList<QMdiSubWindow*> open = m_pMdiArea->subWindowList();
    const QList<QMdiSubWindow*> children = m_pMdiArea->findChildren<QMdiSubWindow*>();
    for (QMdiSubWindow* subWindow : children) {
        if (subWindow->isHidden() && !open.contains(subWindow))
            delete subWindow;
    }
}

void TMainForm::RecalcAllLabelWindowsForDpi()
{
    for (TMDIChild* child : GetLabelWindows()) {
        child->GetEtikette().RecalcForDpi(-1);
        child->RequestRedraw();
    }
}

// ---------------------------------------------------------------------------------
// Resolution of new objects

int TMainForm::GetDpiCode(bool forPrinter) const
{
    if (!forPrinter) {
        const int labelCode = GetActiveLabelDpiCode();
        if (labelCode >= 0)
            return labelCode;
    }
    const TZwPrinter* printer = m_pPrinters ? m_pPrinters->GetDefaultPrinter() : nullptr;
    return printer ? printer->GetDpiCode() : 2;
}

int TMainForm::GetActiveLabelDpiCode() const
{
    const TMDIChild* child = GetActiveLabelWindow();
    return child ? child->GetEtikette().GetLabelDpiCode() : -1;
}

// ---------------------------------------------------------------------------------
// Label-file dialogs

void TMainForm::SetFileDialogRunner(TFileDialogRunner runner) { FileDialogRunner() = std::move(runner); }

QString TMainForm::RunLabelFileDialog(bool save)
{
    if (!CanAskForFile())
        return QString();
    const bool preview = m_pEinstellungen->GetGraphVoransicht();
    QFileDialog dialog(this);
    dialog.setObjectName(save ? (preview ? QStringLiteral("SavePicDialog") : QStringLiteral("SaveStdDialog"))
                              : (preview ? QStringLiteral("OpenPicDialog") : QStringLiteral("OpenStdDialog")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString& folder = preview ? m_PicDialogFolder : m_DialogFolder;
    dialog.setDirectory(folder.isEmpty() ? m_pEinstellungen->GetEtikettenpfad() : folder);
    // The plain save dialog has neither filter nor default suffix.
    if (!save || preview) {
        dialog.setNameFilters({GetTranslatedText("IDT_LABELFILES_FILTER"), GetTranslatedText("IDT_LABELFILES_TV_FILTER"),
                               GetTranslatedText("IDT_LABELFILES_TVX_FILTER"), GetTranslatedText("IDT_ALLFILES_FILTER")});
        dialog.setDefaultSuffix(QStringLiteral("tv"));
    }
    // The Pic dialogs show the selected label's picture beside the file list.
    if (preview)
        TPicturePreviewPane::AddTo(dialog);
    return RunFileDialog(dialog);
}

bool TMainForm::CanAskForFile() const
{
    // A quiet run has nobody to ask, and a display nobody looks at has nobody to answer.
    return !GetQuiet() && (FileDialogRunner() || !IsHeadlessPlatform());
}

QString TMainForm::RunFileDialog(QFileDialog& dialog)
{
    if (!CanAskForFile())
        return QString();
    const TFileDialogRunner& runner = FileDialogRunner();
    if (runner)
        return runner(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString TMainForm::AskLabelFileToOpen() { return RunLabelFileDialog(false); }

QString TMainForm::AskLabelFileToSave() { return RunLabelFileDialog(true); }

// ---------------------------------------------------------------------------------
// Action handlers

void TMainForm::FileNewExecute() { CreateLabelWindow(QString(), false); }

void TMainForm::FileOpenExecute()
{
    const QString name = AskLabelFileToOpen();
    if (!name.isEmpty())
        OpenLabelFile(name, false);
}

void TMainForm::FileSaveExecute() { SaveActiveLabel(); }

void TMainForm::FileSaveAsExecute() { SaveActiveLabelAs(QString()); }

void TMainForm::Recent1Execute() { OpenRecentFile(0); }

void TMainForm::Recent2Execute() { OpenRecentFile(1); }

void TMainForm::Recent3Execute() { OpenRecentFile(2); }

void TMainForm::Recent4Execute() { OpenRecentFile(3); }

void TMainForm::FilePrintExecute()
{
    if (!m_pPrinters || m_pPrinters->GetCount() == 0) {
        ShowMessage(GetTranslatedText("IDT_NOPRINTER"), int(TMsgIcon::Information));
        return;
    }
    if (TMDIChild* child = GetActiveLabelWindow())
        PrintLabel(child->GetEtikette(), false, 1, 1, nullptr);
}

void TMainForm::DateiDruckerEinrichtenExecute()
{
    ShowDruckerEinrichtenDialog();
    // Whatever the list changed (a resolution, a deleted printer), the labels follow
    // their printers' resolutions.
    RecalcAllLabelWindowsForDpi();
}
