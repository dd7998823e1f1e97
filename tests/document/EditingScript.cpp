/*
 * Turns events into calls on a label document and checks that it still points only to objects in
 * its list. Each event is played with the scroll offsets the document has at that moment, so an
 * event that scrolls shifts where the next one lands. A Shift event calls nothing on the document:
 * it sets the fake window's state, which stays for later events until another Shift event changes
 * it.
 */
#include "document/EditingScript.h"

#include <algorithm>
#include <string>

namespace tvtest {

TEditEvent Down(int x, int y, int area) { return {TEditKind::kDown, x, y, area, 0}; }
TEditEvent Move(int x, int y, int area) { return {TEditKind::kMove, x, y, area, 0}; }
TEditEvent Up(int x, int y, int area) { return {TEditKind::kUp, x, y, area, 0}; }
TEditEvent Key(int code, int x, int y) { return {TEditKind::kKey, x, y, kAreaLabel, code}; }
TEditEvent Event(TEditKind kind, int code) { return {kind, 0, 0, kAreaLabel, code}; }

void PlayEvent(TEtikette& doc, TFakeWindow& window, const TEditEvent& e)
{
    const int sx = doc.GetScrollX();
    const int sy = doc.GetScrollY();
    switch (e.kind) {
    case TEditKind::kDown: doc.MouseDown(mbLeft, e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kMove: doc.MouseMove(e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kUp: doc.MouseUp(mbLeft, e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kRightDown: doc.MouseDown(mbRight, e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kRightUp: doc.MouseUp(mbRight, e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kDoubleClick: doc.DoubleClick(); break;
    case TEditKind::kKey: doc.KeyPress(e.code, e.x, e.y, sx, sy, e.area); break;
    case TEditKind::kArrow: doc.MoveSelectionByKey(e.code, false); break;
    case TEditKind::kShiftArrow: doc.MoveSelectionByKey(e.code, true); break;
    case TEditKind::kLeave: doc.MouseLeaveArea(e.area); break;
    case TEditKind::kUndo: doc.Undo(); break;
    case TEditKind::kRedo: doc.Redo(); break;
    case TEditKind::kShift: window.shift = e.code != 0; break;
    }
}

void PlayEvents(TEtikette& doc, TFakeWindow& window, const std::vector<TEditEvent>& events)
{
    for (const TEditEvent& e : events)
        PlayEvent(doc, window, e);
}

bool PointersAreValid(TEtikette& doc, std::string* which)
{
    const TGraphObjPtrVectType& main = TEtiketteTestAccess::Main(doc);
    // Null passes, since having no current or pinned object is a normal state. The search compares
    // addresses and reads nothing through the pointer, so it can also judge one whose object is
    // already deleted.
    auto inList = [&main](const TGraphAtom* a) { return !a || std::find(main.begin(), main.end(), a) != main.end(); };
    const std::pair<const char*, TGraphAtom*> held[] = {
        {"current", TEtiketteTestAccess::Current(doc)},
        {"pinned", TEtiketteTestAccess::Pinned(doc)},
        {"edited", TEtiketteTestAccess::Edited(doc)},
        {"quick input", TEtiketteTestAccess::QuickInput(doc)},
    };
    for (const auto& [name, atom] : held) {
        if (!inList(atom)) {
            if (which)
                *which = name;
            return false;
        }
    }
    // Unlike the four single pointers, a selection entry must not be null, so null is refused here
    // before the lambda would accept it.
    for (const TGraphAtom* atom : TEtiketteTestAccess::Selection(doc)) {
        if (!atom || !inList(atom)) {
            if (which)
                *which = "selection";
            return false;
        }
    }
    // On success the caller's string keeps what it held before.
    return true;
}

}  // namespace tvtest
