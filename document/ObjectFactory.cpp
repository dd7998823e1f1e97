/*
 * Turns one stored element into a label object in two steps: the element's "type" attribute picks
 * the class to construct for the given document, then the new object loads itself from the same
 * element.
 */
#include "document/ObjectFactory.h"

#include "barcode/GraphBarcode.h"
#include "core/XmlAttribute.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"

TGraphAtom* CreateObjectFromXml(IXMLNode object, TLabelContext* document, const QString& fileVersion)
{
    // The null test has to come first, because the attachment test already calls through the
    // element.
    if (!object || !object->IsAttached())
        return nullptr;
    TGraphAtom* atom = nullptr;
    switch (GraphAtomTypeFromName(ReadXmlAttribute(object->Node(), QStringLiteral("type")))) {
    case TGraphAtomType::eText:
        atom = new TGraphText(document);
        break;
    case TGraphAtomType::eGraphic:
        atom = new TGraphBild(document);
        break;
    case TGraphAtomType::eBarcode:
        atom = new TGraphBarcode(document);
        break;
    case TGraphAtomType::eLine:
        atom = new TGraphLinie(document);
        break;
    case TGraphAtomType::eCircle:
        atom = new TGraphKreis(document);
        break;
    case TGraphAtomType::eBox:
        atom = new TGraphRechteck(document);
        break;
    case TGraphAtomType::eSync:
        atom = new TGraphSync(document);
        break;
    // No object has been allocated on this path, so there is nothing to free.
    default:
        // Every other kind is never stored as an "object".
        return nullptr;
    }
    // After a failed load the caller gets only null, so the half-loaded object must be deleted
    // here or it would leak.
    if (!atom->LoadFromXml(object, fileVersion)) {
        delete atom;
        return nullptr;
    }
    return atom;
}
