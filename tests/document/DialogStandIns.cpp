/*
 * Puts callbacks into the program's dialog table so that tests can run dialog code without a
 * window. Each callback adds an entry to calls and returns result; on mrOk the undo step is
 * recorded first. The callbacks hold a pointer to this object, so a test may change result or onOk
 * between two calls and the next dialog follows the new values.
 */
#include "document/DialogStandIns.h"

#include "barcode/GraphBarcode.h"
#include "document/Etikette.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"

namespace tvtest {

TObjectDialogStandIns::TObjectDialogStandIns(int answer) : result(answer)
{
    const auto show = [this](TGraphAtom* atom, const QString& call) {
        calls << call;
        auto* doc = dynamic_cast<TEtikette*>(atom->GetEtikette());
        if (doc)
            doc->IncOpenDialogs();
        // Once false this stays false, so a single dialog with no document or an unraised count is
        // still visible at the end of the test.
        countRaised = countRaised && doc && doc->HasOpenDialogs();
        if (result == mrOk) {
            atom->SaveUndoState();
            if (onOk)
                onOk(atom);
        }
        if (doc)
            doc->DecOpenDialogs();
        return result;
    };
    TObjectDialogTable table;
    table.ShowRechteckDialog = [show](TGraphRechteck* a) { return show(a, QStringLiteral("Rechteck")); };
    table.ShowKreisDialog = [show](TGraphKreis* a) { return show(a, QStringLiteral("Kreis")); };
    table.ShowLinieDialog = [show](TGraphLinie* a) { return show(a, QStringLiteral("Linie")); };
    table.ShowBildDialog = [show](TGraphBild* a) { return show(a, QStringLiteral("Bild")); };
    table.ShowBarcodeDialog = [show](TGraphBarcode* a) { return show(a, QStringLiteral("Barcode")); };
    table.ShowTextDialog = [show](TGraphText* a, int page) { return show(a, QStringLiteral("Text %1").arg(page)); };
    table.ShowSeiteneigenschaftenDialog = [this](TLabelContext* doc, int page) {
        calls << QStringLiteral("Seite %1").arg(page);
        if (result == mrOk)
            doc->PushUndo();
        return result;
    };
    table.ShowTextgruppeDialog = [this](std::vector<TGraphAtom*>* selection) {
        // Both refusals come before the entry in calls, so a refused group leaves no trace there.
        if (!selection || selection->empty())
            return 3;
        for (const TGraphAtom* atom : *selection)
            if (atom->GetType() != TGraphAtomType::eText)
                return 3;
        calls << QStringLiteral("Textgruppe %1").arg(selection->size());
        auto* doc = dynamic_cast<TEtikette*>(selection->front()->GetEtikette());
        doc->BeginDialog();
        countRaised = countRaised && doc->HasOpenDialogs();
        if (result == mrOk) {
            // One undo step covers the whole group, taken before onOk runs for its first object.
            doc->PushUndo();
            if (onOk)
                for (TGraphAtom* atom : *selection)
                    onOk(atom);
        }
        doc->EndDialog();
        return result;
    };
    SetObjectDialogTable(table);
}

// The callbacks point to this object, so they have to leave the table before it goes.
TObjectDialogStandIns::~TObjectDialogStandIns() { SetObjectDialogTable({}); }

}  // namespace tvtest
