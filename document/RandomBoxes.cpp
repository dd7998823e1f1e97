/*
 * Appends boxes of random place, size and fill to the document's object list without selecting
 * them, then redraws once after the last.
 */
#include "document/Etikette.h"

#include "model/GraphRechteck.h"

#include <ctime>
#include <random>

void TEtikette::AddRandomBoxes(int count)
{
    // Seeded from the clock: every run places its boxes anew.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    const auto below = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    for (int i = 0; i < count; ++i) {
        // An undo step before boxes 1, 11, 21 and so on: 25 boxes take three.
        if (i % 10 == 0)
            PushUndo();
        auto* box = new TGraphRechteck(this);
        box->SetXPos(below(100));
        box->SetYPos(below(100));
        box->SetWidth(below(100));
        box->SetHeight(below(100));
        // Gives 0.1 to 0.5 mm in steps of 0.1.
        box->SetLineWidthMm(below(5) * 0.1 + 0.1);
        box->SetSolidFilled(below(5) != 0);
        box->SetName(QString::asprintf("Box %d", i + 1));
        m_aMainObjectVect.push_back(box);
    }
    RedrawAll();
}
