#include "app/MainForm.h"

#include "app/BatchRun.h"
#include "app/DataEntryBox.h"
#include "app/FontBar.h"
#include "app/PropertiesBar.h"
#include "app/HelpTable.h"
#include "app/LanguageSetting.h"
#include "app/MainActions.h"
#include "platform/QtTranslations.h"
#include "app/Splash.h"
#include "app/TerminationSignals.h"
#include "gui/widgets/FontComboBox.h"
#include "app/UnlockPassword.h"
#include "app/automation/AutomationServer.h"
#include "core/PrintRunActive.h"
#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/ObjectClipboard.h"
#include "gui/document/MDIChild.h"
#include "gui/document/ToolCursors.h"
#include "gui/widgets/HelpKey.h"
#include "platform/Translator.h"
#include "printing/Fontinfo.h"
#include "printing/PrintJob.h"
#include "printing/PrintSendLoop.h"
#include "printing/PrintedCount.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/LivePorts.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortDeviceSettings.h"
#include "model/ZebraFonts.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

TMainForm* MainForm = nullptr;

namespace {

const QString kAutomationSource = QStringLiteral("Automation");

}  // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    MainForm = this;
    SetServices(this);
    setWindowTitle(QStringLiteral("Trivanta"));
    resize(kDesignedWidth, kDesignedHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(m_pMdiArea);
    m_bUnattended = HasQuitSwitch(arguments);

    // The language comes before the settings: a fresh account's information-field
    // captions default to the translated texts of that language.
    GetTranslator().SetLanguage(TTranslator::Language(ReadLanguageSetting() - 1));
    // Qt's own texts (file dialogs, standard buttons, edit menus) follow it.
    if (!InstallQtTranslations(GetTranslator().GetLanguage()))
        m_PendingTraceLines.push_back({QStringLiteral("W"), QStringLiteral("MainForm"),
                                       QStringLiteral("Qt-Übersetzungen für die Oberflächensprache nicht gefunden")});
    m_pNetPorts = new TNetPorts();  // each container loads itself from the registry
    m_pPrinters = new TZwPrinters();
    m_pEinstellungen = new TZwEinstellungen();
    m_pFontinfo = new TFontinfo();
    m_pRecentList = new TRecentList();
    m_pCmdLineParser = new TCmdLineParser(arguments);
    // The commands, menus and bars, in the chosen language.
    CreateActions();
    CreateZoomBox();
    CreateMenus();
    CreateToolBars();
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* subWindow) {
        // The zoom box and the marks describe the active label, also a new one and when
        // the main window itself is not the active window (the label window's own
        // activation does not fire then).
        if (auto* child = subWindow ? qobject_cast<TMDIChild*>(subWindow->widget()) : nullptr)
            child->ShowViewStateInMainWindow();
        else if (!m_pMdiArea->currentSubWindow())
            ClearPropertyInfo();  // the last label window closed: no selection to show
        RequestActionUpdate();
    });
    // A print run's start and end change what the commands may do.
    SetPrintRunChangeHandler([] {
        if (MainForm)
            MainForm->RequestActionUpdate();
    });
    m_iReturnValue = 0;
    m_HelpFolders = DefaultHelpFolders();
    // F1 opens what the Help menu's entry opens: a label window has no page of its own.
    InstallHelpKey(this, [this] {
        if (HelpKeyAllowed())
            GetAction(actHelpUserhelp)->trigger();
    });
    m_bRussianLocale = IsRussianLocaleName(QLocale::system().name());
    // The status bar measures its text: the first use of the fonts, which are read
    // meanwhile on a thread of their own (StartupWarmUp), comes as late as it may.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Before the window is shown, so that the bars show with it.
    CreateTextBars();
    // Right from the start, not only at the first idle moment (the text bars must exist).
    ActionListStdUpdate();
    ActionListDesignToolsUpdate();
    ActionListPopupMenuUpdate();

    // An unattended run is quiet before its first message: a box would wait for ever.
    m_bQuiet = m_bUnattended;
    const QString parserError = m_pCmdLineParser->GetErrorText();
    if (!parserError.isEmpty()) {
        ReportStartupMessage(parserError, TMsgIcon::Error);
        Terminate();
    }
    m_bQuiet = m_bUnattended || m_pCmdLineParser->IsAutomation();
    m_bShowMainWindow = !m_pCmdLineParser->IsAutomation();
    SetInitialWindowState();
    // The splash for its time, unless the program starts for automation or minimised.
    if (!IsAutomation() && !windowState().testFlag(Qt::WindowMinimized))
        ShowSplash(this);
    setWindowTitle(GetTranslatedText("IDT_TITLEPROD"));
    ClearPropertyInfo();
}

