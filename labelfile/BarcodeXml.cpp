/*
 * Registers the classes that a "graphbarcode" node uses for its two structured child elements.
 */
#include "labelfile/BarcodeXml.h"

TXMLgraphbarcodeType::TXMLgraphbarcodeType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNode(doc, node)
{
    RegisterChildNode<TXMLgraphbarcodebaseType>("graphbarcodebase");
    RegisterChildNode<TXMLdatafieldType>("datafield");
}
