#pragma once
// The label the editing tests play their events on, in a fake window.
//
// 80 x 60 mm without left margin (x = 10 pixels per mm, y = 10 + 10 per mm), zoom 1:
//   sync mark        on, (0, 0) 4 x 4 mm              pixels (0, 10)..(40, 50)
//   "BIG"            box (10, 10) 40 x 30 mm          pixels (100, 110)..(500, 410)
//   "SMALL"          box (20, 15) 5 x 5 mm, above BIG pixels (200, 160)..(250, 210)
//   "TEXT"           fixed text "Abc" at (55, 10), font 5 mm
//   "LOCKED"         locked box (55, 40) 10 x 10 mm   pixels (550, 410)..(650, 510)
//   "INPUT"          user-input text "Name" at (5, 45)
//   "SERIAL"         serial-number text "0001" at (30, 45)
// The top ruler's margin indicator stands at x 0, the width indicator at x 800; the
// left ruler's height indicator at y 606..614. Bitmaps of 900 x 700 pixels.

#include "document/EditingScript.h"
#include "model/DataField.h"

#include <QStringList>

#include <vector>

class TGraphRechteck;
class TGraphText;

namespace tvtest {

struct TEditFixture : TViewFixture {
    TEditFixture();

    TGraphRechteck* AddBox(const char* name, double x, double y, double w, double h);
    TGraphText* AddText(const char* name, double x, double y, const QString& data, TDataFieldTyp kind);

    TGraphAtom* Obj(const char* name) const;
    // Names of the selected objects in selection order; of the current object.
    QStringList Selected();
    QString CurrentName();
    void Play(const std::vector<TEditEvent>& events) { PlayEvents(doc, window, events); }
};

}  // namespace tvtest
