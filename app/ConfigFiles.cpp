#include "app/ConfigFiles.h"

#include "app/DruckmodulPasswortDialog.h"
#include "app/MainForm.h"
#include "app/UnlockPassword.h"
#include "core/PrintableName.h"
#include "core/ProgramMessage.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "platform/IniFile.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPorts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <stdexcept>

QString ProposedConfigFile()
{
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    return QDir::home().filePath((base.isEmpty() ? QStringLiteral("trivanta") : base) + QStringLiteral(".ini"));
}

bool ExportConfiguration(const QString& fileName, TZwEinstellungen& settings, TZwPrinters& printers,
                         TNetPorts& ports)
{
    return settings.SaveToIni(fileName) && printers.SaveToIni(fileName) && ports.SaveToIni(fileName);
}

TConfigImport ImportConfiguration(const QString& fileName, TZwEinstellungen& settings, TZwPrinters& printers,
                                  TNetPorts& ports, TConfigLeftOut* leftOut)
{
    if (!QFileInfo::exists(fileName))
        return TConfigImport::NotRead;
    // A section the file lacks leaves its part of the configuration as it is: reading
    // it would reset that part to its defaults.
    bool hasSettings = false, hasPrinters = false, hasPorts = false;
    {
        // Let go before the parts read the file themselves: a large file is held once.
        const TIniFile ini(fileName);
        hasSettings = ini.SectionExists(QStringLiteral("Allgemein"));
        hasPrinters = ini.SectionExists(QStringLiteral("Printer"));
        hasPorts = ini.SectionExists(QStringLiteral("Netport"));
    }
    if (!hasSettings && !hasPrinters && !hasPorts)
        return TConfigImport::NoSections;
    if (hasSettings) {
        settings.SaveToRegistry();
        if (!settings.LoadFromIni(fileName)) {
            settings.LoadFromRegistry();
            return TConfigImport::NotRead;
        }
    }
    if (hasPrinters) {
        printers.SaveToRegistry();
        if (!printers.LoadFromIni(fileName)) {
            printers.LoadFromRegistry();
            return TConfigImport::NotRead;
        }
    }
    if (hasPorts) {
        ports.SaveToRegistry();
        if (!ports.LoadFromIni(fileName)) {
            ports.LoadFromRegistry();
            return TConfigImport::NotRead;
        }
    }
    // A password read in its readable form never reaches the registry as such: it is
    // replaced before the settings are stored (the conversion stores them itself).
    if (!ConvertUnlockPwdToVerifier(settings))
        settings.SaveToRegistry();
    // The ports too, not only at the program's end: an abnormal end would lose them.
    printers.SaveToRegistry();
    ports.SaveToRegistry();
    // Only what this file brought counts: a list it did not hold keeps the count of its
    // own last load.
    if (leftOut)
        *leftOut = {hasPrinters ? printers.GetLeftOut() : 0, hasPorts ? ports.GetLeftOut() : 0};
    return TConfigImport::Imported;
}

// ---------------------------------------------------------------------------------
// The main window's commands

QString TMainForm::RunConfigFileDialog(bool save)
{
    if (!CanAskForFile())
        return QString();
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("SaveDialogConfig") : QStringLiteral("OpenDialogConfig"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QFileInfo proposed(ProposedConfigFile());
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    dialog.setNameFilters({GetTranslatedText("IDT_CONFIGFILES_FILTER"), GetTranslatedText("IDT_ALLFILES_FILTER")});
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    return RunFileDialog(dialog);
}

bool TMainForm::ConfirmConfigFile(const char* key, const QString& fileName)
{
    const QString text = FormatTranslatedText(QString::fromLatin1(key), {PrintableName(fileName)});
    return ShowMessageBox(text, GetCaption(), TMsgIcon::Information, mbOKCancel) == mrOk;
}

void TMainForm::ExtrasKonfigurationSpeichernExecute()
{
    const QString fileName = RunConfigFileDialog(true);
    if (fileName.isEmpty() || !ConfirmConfigFile("IDT_SAVECONFIGINFO", fileName))
        return;
    ExportConfiguration(fileName, *m_pEinstellungen, *m_pPrinters, *m_pNetPorts);
}

void TMainForm::ExtrasKonfigurationLadenExecute()
{
    // Any file would switch the lock off (a missing key takes its default): the
    // password comes first.
    if (m_pEinstellungen->GetDruckModul() && !m_pEinstellungen->GetDruckModulUnlockPwd().isEmpty()) {
        QString verifier = m_pEinstellungen->GetDruckModulUnlockPwd();
        if (ShowDruckmodulPasswortDialog(TUnlockPwdMode::Ask, verifier) != mrOk)
            return;
    }
    const QString fileName = RunConfigFileDialog(false);
    if (fileName.isEmpty() || !ConfirmConfigFile("IDT_LOADCONFIGINFO", fileName))
        return;
    const QString labelFolder = m_pEinstellungen->GetEtikettenpfad();
    TConfigImport result = TConfigImport::NotRead;
    TConfigLeftOut leftOut;
    try {
        result = ImportConfiguration(fileName, *m_pEinstellungen, *m_pPrinters, *m_pNetPorts, &leftOut);
    } catch (const std::exception& error) {
        ShowProgramMessage(QString::fromUtf8(error.what()), TMsgIcon::Error);
        return;
    }
    if (result == TConfigImport::NoSections) {
        ShowProgramMessage(FormatTranslatedText(QStringLiteral("IDT_CONFIGNOSECTIONS"), {PrintableName(fileName)}),
                           TMsgIcon::Warning);
        return;
    }
    if (result != TConfigImport::Imported)
        return;
    if (leftOut.printers > 0 || leftOut.ports > 0)
        ShowProgramMessage(FormatTranslatedText(QStringLiteral("IDT_CONFIGENTRIESLEFTOUT"),
                                                {PrintableName(fileName), QString::number(leftOut.printers),
                                                 QString::number(TZwPrinters::kMaxPrinters),
                                                 QString::number(leftOut.ports),
                                                 QString::number(TNetPorts::kMaxPorts)}),
                           TMsgIcon::Warning);
    // Open labels keep their documents and show the new settings (grid, frames) at once.
    RedrawAllLabelWindows();
    RequestActionUpdate();
    if (m_pEinstellungen->GetEtikettenpfad() != labelFolder) {
        m_DialogFolder = m_pEinstellungen->GetEtikettenpfad();
        m_PicDialogFolder = m_DialogFolder;
    }
}
