/*
 * Sets up both collection levels of the print history; the registered tag and the item tag must
 * agree, or items would be plain TXMLNode objects.
 */
#include "labelfile/PrintHistoryXml.h"

TXMLprinthistType::TXMLprinthistType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNodeCollection(doc, node)
{
    RegisterChildNode<TXMLprinthistitemType>("printhistitem");
    SetItemTag("printhistitem");
}

TXMLprinthistitemType::TXMLprinthistitemType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNodeCollection(doc, node)
{
    RegisterChildNode<TXMLprinthistitemfielddataType>("printhistitemfielddata");
    SetItemTag("printhistitemfielddata");
}
