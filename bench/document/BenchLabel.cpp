/*
 * Builds labels with a chosen number of objects for benchmarks and provides the services they run
 * under. The objects are generated from their index, saved to a label file and loaded back into a
 * fresh document, which is then tied to a window and three bitmaps. A label that cannot be written
 * or loaded throws, so no benchmark runs on a partial one. The services register themselves for
 * their own lifetime and create settings only on request, in a temporary folder.
 */
#include "BenchLabel.h"

#include "barcode/GraphBarcode.h"
#include "labelfile/LabelFile.h"
#include "model/GraphKreis.h"
#include "model/GraphLabel.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"

#include "core/ZwEinstellungen.h"

#include <QTemporaryDir>

#include <cstdlib>

#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Makes the objects of the label, owned by the caller until they are saved.
class TLabelFiller {
public:
    explicit TLabelFiller(TEtikette& doc) : m_doc(doc) {}

    // Everything follows from the index, so equal counts give equal labels. Index 18 is a line in
    // column 1, row 1, from (12.5, 10.2) to (21.5, 16.2). After 17 * 13 = 221 objects the cells
    // repeat and objects overlap.
    TGraphAtom* Make(int i)
    {
        // A grid of 10 x 8 mm cells over the 180 x 110 mm page, wrapping around.
        const double x = 2 + (i % 17) * 10.5;
        // The last row starts at 100.4 mm and the last column at 170 mm, so objects of 9 x 7 mm
        // still end inside the page.
        const double y = 2 + (i / 17 % 13) * 8.2;
        TGraphAtom* atom = nullptr;
        switch (i % 5) {
        case 0: {
            auto* text = new TGraphText(&m_doc);
            text->StoreFontName(QStringLiteral("DejaVu Sans"));
            text->StoreFontSize(3.0);
            text->StoreFontSizeX(3.0);
            text->SetXPos(x);
            text->SetYPos(y);
            text->SetData(QStringLiteral("Art %1").arg(i));
            atom = text;
            break;
        }
        case 1: {
            auto* box = new TGraphRechteck(&m_doc);
            // Boxes have the indexes 1, 6, 11, 16 and so on, so every second one is filled.
            box->SetSolidFilled(i % 2 == 0);
            atom = box;
            break;
        }
        case 2: atom = new TGraphKreis(&m_doc); break;
        case 3: {
            auto* line = new TGraphLinie(&m_doc);
            line->SetVectorBeginXPosMm(x);
            line->SetVectorBeginYPosMm(y);
            line->SetVectorEndXPosMm(x + 9);
            line->SetVectorEndYPosMm(y + 6);
            line->AdjustToSize(0);
            atom = line;
            break;
        }
        default: atom = new TGraphBarcode(&m_doc); break;
        }
        // Texts and lines already got their place above; the other kinds share one size that
        // leaves a gap between cells.
        if (atom->GetType() != TGraphAtomType::eText && atom->GetType() != TGraphAtomType::eLine) {
            atom->SetXPos(x);
            atom->SetYPos(y);
            atom->SetWidth(9);
            atom->SetHeight(7);
        }
        atom->SetName(QStringLiteral("OBJ %1").arg(i));
        return atom;
    }

private:
    TEtikette& m_doc;
};

}  // namespace

TBenchServices::TBenchServices() { SetServices(this); }

TBenchServices::~TBenchServices()
{
    // The settings go first, while the services are still registered.
    m_settings.reset();
    SetServices(nullptr);
}

TZwEinstellungen* TBenchServices::UseSettings()
{
    if (!m_settings) {
        // Static, so the folder outlasts each services object and later ones use the same one. The
        // variables must be set before the settings are constructed, to keep the user's own
        // configuration out of the run.
        static QTemporaryDir home;
        setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_DIRS", home.path().toLocal8Bit().constData(), 1);
        m_settings = std::make_unique<TZwEinstellungen>();
    }
    return m_settings.get();
}

void WriteBenchLabelFile(int objects, const QString& path)
{
    TEtikette maker;
    maker.SetLabelLeft(5);
    maker.SetLabelWidth(180);
    maker.SetLabelHeight(110);
    // The resolution of the printer the label is shown for (300 dpi without printers):
    // loading adapts nothing.
    maker.SetDefaultDpi(300);
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    maker.GetGraphLabel()->SaveToXml(xml);
    maker.GetGraphSync()->SaveToXml(xml);
    TLabelFiller filler(maker);
    for (int i = 0; i < objects; ++i) {
        // The object is never added to the document; it is deleted once its data is in the XML.
        std::unique_ptr<TGraphAtom> atom(filler.Make(i));
        atom->SaveToXml(xml);
    }
    if (SaveLabelFileToPath(xml, path) != tvfile::TSaveStatus::Saved)
        throw std::runtime_error("benchmark label not written");
}

TBenchLabel::TBenchLabel(int objects, int width, int height)
    : window(width, height), top(width, 30), left(30, height), main(width, height)
{
    // The label goes through a file, as a user's label reaches the document.
    QTemporaryDir dir;
    // The folder and file vanish when the constructor ends, so loading must be finished by then.
    const QString path = dir.filePath(QStringLiteral("bench.tv"));
    WriteBenchLabelFile(objects, path);
    std::uint8_t result = 0;
    if (!doc.LoadFromFile(path, result))
        throw std::runtime_error("benchmark label not made");
    doc.SetOwnerWindow(&window);
    doc.GetPaintInterface().SetBitmaps(&top, &left, &main);
}

// The paint interface holds pointers to member bitmaps, so they are cleared before the members are
// destroyed.
TBenchLabel::~TBenchLabel() { doc.GetPaintInterface().SetBitmaps(nullptr, nullptr, nullptr); }

}  // namespace bench
