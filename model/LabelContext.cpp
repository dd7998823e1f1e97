#include "model/LabelContext.h"

#include "data/ParseNode.h"
#include "model/DataField.h"

TFieldReader::TLookup TLabelContext::ReadField(const QString& name, QString& text)
{
    TGraphAtom* object = FindObjectByName(name);
    if (!object)
        return TLookup::eNotFound;
    // Text and barcode objects carry their content as a data field; whatever object
    // kind does, its current text is what FIELD reads.
    const TGraphAtomType type = object->GetType();
    const auto* field = dynamic_cast<const TDataField*>(object);
    if ((type != TGraphAtomType::eText && type != TGraphAtomType::eBarcode) || !field)
        return TLookup::eWrongType;
    text = field->GetText();
    if (TParseNode* tree = object->GetParseNode())
        tree->SetReferenced(true);
    return TLookup::eFound;
}
