/*
 * Sets up both collection levels of the print list; each registers the class of its items under
 * the same tag it counts them by.
 */
#include "labelfile/PrintListXml.h"

TXMLprintlistType::TXMLprintlistType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNodeCollection(doc, node)
{
    RegisterChildNode<TXMLprintlistitemType>("printlistitem");
    SetItemTag("printlistitem");
}

TXMLprintlistitemType::TXMLprintlistitemType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNodeCollection(doc, node)
{
    RegisterChildNode<TXMLprintlistitemfielddataType>("printlistitemfielddata");
    SetItemTag("printlistitemfielddata");
}
