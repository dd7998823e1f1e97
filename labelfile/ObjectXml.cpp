/*
 * Ties each child tag of an object element to the class that wraps it.
 */
#include "labelfile/ObjectXml.h"

TXMLobjectType::TXMLobjectType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNode(doc, node)
{
    // Tags are compared with strcmp, so "Graphbase" would get a plain TXMLNode.
    RegisterChildNode<TXMLgraphbaseType>("graphbase");
    RegisterChildNode<TXMLgraphsyncType>("graphsync");
    RegisterChildNode<TXMLgraphlineType>("graphline");
    RegisterChildNode<TXMLgraphcircleType>("graphcircle");
    RegisterChildNode<TXMLgraphboxType>("graphbox");
    RegisterChildNode<TXMLgraphbarcodeType>("graphbarcode");
    RegisterChildNode<TXMLgraphimageType>("graphimage");
    RegisterChildNode<TXMLgraphtextType>("graphtext");
}