void TMainForm::CreateTextBars()
{
    auto document = [this]() { return GetActiveDocument(); };
    m_pFontBar = new TFontBar(this, document);
    // Filled before the creation event's setters select the standard font.
    m_pFontBar->FillFonts(ScreenFonts());
    m_pDataEntryBar = new TDataEntryBar(this, document);
    m_pDataEntryBar->edtData->SetStatusReporter([this](const QString& text) { statusBar()->showMessage(text); });
    m_pPropertiesBar = new TPropertiesBar(this);
    FillTextToolBars();
    UpdateTextControls();
}

void TMainForm::FillTextToolBars()
{
    QToolBar* schrift = GetToolBar(2);
    for (QAction* action : {m_pFontBar->Text0, m_pFontBar->Text90, m_pFontBar->Text180, m_pFontBar->Text270})
        schrift->addAction(action);
    schrift->addSeparator();
    schrift->addWidget(m_pFontBar->cbSchriftart);
    schrift->addWidget(m_pFontBar->cbSchriftgroesse);
    schrift->addWidget(m_pFontBar->lblMm);
    schrift->addSeparator();
    schrift->addWidget(m_pFontBar->cbSchriftschnitt);
    schrift->addSeparator();
    for (QAction* action : {m_pFontBar->TextLeft, m_pFontBar->TextCenter, m_pFontBar->TextRight})
        schrift->addAction(action);
    QToolBar* edit = GetToolBar(4);
    edit->addWidget(m_pDataEntryBar->edtData);
    edit->addWidget(m_pDataEntryBar->lblEditPos);
    GetToolBar(5)->addWidget(m_pPropertiesBar);
}

TMainForm::~TMainForm()
{
    SetPrintRunChangeHandler(nullptr);
    // Off the bus first: no call may reach a main window that is going.
    m_pAutomationServer.reset();
    // The label windows go first, while the services they use still exist; each removes
    // its own lock file.
    const QList<QMdiSubWindow*> subWindows = m_pMdiArea->subWindowList();
    for (QMdiSubWindow* subWindow : subWindows)
        delete subWindow;
    ClearObjectClipboard();
    DestroySplash();
    DestroyDmSocket();
    m_trace.Stop();
    delete m_pCmdLineParser;
    m_pCmdLineParser = nullptr;
    delete m_pRecentList;  // saves itself to the registry
    m_pRecentList = nullptr;
    delete m_pFontinfo;
    m_pFontinfo = nullptr;
    delete m_pEinstellungen;  // saves itself to the registry
    m_pEinstellungen = nullptr;
    delete m_pPrinters;  // saves itself to the registry
    m_pPrinters = nullptr;
    delete m_pNetPorts;  // saves itself to the registry
    m_pNetPorts = nullptr;
    if (Services() == this)
        SetServices(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::SetInitialWindowState()
{
    int mode = 0;
    const bool modeGiven = m_pCmdLineParser->GetMode(mode);
    Qt::WindowStates state = Qt::WindowNoState;
    if (m_pCmdLineParser->IsQuit() || m_bUnattended || (modeGiven && mode == 1))
        state = Qt::WindowMinimized;
    else if (modeGiven && mode == 2)
        state = Qt::WindowMaximized;
    // An automation server keeps its designed (minimised) state and stays hidden.
    if (IsAutomation())
        return;
    setWindowState(state);
    // A run that ends by itself shows a minimised window: a display never paints it,
    // but the offscreen platform of a headless run would paint it all the same.
    const bool endsByItself = m_pCmdLineParser->IsQuit() || m_bUnattended;
    if (endsByItself && state == Qt::WindowMinimized && QGuiApplication::platformName() == QLatin1String("offscreen"))
        setUpdatesEnabled(false);
    setVisible(true);
}

void TMainForm::FormCreate()
{
    m_trace.Start();
    if (TTraceThread* writer = m_trace.Get()) {
        // Straight to the writer: these lines were seen by OnTraceLine already.
        for (const TPendingTraceLine& line : m_PendingTraceLines)
            writer->Add(1, line.kind, line.source, line.text);
    }
    m_PendingTraceLines.clear();
    // Read once the trace runs, so that a refused override reaches the log.
    LoadPortDeviceOverrides();
    m_iTool = 0;
    m_iLastTool = 0;
    LoadToolCursors();
    SetFontName(m_pEinstellungen->GetStandardFontName());
    SetFontSize(m_pEinstellungen->GetStandardFontSize());
    SetTextAlignment(0);
    SetTextOrientation(1);
    SetDataCharacterSet(8);
    SetDataFieldType(0);
    m_DialogFolder = m_pEinstellungen->GetEtikettenpfad();
    m_PicDialogFolder = m_DialogFolder;
    // An unlock password in its readable stored form (an older store) leaves the disk.
    try {
        ConvertUnlockPwdToVerifier(*m_pEinstellungen);
    } catch (const std::exception& error) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("MainForm"), QString::fromUtf8(error.what()));
    }
    RestoreToolBarLayout();
    RestorePlacement();
}

