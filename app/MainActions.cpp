/*
 * Holds the main window's commands as a compile-time table and turns its rows into QAction
 * objects. MakeMainAction takes one row, derives the translator keys from its name, sets texts,
 * shortcut and picture, and connects the trigger so that the row's handler runs on the form inside
 * RunCommandGuarded, followed by a request to update the actions. The position of a row carries
 * meaning: a compile-time check ties it to the row's id. EscapeMenuText stands apart from the
 * table and only prepares text for menus.
 */
#include "app/MainActions.h"

#include "app/CommandGuard.h"
#include "app/MainForm.h"
#include "core/TranslatedText.h"
#include "gui/widgets/DeferredIcon.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

#include <array>

// The pictures live in a static library: registered on first use. Outside any
// namespace, as the registration's declaration must be.
static void RegisterActionPictures()
{
    // The static's initialiser runs the lambda on the first call only, however many actions are
    // made. Without Q_INIT_RESOURCE the linker may leave out a static library's resource data, and
    // the ":/actions/" paths would then find nothing.
    static const bool registered = [] {
        Q_INIT_RESOURCE(actions);
        return true;
    }();
    (void)registered;
}

namespace {

// A new command needs an id in TMainActionId and a row at the same position here. Too many rows do
// not compile; with too few, std::array fills the end with zeroed rows, whose id 0 fails the order
// check below. The name also forms the translator keys, so renaming a row changes which texts are
// looked up. The four recent-file ids must stay together, because MakeMainAction tests for them as
// a range.
constexpr std::array<TMainActionRow, kMainActionCount> kRows{{
    {actFileNew, "FileNew", TActionList::Std, "Ctrl+N", "file-new", false, &TMainForm::FileNewExecute},
    {actFileOpen, "FileOpen", TActionList::Std, "Ctrl+O", "file-open", false, &TMainForm::FileOpenExecute},
    {actFileClose, "FileClose", TActionList::Std, "", "file-close", false, &TMainForm::FileCloseExecute},
    {actFileSave, "FileSave", TActionList::Std, "Ctrl+S", "file-save", false, &TMainForm::FileSaveExecute},
    {actFileSaveAs, "FileSaveAs", TActionList::Std, "", "file-save-as", false, &TMainForm::FileSaveAsExecute},
    {actFilePageSetup, "FilePageSetup", TActionList::Std, "", "page-setup", false, &TMainForm::FilePageSetupExecute},
    {actDateiDruckerEinrichten, "DateiDruckerEinrichten", TActionList::Std, "", "printer-setup", false, &TMainForm::DateiDruckerEinrichtenExecute},
    {actFilePrint, "FilePrint", TActionList::Std, "Ctrl+P", "print", false, &TMainForm::FilePrintExecute},
    {actRecent1, "Recent1", TActionList::Std, "", "", false, &TMainForm::Recent1Execute},
    {actRecent2, "Recent2", TActionList::Std, "", "", false, &TMainForm::Recent2Execute},
    {actRecent3, "Recent3", TActionList::Std, "", "", false, &TMainForm::Recent3Execute},
    {actRecent4, "Recent4", TActionList::Std, "", "", false, &TMainForm::Recent4Execute},
    {actFileExit, "FileExit", TActionList::Std, "", "exit", false, &TMainForm::FileExitExecute},
    {actEditUndo, "EditUndo", TActionList::Std, "Ctrl+Z", "undo", false, &TMainForm::EditUndoExecute},
    {actEditRedo, "EditRedo", TActionList::Std, "Ctrl+Y", "redo", false, &TMainForm::EditRedoExecute},
    {actEditCut, "EditCut", TActionList::Std, "Ctrl+X", "cut", false, &TMainForm::EditCutExecute},
    {actEditCopy, "EditCopy", TActionList::Std, "Ctrl+C", "copy", false, &TMainForm::EditCopyExecute},
    {actEditPaste, "EditPaste", TActionList::Std, "Ctrl+V", "paste", false, &TMainForm::EditPasteExecute},
    {actEtiketteEingabe, "EtiketteEingabe", TActionList::Std, "F5", "quick-entry", true, &TMainForm::EtiketteEingabeExecute},
    {actEtiketteStartwerte, "EtiketteStartwerte", TActionList::Std, "F6", "start-values", false, &TMainForm::EtiketteStartwerteExecute},
    {actEtiketteDruckliste, "EtiketteDruckliste", TActionList::Std, "F7", "print-list", false, &TMainForm::EtiketteDrucklisteExecute},
    {actEtiketteDatenbanksetup, "EtiketteDatenbanksetup", TActionList::Std, "", "database", false, &TMainForm::EtiketteDatenbanksetupExecute},
    {actEtiketteAuftragsrapport, "EtiketteAuftragsrapport", TActionList::Std, "", "job-report", false, &TMainForm::EtiketteAuftragsrapportExecute},
    {actEtiketteDruckrapport, "EtiketteDruckrapport", TActionList::Std, "", "print-report", false, &TMainForm::EtiketteDruckrapportExecute},
    {actAnsichtZoomfaktor, "AnsichtZoomfaktor", TActionList::Std, "", "zoom-factor", false, &TMainForm::AnsichtZoomfaktorExecute},
    {actAnsichtTextrahmenAnzeigen, "AnsichtTextrahmenAnzeigen", TActionList::Std, "F9", "text-frame", true, &TMainForm::AnsichtTextrahmenAnzeigenExecute},
    {actAnsichtRasterAnzeigen, "AnsichtRasterAnzeigen", TActionList::Std, "F10", "grid", true, &TMainForm::AnsichtRasterAnzeigenExecute},
    {actAnsichtEinrasten, "AnsichtEinrasten", TActionList::Std, "F11", "snap", true, &TMainForm::AnsichtEinrastenExecute},
    {actExtrasEinstellungen, "ExtrasEinstellungen", TActionList::Std, "", "settings", false, &TMainForm::ExtrasEinstellungenExecute},
    {actExtrasVorgabewerte, "ExtrasVorgabewerte", TActionList::Std, "", "defaults", false, &TMainForm::ExtrasVorgabewerteExecute},
    {actExtrasKonfigurationLaden, "ExtrasKonfigurationLaden", TActionList::Std, "", "config-load", false, &TMainForm::ExtrasKonfigurationLadenExecute},
    {actExtrasKonfigurationSpeichern, "ExtrasKonfigurationSpeichern", TActionList::Std, "", "config-save", false, &TMainForm::ExtrasKonfigurationSpeichernExecute},
    {actWindowCascade1, "WindowCascade1", TActionList::Std, "", "window-cascade", false, &TMainForm::WindowCascade1Execute},
    {actWindowTileHorizontal1, "WindowTileHorizontal1", TActionList::Std, "", "window-tile-horizontal", false, &TMainForm::WindowTileHorizontal1Execute},
    {actWindowTileVertical1, "WindowTileVertical1", TActionList::Std, "", "window-tile-vertical", false, &TMainForm::WindowTileVertical1Execute},
    {actWindowMinimizeAll1, "WindowMinimizeAll1", TActionList::Std, "", "window-minimize-all", false, &TMainForm::WindowMinimizeAll1Execute},
    {actWindowArrangeAll1, "WindowArrangeAll1", TActionList::Std, "", "window-arrange-all", false, &TMainForm::WindowArrangeAll1Execute},
    {actHelpUserhelp, "HelpUserhelp", TActionList::Std, "", "help", false, &TMainForm::HelpUserhelpExecute},
    {actHelpAbout, "HelpAbout", TActionList::Std, "", "about", false, &TMainForm::HelpAboutExecute},
    {actToolPointer, "ToolPointer", TActionList::DesignTools, "", "tool-pointer", true, &TMainForm::ToolPointerExecute},
    {actToolText, "ToolText", TActionList::DesignTools, "", "tool-text", true, &TMainForm::ToolTextExecute},
    {actToolSerialNumber, "ToolSerialNumber", TActionList::DesignTools, "", "tool-serial", true, &TMainForm::ToolSerialNumberExecute},
    {actToolBarcode, "ToolBarcode", TActionList::DesignTools, "", "tool-barcode", true, &TMainForm::ToolBarcodeExecute},
    {actToolImage, "ToolImage", TActionList::DesignTools, "", "tool-image", true, &TMainForm::ToolImageExecute},
    {actToolRect, "ToolRect", TActionList::DesignTools, "", "tool-rect", true, &TMainForm::ToolRectExecute},
    {actToolCirc, "ToolCirc", TActionList::DesignTools, "", "tool-circle", true, &TMainForm::ToolCircExecute},
    {actToolRoundRect, "ToolRoundRect", TActionList::DesignTools, "", "tool-round-rect", true, &TMainForm::ToolRoundRectExecute},
    {actToolLine, "ToolLine", TActionList::DesignTools, "", "tool-line", true, &TMainForm::ToolLineExecute},
    {actToolSync, "ToolSync", TActionList::DesignTools, "", "sync-mark", true, &TMainForm::ToolSyncExecute},
    {actToolBorder, "ToolBorder", TActionList::DesignTools, "", "label-border", true, &TMainForm::ToolBorderExecute},
    {actZoomIn, "ZoomIn", TActionList::DesignTools, "", "zoom-in", false, &TMainForm::ZoomInExecute},
    {actZoomOut, "ZoomOut", TActionList::DesignTools, "", "zoom-out", false, &TMainForm::ZoomOutExecute},
    {actZoomFit, "ZoomFit", TActionList::DesignTools, "", "zoom-fit", false, &TMainForm::ZoomFitExecute},
    {actAlignLeft, "AlignLeft", TActionList::DesignTools, "", "align-left", false, &TMainForm::AlignLeftExecute},
    {actAlignRight, "AlignRight", TActionList::DesignTools, "", "align-right", false, &TMainForm::AlignRightExecute},
    {actAlignTop, "AlignTop", TActionList::DesignTools, "", "align-top", false, &TMainForm::AlignTopExecute},
    {actAlignBottom, "AlignBottom", TActionList::DesignTools, "", "align-bottom", false, &TMainForm::AlignBottomExecute},
    {actAlignHCenter, "AlignHCenter", TActionList::DesignTools, "", "align-hcenter", false, &TMainForm::AlignHCenterExecute},
    {actAlignVCenter, "AlignVCenter", TActionList::DesignTools, "", "align-vcenter", false, &TMainForm::AlignVCenterExecute},
    {actAlignHVCenter, "AlignHVCenter", TActionList::DesignTools, "", "align-hvcenter", false, &TMainForm::AlignHVCenterExecute},
    {actAlignLabelCenter, "AlignLabelCenter", TActionList::DesignTools, "", "align-label-center", false, &TMainForm::AlignLabelCenterExecute},
    {actAlignLabelCenterH, "AlignLabelCenterH", TActionList::DesignTools, "", "align-label-hcenter", false, &TMainForm::AlignLabelCenterHExecute},
    {actAlignLabelCenterV, "AlignLabelCenterV", TActionList::DesignTools, "", "align-label-vcenter", false, &TMainForm::AlignLabelCenterVExecute},
    {actPopupProperty, "PopupProperty", TActionList::PopupMenu, "", "properties", false, &TMainForm::PopupPropertyExecute},
    {actPopupGrpProperty, "PopupGrpProperty", TActionList::PopupMenu, "", "group-properties", false, &TMainForm::PopupGrpPropertyExecute},
    {actPopupLock, "PopupLock", TActionList::PopupMenu, "", "lock", false, &TMainForm::PopupLockExecute},
    {actPopupUnlock, "PopupUnlock", TActionList::PopupMenu, "", "unlock", false, &TMainForm::PopupUnlockExecute},
}};

// Compares each row's id with its index. With the first two rows exchanged, index 0 would hold
// actFileOpen, which is 1, and the result would be false.
constexpr bool RowsInIdOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (std::size_t(kRows[i].id) != i)
            return false;
    return true;
}
// An id added in the middle of the enum without its row shifts the later ids by one and stops the
// build here, instead of letting a lookup by id reach another command's row.
static_assert(RowsInIdOrder(), "the action rows must follow the ids");

}  // namespace

