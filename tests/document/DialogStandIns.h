#pragma once
// Stand-ins for the object property dialogs that behave as the real ones do: an object
// dialog raises its document's open-dialog count while it is "shown", and when it is
// accepted records the undo step before it stores anything (what the test asks to
// store); the group dialog keeps its contract (3 without showing for an empty or
// non-text selection); the page dialog records the step on OK and counts nothing.
// Installed while the object lives; the empty table (every dialog cancels) after.

#include "platform/MessageBox.h"

#include <QStringList>

#include <functional>

class TGraphAtom;

namespace tvtest {

class TObjectDialogStandIns {
public:
    explicit TObjectDialogStandIns(int result = mrOk);
    ~TObjectDialogStandIns();
    TObjectDialogStandIns(const TObjectDialogStandIns&) = delete;
    TObjectDialogStandIns& operator=(const TObjectDialogStandIns&) = delete;

    // The answer of every dialog.
    int result;
    // What the user changes before OK, after the undo step.
    std::function<void(TGraphAtom*)> onOk;
    // One entry per dialog shown: "Rechteck", "Kreis", "Linie", "Bild", "Barcode",
    // "Text <page>", "Seite <page>", "Textgruppe <count>".
    QStringList calls;
    // Whether every object dialog found its document's count raised while shown.
    bool countRaised = true;
};

}  // namespace tvtest
