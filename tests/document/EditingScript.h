#pragma once
// Mouse and keyboard events played on a label document as its label window delivers
// them: view pixels of an area, the document's scroll offsets, the window's Shift
// state. Shared by the editing tests and the editing fuzz target.

#include "document/Etikette.h"
#include "document/ViewFixture.h"

#include <vector>

namespace tvtest {

enum class TEditKind : std::uint8_t {
    kDown,         // left press
    kMove,
    kUp,           // left release
    kRightDown,
    kRightUp,
    kDoubleClick,  // label area; its press and release are events of their own
    kKey,          // a typed character (code) with the mouse cursor at (x, y)
    kArrow,        // arrow key code 37..40
    kShiftArrow,
    kLeave,        // the pointer left the area
    kUndo,
    kRedo,
    kShift,        // Shift held (code 1) or not (0) in the following mouse events
};

struct TEditEvent {
    TEditKind kind = TEditKind::kMove;
    int x = 0;
    int y = 0;
    int area = kAreaLabel;
    int code = 0;
};

// Shorthands for the label area.
TEditEvent Down(int x, int y, int area = kAreaLabel);
TEditEvent Move(int x, int y, int area = kAreaLabel);
TEditEvent Up(int x, int y, int area = kAreaLabel);
TEditEvent Key(int code, int x = 0, int y = 0);
TEditEvent Event(TEditKind kind, int code = 0);

void PlayEvent(TEtikette& doc, TFakeWindow& window, const TEditEvent& e);
void PlayEvents(TEtikette& doc, TFakeWindow& window, const std::vector<TEditEvent>& events);

// Every pointer the document holds to an object (selection, current, pinned, edited,
// quick input) points into its label area's list; false names the first that does not.
bool PointersAreValid(TEtikette& doc, std::string* which = nullptr);

}  // namespace tvtest