void TMainForm::RestorePlacement()
{
    int mode = 0;
    const bool modeGiven = m_pCmdLineParser->GetMode(mode);
    if (windowState() != Qt::WindowNoState || (modeGiven && mode == 0))
        return;
    const int left = m_pEinstellungen->GetFensterXPos();
    const int top = m_pEinstellungen->GetFensterYPos();
    const int width = m_pEinstellungen->GetFensterBreite();
    const int height = m_pEinstellungen->GetFensterHoehe();
    const int status = m_pEinstellungen->GetFensterStatus();
    if (status == 2)
        setWindowState(Qt::WindowMaximized);
    else if (status == 0 && left > 0 && top > 0 && width > 0 && height > 0)
        setGeometry(left, top, width, height);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A print run handles events while it waits: its label must not close under it.
    // A termination signal cancels the run before it closes.
    if (IsPrintRunActive() && !m_bEndingBySignal) {
        statusBar()->showMessage(GetTranslatedText("IDT_PRINTRUNACTIVE"));
        event->ignore();
        return;
    }
    if (!ConfirmCloseWithAutomationClients()) {
        event->ignore();
        return;
    }
    for (TMDIChild* child : GetLabelWindows()) {
        if (!child->FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    FormClose();
    event->accept();
}

bool TMainForm::ConfirmCloseWithAutomationClients()
{
    if (!m_pAutomationServer || m_pAutomationServer->HolderCount() == 0)
        return true;
    if (GetQuiet()) {
        WriteTrace(1, QStringLiteral("I"), kAutomationSource,
                   QStringLiteral("Programm wird trotz verbundener Automatisierungs-Clients beendet"));
        return true;
    }
    return ShowMessageBox(GetTranslatedText("IDC_AUTOMATIONCLIENTS"), GetCaption(), TMsgIcon::Question,
                          mbYesNo | mbDefaultButton2) == mrYes;
}

void TMainForm::FormClose()
{
    int mode = 0;
    const bool modeGiven = m_pCmdLineParser->GetMode(mode);
    // Only a window the user placed is stored: not one that a command line minimised
    // or maximised, nor a hidden automation server.
    if (!IsAutomation() && !m_bUnattended && !m_pCmdLineParser->IsQuit() && !(modeGiven && mode != 0)) {
        const Qt::WindowStates state = windowState();
        // A minimised window is stored as normal at its last bounds.
        const QRect bounds = state & (Qt::WindowMinimized | Qt::WindowMaximized) ? normalGeometry() : geometry();
        m_pEinstellungen->SetFensterStatus(state.testFlag(Qt::WindowMaximized) ? 2 : 0);
        m_pEinstellungen->SetFensterXPos(bounds.x());
        m_pEinstellungen->SetFensterYPos(bounds.y());
        m_pEinstellungen->SetFensterBreite(bounds.width());
        m_pEinstellungen->SetFensterHoehe(bounds.height());
    }
    CloseSplash();
}

int TMainForm::ReadLanguageSetting()
{
    QStringList warnings;
    const int language = ::ReadLanguageSetting(&warnings);
    for (const QString& warning : std::as_const(warnings))
        m_PendingTraceLines.push_back({QStringLiteral("W"), QStringLiteral("MainForm"), warning});
    return language;
}

void TMainForm::Terminate() { m_bTerminateRequested = true; }

void TMainForm::BeginCancellingEnd(const QString& reason)
{
    if (!m_bEndReasonGiven.exchange(true)) {
        // The reason the run ended, ahead of whatever the cancel makes the print report.
        std::lock_guard<std::mutex> lock(m_messageLock);
        m_FirstStartupMessage = reason;
        m_bKeepingMessages = false;
    }
    WriteTrace(1, QStringLiteral("E"), kAutomationSource, reason);
    TPrintJob::CancelAllJobs();
}

void TMainForm::EndBySignal(int signalNumber)
{
    if (m_bEndingBySignal)
        return;
    m_bEndingBySignal = true;
    BeginCancellingEnd(
        FormatTranslatedText(QStringLiteral("IDT_TERMINATEDBYSIGNAL"), {TTerminationSignals::Name(signalNumber)}));
    Terminate();
    // Every event loop of the thread ends (a modal dialog's too); the start-up, which
    // runs before the main loop, sees the terminate request instead.
    QCoreApplication::exit(0);
}

void TMainForm::EndByDisplayLoss()
{
    BeginCancellingEnd(GetTranslatedText("IDT_DISPLAYLOST"));
    // The send loop never gets to its own cancel: a send waiting on this thread does it
    // here (with the printer's count), every other printing port is cancelled, and the
    // cancel commands are given a moment to leave before the process ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDisplayLossCancelMs);
    // A send counted here notes its own count as a lower bound when the printer did not
    // answer; a port cancelled only below belongs to a send that cannot count.
    TPrintSendLoop::CancelSendsOfThisThread(kDisplayLossCancelMs);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (CancelPrintingPorts(int(std::max<long long>(0, left))) > 0)
        NoteUnconfirmedCancel();
    WriteBatchResultFile();
    // The trace writer would be left with its last lines unwritten.
    StopThreadWithTimeout(m_trace.GetShared(), kDisplayLossTraceMs);
}

// ---------------------------------------------------------------------------------
// Messages of the start-up

void TMainForm::ReportStartupMessage(const QString& text, TMsgIcon icon)
{
    NoteStartupMessage(text);
    // The trace writer does not run while the main window is built: the line waits.
    if (GetQuiet() && !m_trace.Get())
        m_PendingTraceLines.push_back({QStringLiteral("E"), kAutomationSource, text});
    ShowMessage(text, int(icon));
}

void TMainForm::NoteStartupMessage(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    if (m_bKeepingMessages && m_FirstStartupMessage.isEmpty())
        m_FirstStartupMessage = text;
}

void TMainForm::EndStartupMessages()
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    m_bKeepingMessages = false;
}

QString TMainForm::GetFirstStartupMessage() const
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    return m_FirstStartupMessage;
}

