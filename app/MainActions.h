#pragma once
// The main window's commands: one row per action with its object name, update list,
// shortcut, picture and handler. Menus, tool bars and the label context menu add the
// same action objects; the update handlers reach them by id.
//
// Texts come from the translator table, looked up when the window is built:
// "IDT_MAINFORM_<NAME>" the caption, "IDT_MAINFORM_<NAME>_HINT" the hint "short|long"
// (the short part the tool tip, the long part the status bar's text).

#include <QString>

#include <span>

class QAction;
class TMainForm;

// In table order; the ids index TMainForm::GetAction.
enum TMainActionId : int {
    // The standard list: file, edit, label, view, extras, window, help, recent files.
    actFileNew,
    actFileOpen,
    actFileClose,
    actFileSave,
    actFileSaveAs,
    actFilePageSetup,
    actDateiDruckerEinrichten,
    actFilePrint,
    actRecent1,
    actRecent2,
    actRecent3,
    actRecent4,
    actFileExit,
    actEditUndo,
    actEditRedo,
    actEditCut,
    actEditCopy,
    actEditPaste,
    actEtiketteEingabe,
    actEtiketteStartwerte,
    actEtiketteDruckliste,
    actEtiketteDatenbanksetup,
    actEtiketteAuftragsrapport,
    actEtiketteDruckrapport,
    actAnsichtZoomfaktor,
    actAnsichtTextrahmenAnzeigen,
    actAnsichtRasterAnzeigen,
    actAnsichtEinrasten,
    actExtrasEinstellungen,
    actExtrasVorgabewerte,
    actExtrasKonfigurationLaden,
    actExtrasKonfigurationSpeichern,
    actWindowCascade1,
    actWindowTileHorizontal1,
    actWindowTileVertical1,
    actWindowMinimizeAll1,
    actWindowArrangeAll1,
    actHelpUserhelp,
    actHelpAbout,
    // The design tools list: tools 0..8 in tool order, marks, zoom, alignment.
    actToolPointer,
    actToolText,
    actToolSerialNumber,
    actToolBarcode,
    actToolImage,
    actToolRect,
    actToolCirc,
    actToolRoundRect,
    actToolLine,
    actToolSync,
    actToolBorder,
    actZoomIn,
    actZoomOut,
    actZoomFit,
    actAlignLeft,
    actAlignRight,
    actAlignTop,
    actAlignBottom,
    actAlignHCenter,
    actAlignVCenter,
    actAlignHVCenter,
    actAlignLabelCenter,
    actAlignLabelCenterH,
    actAlignLabelCenterV,
    // The label context menu's list.
    actPopupProperty,
    actPopupGrpProperty,
    actPopupLock,
    actPopupUnlock,
    kMainActionCount
};

enum class TActionList { Std, DesignTools, PopupMenu };

struct TMainActionRow {
    TMainActionId id;
    const char* name;  // object name; the translator keys derive from it
    TActionList list;
    const char* shortcut;  // portable text ("Ctrl+N"); empty for none
    const char* picture;   // file in the ":/actions/" resource; empty for none
    bool checkable;
    void (TMainForm::*handler)();
};

// Every action, in id order.
std::span<const TMainActionRow> MainActionRows();

// "IDT_MAINFORM_" and the upper-cased name; with "_HINT" for the hint.
QString ActionCaptionKey(const char* name);
QString ActionHintKey(const char* name);

// Makes the action of a row with its texts, shortcut and picture, a child of the form,
// its trigger connected to the row's handler inside the command guard.
QAction* MakeMainAction(TMainForm& form, const TMainActionRow& row);

// An "&" in a file name or caption shown in a menu is doubled, so that it stays a
// character instead of becoming an access key.
QString EscapeMenuText(const QString& text);