// The span points into the static table, so it and references to its rows stay valid for the whole
// run of the program.
std::span<const TMainActionRow> MainActionRows() { return kRows; }

// The key is all upper case: "FileNew" gives "IDT_MAINFORM_FILENEW". Latin-1 is enough because the
// names in the table are plain ASCII.
QString ActionCaptionKey(const char* name) { return QStringLiteral("IDT_MAINFORM_") + QString::fromLatin1(name).toUpper(); }

// Built on the caption key so that both follow the same name: "FileNew" gives
// "IDT_MAINFORM_FILENEW_HINT".
QString ActionHintKey(const char* name) { return ActionCaptionKey(name) + QStringLiteral("_HINT"); }

QAction* MakeMainAction(TMainForm& form, const TMainActionRow& row)
{
    // Done before the icon is set, as its path leads into this resource.
    RegisterActionPictures();
    auto* action = new QAction(&form);
    action->setObjectName(QString::fromLatin1(row.name));
    // The recent files get their captions from the recent list.
    if (row.id < actRecent1 || row.id > actRecent4)
        action->setText(GetTranslatedText(ActionCaptionKey(row.name)));
    const QString hint = GetTranslatedText(ActionHintKey(row.name));
    // Only the first bar divides the hint: "Open|Opens a label" gives the tool tip "Open" and the
    // status text "Opens a label", and any later bar stays in the status text. A hint without a
    // bar serves as both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    // Tests the first character, so a row without a shortcut must hold an empty string and not a
    // null pointer. The same goes for the picture. PortableText reads "Ctrl+N" the same way
    // whatever the user's language.
    if (*row.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
    // The shortcut works while the window holding the action is active, whichever child has the
    // focus. For that the action must also be added to a widget of the window; being the form's
    // child is not enough.
    action->setShortcutContext(Qt::WindowShortcut);
    // Read when first drawn: parsing every picture would delay the window's first show.
    if (*row.picture)
        action->setIcon(DeferredIcon(QStringLiteral(":/actions/") + QString::fromLatin1(row.picture) + QStringLiteral(".svg")));
    // Qt flips a checkable action's mark before it emits triggered, so the handler finds the new
    // state already set.
    action->setCheckable(row.checkable);
    // The member pointer is copied, so the connection does not depend on how long the caller's row
    // lives.
    const auto handler = row.handler;
    // The form is the connection's context object as well as the captured reference: the
    // connection ends when the form is destroyed.
    QObject::connect(action, &QAction::triggered, &form, [&form, handler] {
        RunCommandGuarded([&form, handler] { (form.*handler)(); });
        // Comes after the guarded call so that the update sees what the command changed. It is
        // requested even when the command did nothing, for example after a cancelled dialog.
        form.RequestActionUpdate();
    });
    return action;
}

// "R&D.tv" becomes "R&&D.tv", which a menu shows as "R&D.tv". Apply it once only, since a second
// pass would double the signs again, and only to text for display, not to a name used to open a
// file.
QString EscapeMenuText(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}
