/*
 * Sets up a "database" node: first the class for each child tag, then one list per tag.
 */
#include "labelfile/DatabaseXml.h"

TXMLdatabaseType::TXMLdatabaseType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNode(doc, node)
{
    RegisterChildNode<TXMLdatabasetableType>("databasetable");
    RegisterChildNode<TXMLdatabasefieldType>("databasefield");
    RegisterChildNode<TXMLdatabasejoinType>("databasejoin");
    RegisterChildNode<TXMLdatabaseselkritType>("databaseselkrit");
    // The lists are made once and kept for the node's life; the tags repeat those registered above
    // and must stay equal.
    m_databasetable = CreateCollection<TXMLdatabasetableTypeList>("databasetable");
    m_databasefield = CreateCollection<TXMLdatabasefieldTypeList>("databasefield");
    m_databasejoin = CreateCollection<TXMLdatabasejoinTypeList>("databasejoin");
    m_databaseselkrit = CreateCollection<TXMLdatabaseselkritTypeList>("databaseselkrit");
}