void TMainForm::OnTraceLine(int level, const QString& kind, const QString& source, const QString& text)
{
    // Only an unattended run copies its messages to standard error; an automation
    // server keeps them in the trace. A damaged settings store is told there too: whoever
    // runs the batch would otherwise never learn that the settings started afresh.
    if (!m_bUnattended)
        return;
    const bool settingsDamaged = level == 1 && kind == QLatin1String("E") && source == QLatin1String("Registry");
    const bool warning = GetQuiet() && IsQuietWarningLine(level, kind, source);
    if (!settingsDamaged && !warning && (!GetQuiet() || !IsQuietMessageLine(level, kind, source)))
        return;
    if (!settingsDamaged && !warning)
        NoteStartupMessage(text);
    WriteStandardErrorLine(text);
}

void TMainForm::WriteStandardErrorLine(const QString& text)
{
    const QByteArray line = OneLine(text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

void TMainForm::ReportRunWarning(const QString& text)
{
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"), text);
    if (!m_bUnattended)
        return;
    NoteStartupMessage(text);
    WriteStandardErrorLine(text);
}

// ---------------------------------------------------------------------------------
// Services

void TMainForm::CreateDmSocket()
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    if (!m_pDmSocket)
        m_pDmSocket = std::make_shared<TdmSocket>();
}

void TMainForm::DestroyDmSocket()
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    m_pDmSocket.reset();
}

std::shared_ptr<TdmSocket> TMainForm::GetDmSocket() const
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    return m_pDmSocket;
}

TTranslator& TMainForm::GetTranslator() const { return TTranslator::Instance(); }

