#pragma once
// The one main window: an MDI frame whose label windows each sit in a sub-window of its
// MDI area, and the one owner of the shared services (settings, printer list, network
// ports, translator, trace writer, recent files, command line, ...). It registers
// itself as the program's services; the parts below the program shell reach them
// through Services(), the shell through MainForm.
//
// Life of a run (main.cpp): construct (the command line is parsed, the language
// chosen, the window state set), FormCreate, the socket module, RunStartupCommandLine,
// the event loop unless a terminate request is pending, WriteBatchResultFile, then the
// socket module and the main window are destroyed. A terminate request never closes
// the window: nothing is asked, nothing saved, the placement is not stored; the label
// windows are destroyed with the main window (their lock files go with them).
//
// An unattended run (a command line holding "-quit") is quiet like an automation run:
// every message goes to the trace and, as one line, to standard error; the first
// message of the start-up is kept for the result file.

#include "app/CmdLineParser.h"
#include "app/RecentList.h"
#include "core/Services.h"
#include "core/TraceWriterOwner.h"
#include "model/GraphAtom.h"
#include "platform/MessageBox.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFileDialog;
class QMdiArea;
class TDataEntryBar;
class TEtikette;
class TFontBar;
class TPropertiesBar;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TAutomationServer;
class TIdleActionTrigger;
class TFontinfo;
class TMDIChild;
class TNetPorts;
class TTraceThread;
class TTranslator;
class TZwEinstellungen;
class TZwPrinters;
class TdmSocket;
enum TMainActionId : int;

// Where a tool bar sits in the top dock: its row (0 first) and its place in that row.
struct TToolBarPosition {
    int row = 0;
    int place = 0;
};

class TMainForm : public QMainWindow, public TProgramServices {
    Q_OBJECT

public:
    // The designed size of the frame, centred on the screen.
    static constexpr int kDesignedWidth = 952;
    static constexpr int kDesignedHeight = 715;

