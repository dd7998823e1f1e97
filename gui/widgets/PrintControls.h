#pragma once
// The print controls the print dialog, the printer properties dialog, the settings'
// defaults dialog and the label page dialog share: the print-direction pictures, the
// darkness track bar with its lighter and darker pictures, the ten speed items and the
// print-mode rule of the cutter fields. Each dialog builds its own widgets (with its
// own names and captions) and uses these for what must look and act alike.

#include "gui/widgets/ClickablePicture.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

// ---- Print direction ----------------------------------------------------------------

// Picture numbers of the print directions: the label leaving the printer foot first
// (580), head first (582), left edge first (584), right edge first (586); one higher
// with the label's content mirrored horizontally.
constexpr int kDirectionPictureFootFirst = 580;
constexpr int kDirectionPictureHeadFirst = 582;
constexpr int kDirectionPictureLeftEdgeFirst = 584;
constexpr int kDirectionPictureRightEdgeFirst = 586;
// Width and height of every direction picture, in pixels.
constexpr int kDirectionPictureSize = 96;

// The picture number of a label orientation (1 foot first, 2 right edge first, 3 head
// first, 4 left edge first) and mirror flag; 0 for any other orientation.
int DirectionPictureNumber(int orientation, bool mirrored);

// The picture of number 580..587, drawn on first use; a null pixmap for any other
// number.
QPixmap LoadDirectionPicture(int number);

// Shows the picture of the orientation and mirror flag in preview at its own size,
// in the top-left corner; no picture for an orientation outside 1..4.
void ShowDirectionPreview(QLabel* preview, int orientation, bool mirrored);

// The four direction buttons of a dialog: foot first (1), right edge first (2), head
// first (3), left edge first (4).
struct TDirectionButtons {
    QRadioButton* foot = nullptr;
    QRadioButton* rightEdge = nullptr;
    QRadioButton* head = nullptr;
    QRadioButton* leftEdge = nullptr;
};
// Checks the button of an orientation 1..4 (none for another).
void CheckDirection(const TDirectionButtons& buttons, int orientation);
// The orientation of the checked button; 0 when none is checked.
int CheckedDirection(const TDirectionButtons& buttons);

// ---- Darkness -----------------------------------------------------------------------

constexpr int kDarknessMinimum = 10;
constexpr int kDarknessMaximum = 30;

// The track bar's position after one picture click: step -1 (lighter) or +1 (darker)
// from position, kept within minimum..maximum; unchanged while the track bar is
// disabled.
int DarknessAfterStep(int position, int step, int minimum, int maximum, bool enabled);

// Sets a darkness track bar up: horizontal, 10..30, single and page step 1.
void SetupDarknessTrackBar(QSlider* trackBar);

// Moves trackBar by DarknessAfterStep (nothing while it is disabled).
void StepDarkness(QSlider* trackBar, int step);

// A darkness caption with the track bar's position before its last character:
// "Schwärzung:" and 20 give "Schwärzung (20):"; an empty caption gives " (20)".
QString DarknessCaption(const QString& caption, int position);

// The lighter (left of the track bar) or darker (right of it) picture, drawn on first
// use.
QPixmap LoadDarknessPicture(bool darker);

// A darkness picture named "imgHell" (lighter) or "imgDunkel" (darker) whose click and
// double click each step trackBar once (a double click therefore steps twice).
TClickablePicture* CreateDarknessPicture(bool darker, QSlider* trackBar, QWidget* parent);

// ---- Speeds -------------------------------------------------------------------------

// The three speed lists; the factory default of each is marked " (*)": index 0 for
// print and backfeed speed, index 4 for the slew (feed) speed.
enum class TSpeedList { Print, Slew, Backfeed };
constexpr int kSpeedItemCount = 10;

int FactorySpeedIndex(TSpeedList list);
// The ten items, "  51 mm/s" .. "305 mm/s" (the same in every language), the factory
// default with " (*)" behind it.
QStringList SpeedItems(TSpeedList list);
// Replaces the items of box by SpeedItems(list); the item index is the stored value.
void FillSpeedComboBox(QComboBox* box, TSpeedList list);
// The note beside each speed list, "(*) = Standard", in the active language.
QString SpeedDefaultNote();

// The lists of stored print values (method, material, mode, speeds): the item index is
// the stored value. Selects the item of value; none (-1) for a value the list does not
// hold.
void SelectStoredItem(QComboBox* box, int value);
// The stored value of a list: its item index, or stored when no item is selected (a
// value from a hand-made file that the list does not hold stays as it was).
std::uint8_t StoredItemValue(const QComboBox* box, std::uint8_t stored);

// ---- Print mode ---------------------------------------------------------------------

// Print modes as the lists show them (item index = stored value).
enum TPrintModeIndex {
    kPrintModeTearOff = 0,
    kPrintModePeelOff = 1,
    kPrintModeRewind = 2,
    kPrintModeCutter = 3,
    kPrintModeApplicator = 4,
};

// Which cutter fields a print mode allows: the count for "Tear off" and "Cutter", the
// pause for "Cutter" only.
struct TCutterFieldRule {
    bool countEnabled = false;
    bool pauseEnabled = false;
};
TCutterFieldRule CutterFieldsOfPrintMode(int printMode);

// The print-mode rule on a dialog's cutter fields (either may be null): each is enabled
// when the mode allows it and groupEnabled holds (false: the group is locked, e.g. by
// a printer override); a field the mode does not allow is set to 0 (count) or
// unchecked (pause).
void ApplyPrintModeRule(int printMode, QSpinBox* count, QCheckBox* pause, bool groupEnabled = true);