TTraceThread* TMainForm::GetTraceThread() const { return m_trace.Get(); }

std::shared_ptr<TTraceThread> TMainForm::GetTraceThreadShared() const { return m_trace.GetShared(); }

int TMainForm::GetSelectionCriteriaCount() const { return m_pCmdLineParser->GetSelectionCriteriaCount(); }

TSelectionCriteria TMainForm::GetSelectionCriteria(int index) const
{
    return m_pCmdLineParser->GetSelectionCriteria(index);
}

void TMainForm::BeginBusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::EndBusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------
// The font bar, the data entry box and the properties bar

TEtikette* TMainForm::GetActiveDocument() const
{
    TMDIChild* child = GetActiveLabelWindow();
    return child ? &child->GetEtikette() : nullptr;
}

void TMainForm::SetFontName(const QString& name) { m_pFontBar->SetFontName(name); }

void TMainForm::SetFontSize(double mm) { m_pFontBar->SetFontSize(mm); }

void TMainForm::SetFontStyle(int styleIndex) { m_pFontBar->SetFontStyle(styleIndex); }

void TMainForm::SetTextAlignment(int alignment) { m_pFontBar->SetTextAlignment(alignment); }

void TMainForm::SetTextOrientation(int orientation) { m_pFontBar->SetTextOrientation(orientation); }

void TMainForm::SetDataText(const QString& text, bool editable) { m_pDataEntryBar->SetDataText(text, editable); }

void TMainForm::SetDataCharacterSet(int characterSet) { m_pDataEntryBar->SetDataCharacterSet(characterSet); }

void TMainForm::SetDataFieldType(int kind) { m_pDataEntryBar->SetDataFieldType(kind); }

void TMainForm::RequestDataEntryFocus()
{
    // Served by the next design-tool update.
    m_pDataEntryBar->RequestDataEntryFocus();
    RequestActionUpdate();
}

void TMainForm::UpdateDataText(const QString& text) { m_pDataEntryBar->UpdateDataText(text); }

QString TMainForm::GetFontName() const { return m_pFontBar->GetFontName(); }

double TMainForm::GetFontSize() const { return m_pFontBar->GetFontSize(); }

int TMainForm::GetTextOrientation() const { return m_pFontBar->GetTextOrientation(); }

int TMainForm::GetTextAlignment() const { return m_pFontBar->GetTextAlignment(); }

void TMainForm::ShowPropertyInfo(const QString& caption1, const QString& caption2, const QString& caption3,
                                 const QString& caption4, const QString& value1, const QString& value2,
                                 const QString& value3, const QString& value4)
{
    m_pPropertiesBar->ShowPropertyInfo({caption1, caption2, caption3, caption4}, {value1, value2, value3, value4});
}

void TMainForm::ClearPropertyInfo() { m_pPropertiesBar->ClearPropertyInfo(); }

void TMainForm::TextLeftExecute() { m_pFontBar->TextLeftExecute(); }
void TMainForm::TextCenterExecute() { m_pFontBar->TextCenterExecute(); }
void TMainForm::TextRightExecute() { m_pFontBar->TextRightExecute(); }
void TMainForm::Text0Execute() { m_pFontBar->Text0Execute(); }
void TMainForm::Text90Execute() { m_pFontBar->Text90Execute(); }
void TMainForm::Text180Execute() { m_pFontBar->Text180Execute(); }
void TMainForm::Text270Execute() { m_pFontBar->Text270Execute(); }
void TMainForm::cbSchriftartChange() { m_pFontBar->cbSchriftartChange(); }
void TMainForm::cbSchriftgroesseChange() { m_pFontBar->cbSchriftgroesseChange(); }
void TMainForm::cbSchriftschnittChange() { m_pFontBar->cbSchriftschnittChange(); }
void TMainForm::edtDataChange() { m_pDataEntryBar->edtDataChange(); }

// The design tools' cursors, loaded once for every label window.
void TMainForm::LoadToolCursors() { PreloadToolCursors(); }

// ---------------------------------------------------------------------------------
// The automation server

bool TMainForm::StartAutomationServer(bool forAutomation, QString* why)
{
    auto server = std::make_unique<TAutomationServer>(*this, forAutomation);
    if (!server->Start(why))
        return false;
    m_pAutomationServer = std::move(server);
    return true;
}
