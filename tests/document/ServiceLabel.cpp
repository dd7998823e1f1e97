/*
 * Builds text and barcode fields in a label document for tests. Both kinds go through one template
 * that appends the object and stores its content; the builders then add the font or the symbology.
 * A formula is a text field with the kind dftFormel.
 */
#include "document/ServiceLabel.h"

#include "document/EtiketteTestAccess.h"

namespace tvtest {

namespace {

template <class T>
T* AddField(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data)
{
    auto* atom = TEtiketteTestAccess::Add(doc, new T(&doc));
    atom->SetName(name);
    atom->SetDataFieldTyp(type);
    // A counter takes the data as its start value. The qualified call for the other kinds bypasses
    // any override in the object's class.
    if (type == dftSerienummer)
        atom->SetSerialNumberStart(data);
    else
        atom->TDataField::SetData(data);
    // A formula is kept as data and in the parse node, so both get the same string.
    if (type == dftFormel)
        atom->ParseNode().SetFormula(data);
    return atom;
}

}  // namespace

TGraphText* AddTextField(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data,
                         const QString& font)
{
    TGraphText* text = AddField<TGraphText>(doc, name, type, data);
    text->StoreFontName(font);
    text->StoreFontSize(3.0);
    text->StoreFontSizeX(3.0);
    return text;
}

TGraphBarcode* AddBarcodeField(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data,
                               TBarcodeType symbology)
{
    TGraphBarcode* barcode = AddField<TGraphBarcode>(doc, name, type, data);
    barcode->SetBarcodeType(symbology);
    return barcode;
}

TGraphText* AddFormula(TEtikette& doc, const QString& name, const QString& formula)
{
    return AddTextField(doc, name, dftFormel, formula);
}

QString ReadsFormula(const QStringList& names)
{
    QStringList reads;
    for (const QString& name : names)
        reads << QStringLiteral("FIELD(\"%1\")").arg(name);
    // One name needs no CONCAT; an empty list gives "CONCAT()".
    if (reads.size() == 1)
        return reads.front();
    return QStringLiteral("CONCAT(") + reads.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace tvtest
