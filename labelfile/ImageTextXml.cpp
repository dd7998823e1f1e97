/*
 * Ties the "graphtext" element to "datafield" as child class and item tag.
 */
#include "labelfile/ImageTextXml.h"

TXMLgraphtextType::TXMLgraphtextType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNodeCollection(doc, node)
{
    RegisterChildNode<TXMLdatafieldType>("datafield");
    SetItemTag("datafield");
}