    // arguments: the program's arguments without the program itself (argv[1..]).
    explicit TMainForm(const QStringList& arguments = QStringList(), QWidget* parent = nullptr);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The creation event: starts the trace writer at level 1 (and writes the lines the
    // construction kept for it), reads the port override map, sets the tools and font
    // bar to their start, the file dialogs' folder, and restores the stored placement.
    void FormCreate();

    // The user-interface language 1 German, 2 Russian, 3 English from the registry.
    int ReadLanguageSetting();

    // The socket module is made by the program entry right after the main window and
    // destroyed after the event loop, before the main window.
    void CreateDmSocket();
    void DestroyDmSocket();

    // --- Start-up and shutdown (StartupCommandLine.cpp).
    // Carries out the start-up command line: open the label, apply the object changes,
    // print, and ask to terminate after "-quit" or a failure.
    void RunStartupCommandLine();
    // Writes the result file named by "-resultfile" (nothing without one).
    void WriteBatchResultFile();
    // The number of labels the start-up command line printed.
    int GetReturnValue() const { return m_iReturnValue; }
    // The command line's automation switch.
    bool IsAutomation() const override { return m_pCmdLineParser->IsAutomation(); }
    // Whether the program was asked to end; the program entry then runs no event loop.
    bool IsTerminateRequested() const { return m_bTerminateRequested; }
    void Terminate();
    // The raw arguments held "-quit" (in any case): nothing may wait for a user.
    bool IsUnattended() const { return m_bUnattended; }
    // The first message the start-up reported (an error or a warning), else empty.
    QString GetFirstStartupMessage() const;
    // Reports a message of the start-up: a box, or in a quiet run a trace line (and
    // standard error); the first one is kept for the result file.
    void ReportStartupMessage(const QString& text, TMsgIcon icon);
    // Keeps the first message of the start-up (message boxes of lower parts come here).
    void NoteStartupMessage(const QString& text);
    // A silent print's warning (TProgramServices): the trace gets it, and an unattended
    // run also tells it on standard error and keeps it for the result file.
    void ReportRunWarning(const QString& text) override;
    // The program's orderly end on a termination signal (TTerminationSignals), in
    // every mode; the first call counts, later ones change nothing. The reason goes to
    // the trace (and, quiet, to standard error) and becomes the result file's third
    // line; every print job is cancelled (the send loop sends "~DN", "~HS" and "~JA",
    // drains and takes the printer's count, within about a second); the program is
    // asked to terminate and its event loops to end, so that the label windows are
    // destroyed with the main window - without questions, their lock files removed -
    // and a command-line run writes its result file and exits with the labels the
    // printer reported at the cancel (those it confirmed before when it did not answer,
    // which the result file then calls a lower bound).
    void EndBySignal(int signalNumber);
    bool IsEndingBySignal() const { return m_bEndingBySignal; }
    // The program's end when its display went away (DisplayLoss.h): Qt ends the
    // process right after, so nothing here may wait for the event loop. The reason
    // ("IDT_DISPLAYLOST") goes to the trace and the result file as for a signal, unless
    // a signal's end came first; every print job counts as cancelled, and a port that
    // is printing is cancelled at once, waiting at most kDisplayLossCancelMs for the
    // cancel commands to be written: a send this thread runs cancels as the user's
    // cancel does ("~DN~HS~JA" to a printer with read-back) and takes the printer's
    // count within that time (PrintSendLoop.h); any other port not cancelled yet gets
    // "~DN" and "~JA", and its send's count is a lower bound. The result file is
    // written with the labels counted, saying so when the count is a lower bound; the
    // trace writes what it holds. May run on any thread.
    void EndByDisplayLoss();
    static constexpr int kDisplayLossCancelMs = 1000;
    static constexpr int kDisplayLossTraceMs = 1000;
    // The labels the start-up command line printed: while its print runs, those its
    // sends have counted so far.
    int GetStartupLabelsPrinted() const;

    const TCmdLineParser& GetCmdLineParser() const { return *m_pCmdLineParser; }
    TRecentList& GetRecentList() { return *m_pRecentList; }

    // --- Label windows and file commands (LabelWindows.cpp).
    // A new label window captioned "Etikette" and the number of windows now open; loads
    // the file when it exists. A window whose load fails is destroyed at once (null).
    // result: the load's result code (left alone when nothing was loaded).
    TMDIChild* CreateLabelWindow(const QString& fileName, bool readOnly, std::uint8_t& result, bool force);
    TMDIChild* CreateLabelWindow(const QString& fileName, bool readOnly);
    // Focuses the window that shows the file already (its name made canonical,
    // symbolic links resolved, compared exactly), else creates one.
    void OpenLabelFile(const QString& fileName, bool readOnly, bool force, std::uint8_t& result);
    void OpenLabelFile(const QString& fileName, bool readOnly);
    bool SaveActiveLabel();
    // An empty name asks with the save dialog.
    bool SaveActiveLabelAs(const QString& fileName);
    // Entry 0..3 of the recent list.
    void OpenRecentFile(int index);
    // The current sub-window's label window; null when none is open.
    TMDIChild* GetActiveLabelWindow() const;
    // The open label windows, most recently active first.
    QList<TMDIChild*> GetLabelWindows() const;
    // Asks every window to close; returns how many are still open. Windows that agreed
    // free themselves when the event loop next runs.
    int CloseAllLabelWindows();
    // Destroys the label windows that agreed to close now (with their lock files),
    // instead of when the event loop next runs.
    void DestroyClosedLabelWindows();
    // Adapts every label to its standard printer's resolution.
    void RecalcAllLabelWindowsForDpi();
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    // The label-file dialogs run through this; tests install an answer (null restores
    // the real dialog). The dialog comes set up (filters, suffix, folder); the result is
    // the chosen file, empty when cancelled.
    using TFileDialogRunner = std::function<QString(QFileDialog& dialog)>;
    static void SetFileDialogRunner(TFileDialogRunner runner);

    // --- Program services.
    TZwEinstellungen* GetEinstellungen() const override { return m_pEinstellungen; }
    TFontinfo* GetFontinfo() const override { return m_pFontinfo; }
    // Loaded from the registry when the main window is built, saved when it is destroyed.
    TZwPrinters* GetPrinters() const override { return m_pPrinters; }
    TNetPorts* GetNetPorts() const override { return m_pNetPorts; }
    std::shared_ptr<TdmSocket> GetDmSocket() const override;
    TTranslator& GetTranslator() const;
    TTraceThread* GetTraceThread() const;
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override;
    void OnTraceLine(int level, const QString& kind, const QString& source, const QString& text) override;

    // What the program acts on: the quiet flag, or a main window kept hidden (a box
    // would wait where nobody sees it). Read from any thread.
    bool GetQuiet() const override { return m_bQuiet || !m_bShowMainWindow; }
    // The quiet flag itself: set at an automation start, changed by the automation.
    bool GetQuietFlag() const { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    // The show-main-window setting: off at an automation start and after the
    // automation hid the window, on once it showed it.
    bool GetShowMainWindow() const { return m_bShowMainWindow; }
    void SetShowMainWindow(bool show) { m_bShowMainWindow = show; }
    QString GetCaption() const override { return windowTitle(); }
    bool IsRussianLocale() const override { return m_bRussianLocale; }
    bool IsMainWindowShown() const override { return isVisible(); }

    // Resolution code 0..3: the active label window's label ("defaultdpi"), or the
    // default printer's when asked for the printer or while no label window is open;
    // 2 (300 dpi) without a default printer.
    int GetDpiCode(bool forPrinter) const override;

    int GetSelectionCriteriaCount() const override;
    TSelectionCriteria GetSelectionCriteria(int index) const override;

    QString AskLabelFileToOpen() override;
    QString AskLabelFileToSave() override;

    // The wait cursor over the whole application.
    void BeginBusyCursor() override;
    void EndBusyCursor() override;

    // --- The font bar, the data entry box and the properties bar (FontBar.h,
    // DataEntryBox.h, PropertiesBar.h). The setters come from the label document and
    // change nothing in it; the getters are read when it places a new text.
    void SetFontName(const QString& name) override;
    void SetFontSize(double mm) override;
    void SetFontStyle(int styleIndex) override;
    void SetTextAlignment(int alignment) override;
    void SetTextOrientation(int orientation) override;
    void SetDataText(const QString& text, bool editable) override;
    void SetDataCharacterSet(int characterSet) override;
    void SetDataFieldType(int kind) override;
    void RequestDataEntryFocus() override;
    void UpdateDataText(const QString& text) override;
    QString GetFontName() const override;
    double GetFontSize() const override;
    int GetTextOrientation() const override;
    int GetTextAlignment() const override;
    void ShowPropertyInfo(const QString& caption1, const QString& caption2, const QString& caption3,
                          const QString& caption4, const QString& value1, const QString& value2,
                          const QString& value3, const QString& value4) override;
    void ClearPropertyInfo() override;
    TFontBar& GetFontBar() const { return *m_pFontBar; }
    TDataEntryBar& GetDataEntryBar() const { return *m_pDataEntryBar; }
    TPropertiesBar& GetPropertiesBar() const { return *m_pPropertiesBar; }
    // The active label window's document; null while none is open.
    TEtikette* GetActiveDocument() const;
    // The enabling of the three bars' controls, a step of the design-tool update
    // (TextControlsUpdate.cpp): by the edited object, the design tool and print-module
    // mode; without a label window all disabled and the data entry box emptied.
    void UpdateTextControls();
    // The data entry box is enabled: cut, copy and paste act on it and the desktop
    // clipboard instead of the label's objects.
    bool IsDataEntryActive() const;

    // --- Design tools (DesignTools.cpp): one tool for every label window.
    int GetTool() const override { return m_iTool; }
    int GetToolCursor() const override;
    void ToggleLastTool() override;
    // Set the check marks from the active label without running the actions.
    void SetToolSyncChecked(bool checked) override;
    void SetToolBorderChecked(bool checked) override;
    void RedrawAllLabelWindows();
    void DeselectAllLabelWindows();
    // The zoom box shows the active document's zoom; its own change handling stays out.
    void SetZoomIndex(int index) override;
    void SetZoomText(const QString& text) override;
    void PopupLabelMenu() override;
    QComboBox* GetZoomBox() const { return m_pZoomBox; }

    // --- The object clipboard shared by every label window (the program's own list,
    // never the desktop clipboard).
    void ClearObjectClipboard();
    // Ownership passes to the clipboard.
    void AddToObjectClipboard(TGraphAtom* atom);
    const TGraphObjPtrVectType& GetObjectClipboard() const;
    bool HasClipboardObjects() const;

    // --- Actions (MainActions.cpp): one per command, found by its object name.
    QAction* GetAction(TMainActionId id) const { return m_Actions[std::size_t(id)]; }
    // The action of that object name; null for none.
    QAction* FindAction(const QString& name) const;
    QMenu* GetPopupMenu() const { return m_pPopupMenu; }
    // The three update handlers (ActionUpdate.cpp). They run when the program goes idle
    // after input or a state change, and before a menu shows; each reads only flags,
    // counts and the active document's short tests and changes only what differs.
    void ActionListStdUpdate();
    void ActionListDesignToolsUpdate();
    void ActionListPopupMenuUpdate();
    // Runs the three handlers once the events now queued are handled (any thread).
    void RequestActionUpdate();
    // How often the idle trigger ran the handlers (tests and benchmarks count).
    int GetIdleUpdateCount() const;

    // --- Tool bars and placement (ToolBars.cpp).
    // The six bars in their fixed order: tbaStandard, tbaTools, tbaSchrift,
    // tbaAlignTools, tbaEdit, tbaDisplay.
    static constexpr int kToolBarCount = 6;
    QToolBar* GetToolBar(int index) const { return m_ToolBars[std::size_t(index)]; }
    TToolBarPosition SaveToolBarPosition(int index) const;
    // Re-adds the bar in the top dock at the position; bars are placed in table order.
    void SetToolBarPosition(int index, const TToolBarPosition& position);
    // The designed layout, for a full-width window.
    void RestoreToolBarLayout();
    // Every bar on a row of its own at the left, for a half-width window.
    void StackToolBars();
    // Places the window on the bottom (4), top (5), left (6) or right (7) half of the
    // primary screen's work area; anything else changes nothing.
    void PlaceOnScreenHalf(int placement);
    // The work area PlaceOnScreenHalf reads; tests install their own (null restores
    // the primary screen's available geometry).
    using TWorkAreaSource = std::function<QRect()>;
    static void SetWorkAreaSource(TWorkAreaSource source);

    // --- Help (HelpOpener.cpp): the page of a context number in the desktop browser.
    void ShowHelpContext(int context) override;
    // The folders searched for "<language>/<page>": beside the program "help", then
    // "trivanta/help" in every $XDG_DATA_DIRS folder. Tests set their own.
    void SetHelpFolders(const QStringList& folders) { m_HelpFolders = folders; }
    const QStringList& GetHelpFolders() const { return m_HelpFolders; }

    // --- The automation server (app/automation/). Started by the program entry, so
    // that a main window in a test needs no bus. forAutomation: the start with the
    // automation switch, which ends by the lifetime rule. False with why when the
    // object or the name could not be registered (the program then serves nobody).
    bool StartAutomationServer(bool forAutomation, QString* why);
    TAutomationServer* GetAutomationServer() const { return m_pAutomationServer.get(); }

public slots:
    void FileNewExecute();
    void FileOpenExecute();
    void FileSaveExecute();
    void FileSaveAsExecute();
    void Recent1Execute();
    void Recent2Execute();
    void Recent3Execute();
    void Recent4Execute();
    void FilePrintExecute();
    void DateiDruckerEinrichtenExecute();
    void FileCloseExecute();
    void FilePageSetupExecute();
    void FileExitExecute();
    void EditUndoExecute();
    void EditRedoExecute();
    void EditCutExecute();
    void EditCopyExecute();
    void EditPasteExecute();
    void EtiketteEingabeExecute();
    void EtiketteStartwerteExecute();
    void EtiketteDrucklisteExecute();
    void EtiketteDatenbanksetupExecute();
    void EtiketteAuftragsrapportExecute();
    void EtiketteDruckrapportExecute();
    void AnsichtZoomfaktorExecute();
    void AnsichtTextrahmenAnzeigenExecute();
    void AnsichtRasterAnzeigenExecute();
    void AnsichtEinrastenExecute();
    void ExtrasEinstellungenExecute();
    void ExtrasVorgabewerteExecute();
    // The configuration file export and import (ConfigFiles.cpp).
    void ExtrasKonfigurationLadenExecute();
    void ExtrasKonfigurationSpeichernExecute();
    void WindowCascade1Execute();
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void WindowMinimizeAll1Execute();
    void WindowArrangeAll1Execute();
    void HelpUserhelpExecute();
    void HelpAboutExecute();
    void ToolPointerExecute();
    void ToolTextExecute();
    void ToolSerialNumberExecute();
    void ToolBarcodeExecute();
    void ToolImageExecute();
    void ToolRectExecute();
    void ToolCircExecute();
    void ToolRoundRectExecute();
    void ToolLineExecute();
    void ToolSyncExecute();
    void ToolBorderExecute();
    void ZoomInExecute();
    void ZoomOutExecute();
    void ZoomFitExecute();
    void AlignLeftExecute();
    void AlignRightExecute();
    void AlignTopExecute();
    void AlignBottomExecute();
    void AlignHCenterExecute();
    void AlignVCenterExecute();
    void AlignHVCenterExecute();
    void AlignLabelCenterExecute();
    void AlignLabelCenterHExecute();
    void AlignLabelCenterVExecute();
    void PopupPropertyExecute();
    void PopupGrpPropertyExecute();
    void PopupLockExecute();
    void PopupUnlockExecute();
    // The font bar's and the data entry box's handlers (forwarded to the bars).
    void TextLeftExecute();
    void TextCenterExecute();
    void TextRightExecute();
    void Text0Execute();
    void Text90Execute();
    void Text180Execute();
    void Text270Execute();
    void cbSchriftartChange();
    void cbSchriftgroesseChange();
    void cbSchriftschnittChange();
    void edtDataChange();

protected:
    // No menu of tool bars to hide: every bar stays.
    QMenu* createPopupMenu() override { return nullptr; }
    // Closing by the user: the label windows' close queries in MDI order; then FormClose.
    void closeEvent(QCloseEvent* event) override;

private:
    struct TPendingTraceLine {
        QString kind;
        QString source;
        QString text;
    };

    // Stores the window's state and bounds unless the run was unattended, for
    // automation or with a "-mode" of "min" or "max".
    void FormClose();
    // While automation clients hold the program: asks whether to close anyway (not
    // while quiet). False keeps the program open.
    bool ConfirmCloseWithAutomationClients();
    // Messages after the start-up step are not the start-up's.
    void EndStartupMessages();
    // One line of an unattended run's standard error.
    static void WriteStandardErrorLine(const QString& text);
    // What every end of the program that cancels its print begins with (a signal, the
    // lost display): the reason becomes the run's message (unless an end gave one
    // before) and goes to the trace, and every print job counts as cancelled.
    void BeginCancellingEnd(const QString& reason);
    // Window state from "-mode" and "-quit"; shown unless for automation.
    void SetInitialWindowState();
    // The font bar's, data entry bar's and properties bar's controls.
    void CreateTextBars();
    void FillTextToolBars();
    // The stored placement, when the window starts normal and "-mode nor" was not given.
    void RestorePlacement();
    void LoadToolCursors();
    // Builds the actions, menus, context menu and tool bars (from the constructor).
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateZoomBox();
    // The design tool's action: sets the tool, checks its action and, for a drawing
    // tool, clears every selection.
    void ChooseTool(int tool);
    // Runs a command that needs the active label window; nothing without one. The
    // window copies what the command painted afterwards.
    void WithActiveLabel(const std::function<void(TMDIChild&)>& command);
    void Align(int mode);
    void ZoomBoxActivated(int index);
    void ZoomBoxEdited();
    // The window menu's list of label windows, rebuilt when the menu opens.
    void FillWindowList();
    // The full path of a recent file as the tool tip of its item in the file menu (the
    // status bar shows it as the item's status tip).
    void ShowRecentFileTip(QMenu* menu, QAction* action);
    // Tiles the sub-windows that are not minimised: across (one above the other) or down.
    void TileSubWindows(bool horizontal);
    // Hides the six bars and re-adds each, in table order, at its position, shown.
    void LayOutToolBars(const std::function<TToolBarPosition(int index)>& position);
    // A bar hidden while floating (closed by its window) comes back docked at the top.
    void DockClosedToolBar(QToolBar* bar);
    friend class TNoCloseDockForm;
    // The resolution code of the active label window's label; -1 while there is none.
    int GetActiveLabelDpiCode() const;
    QMdiSubWindow* FindSubWindow(const TMDIChild* child) const;
    // The label window showing this file (a canonical name), or null.
    TMDIChild* FindLabelWindow(const QString& canonicalName) const;
    void ActivateLabelWindow(TMDIChild* child);
    // The label-file dialogs (LabelWindows.cpp).
    QString RunLabelFileDialog(bool save);
    // A file dialog through the installed runner; empty when cancelled, and at once
    // while quiet or headless without a runner (CanAskForFile).
    QString RunFileDialog(QFileDialog& dialog);
    bool CanAskForFile() const;
    // The configuration file dialogs and their question (ConfigFiles.cpp).
    QString RunConfigFileDialog(bool save);
    bool ConfirmConfigFile(const char* key, const QString& fileName);
    // Initial folders of the plain and the picture-preview label-file dialogs.
    QString m_DialogFolder;
    QString m_PicDialogFolder;

    // Made by the constructor in this order, before anything reads the settings, and
    // deleted by the destructor in reverse (the containers save themselves then).
    TNetPorts* m_pNetPorts = nullptr;
    TZwPrinters* m_pPrinters = nullptr;
    TZwEinstellungen* m_pEinstellungen = nullptr;
    TFontinfo* m_pFontinfo = nullptr;
    TRecentList* m_pRecentList = nullptr;
    TCmdLineParser* m_pCmdLineParser = nullptr;
    // Started by the creation event, stopped by the destructor before the objects above
    // are deleted.
    TTraceWriterOwner m_trace;
    // The three bars' controls, children of the main window.
    TFontBar* m_pFontBar = nullptr;
    TDataEntryBar* m_pDataEntryBar = nullptr;
    TPropertiesBar* m_pPropertiesBar = nullptr;
    std::atomic<bool> m_bQuiet{false};
    std::atomic<bool> m_bShowMainWindow{true};
    int m_iReturnValue = 0;
    std::array<TToolBarPosition, kToolBarCount> m_ToolBarPositions{};
    // The help pages' folders, searched in order.
    QStringList m_HelpFolders;
    bool m_bRussianLocale = false;

    // Design tool (0 pointer) and the last design tool (0 none).
    int m_iTool = 0;
    int m_iLastTool = 0;
    bool m_bUnattended = false;
    bool m_bTerminateRequested = false;
    bool m_bEndingBySignal = false;
    // Whichever end came first gives the reason: a signal's or the lost display's.
    std::atomic<bool> m_bEndReasonGiven{false};
    // While the start-up command line prints: the process's label count at its start.
    std::atomic<bool> m_bStartupPrinting{false};
    std::atomic<long long> m_startupPrintBase{0};
    // The process's count of cancels whose count is a lower bound, at the same start.
    std::atomic<long long> m_startupUnconfirmedBase{0};
    QMdiArea* m_pMdiArea = nullptr;
    std::shared_ptr<TdmSocket> m_pDmSocket;
    mutable std::mutex m_dmSocketLock;
    // Lines met while constructing, before the trace writer runs.
    std::vector<TPendingTraceLine> m_PendingTraceLines;
    mutable std::mutex m_messageLock;
    bool m_bKeepingMessages = true;
    QString m_FirstStartupMessage;
    std::unique_ptr<TAutomationServer> m_pAutomationServer;

    // The window's commands and bars; children of the window.
    std::vector<QAction*> m_Actions;
    QActionGroup* m_pToolGroup = nullptr;
    QMenu* m_pPopupMenu = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    std::vector<QAction*> m_WindowListActions;
    std::array<QToolBar*, kToolBarCount> m_ToolBars{};
    QComboBox* m_pZoomBox = nullptr;
    // Set while the program itself changes the zoom box.
    bool m_bZoomBoxUpdate = false;
    // Set while the layout steps hide and re-add the bars (a hidden floating bar is
    // then no closed one); the row the last placed bar went to.
    bool m_bLayingOutToolBars = false;
    int m_iLastPlacedRow = -1;
    TIdleActionTrigger* m_pIdleTrigger = nullptr;
};

// Valid from the start of the main window's construction until the program ends.
extern TMainForm* MainForm;
