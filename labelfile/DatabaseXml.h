/*
 * Models a label's data source as a "database" node with four lists of child nodes. The child
 * classes are plain attribute wrappers without state of their own, while the "database" class
 * keeps its lists as members that its constructor creates. A caller takes a list from the
 * "database" node, picks or adds an entry there and uses that entry's string accessors. No query
 * is built and no connection opened here; the classes just carry the settings.
 */
#pragma once
// The "database" element of a label (data source, user, scrambled password) and its
// repeated children for tables, selected columns, joins and selection criteria.

#include "labelfile/XmlBinding.h"

class TXMLdatabasetableType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_name() { return GetAttr("name"); }
    void Set_name(const QString& value) { SetAttr("name", value); }
};
using IXMLdatabasetableType = std::shared_ptr<TXMLdatabasetableType>;

// "table" and "field" are plain text, not links to other nodes: renaming a table through
// TXMLdatabasetableType does not change the name stored here.
class TXMLdatabasefieldType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_table() { return GetAttr("table"); }
    QString Get_field() { return GetAttr("field"); }
    QString Get_type() { return GetAttr("type"); }
    void Set_table(const QString& value) { SetAttr("table", value); }
    void Set_field(const QString& value) { SetAttr("field", value); }
    void Set_type(const QString& value) { SetAttr("type", value); }
};
using IXMLdatabasefieldType = std::shared_ptr<TXMLdatabasefieldType>;

// Both sides of a join are kept as text, with no check that the tables or columns named exist
// among the sibling elements.
class TXMLdatabasejoinType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_left() { return GetAttr("left"); }
    QString Get_right() { return GetAttr("right"); }
    void Set_left(const QString& value) { SetAttr("left", value); }
    void Set_right(const QString& value) { SetAttr("right", value); }
};
using IXMLdatabasejoinType = std::shared_ptr<TXMLdatabasejoinType>;

class TXMLdatabaseselkritType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_name() { return GetAttr("name"); }
    // "operator" is a C++ keyword, which is harmless here because it appears just as part of a
    // longer name and inside a string.
    QString Get_operator() { return GetAttr("operator"); }
    QString Get_kriterium() { return GetAttr("kriterium"); }
    QString Get_vergleich() { return GetAttr("vergleich"); }
    QString Get_wert() { return GetAttr("wert"); }
    void Set_name(const QString& value) { SetAttr("name", value); }
    void Set_operator(const QString& value) { SetAttr("operator", value); }
    void Set_kriterium(const QString& value) { SetAttr("kriterium", value); }
    void Set_vergleich(const QString& value) { SetAttr("vergleich", value); }
    void Set_wert(const QString& value) { SetAttr("wert", value); }
};
using IXMLdatabaseselkritType = std::shared_ptr<TXMLdatabaseselkritType>;

// Gives the list for one element class a name and inherits its constructors, so that
// CreateCollection can be called with it. The three lists that follow do the same.
class TXMLdatabasetableTypeList : public TXMLNodeList<TXMLdatabasetableType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLdatabasetableTypeList = std::shared_ptr<TXMLdatabasetableTypeList>;

class TXMLdatabasefieldTypeList : public TXMLNodeList<TXMLdatabasefieldType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLdatabasefieldTypeList = std::shared_ptr<TXMLdatabasefieldTypeList>;

class TXMLdatabasejoinTypeList : public TXMLNodeList<TXMLdatabasejoinType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLdatabasejoinTypeList = std::shared_ptr<TXMLdatabasejoinTypeList>;

class TXMLdatabaseselkritTypeList : public TXMLNodeList<TXMLdatabaseselkritType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLdatabaseselkritTypeList = std::shared_ptr<TXMLdatabaseselkritTypeList>;

// Mixes two ways of access: "dsn", "username" and "password" go to the attributes on each call,
// while the repeated children are reached through lists held as members.
class TXMLdatabaseType : public TXMLNode {
public:
    TXMLdatabaseType(TXMLDocument* doc, pugi::xml_node node);

    QString Get_dsn() { return GetAttr("dsn"); }
    QString Get_username() { return GetAttr("username"); }
    // Returns the attribute's text as it is stored; neither this getter nor its setter scrambles
    // or unscrambles the password.
    QString Get_password() { return GetAttr("password"); }
    // Returns a shared pointer to the node's own list, so repeated calls give the same object
    // rather than a fresh snapshot.
    IXMLdatabasetableTypeList Get_databasetable() { return m_databasetable; }
    IXMLdatabasefieldTypeList Get_databasefield() { return m_databasefield; }
    IXMLdatabasejoinTypeList Get_databasejoin() { return m_databasejoin; }
    IXMLdatabaseselkritTypeList Get_databaseselkrit() { return m_databaseselkrit; }
    void Set_dsn(const QString& value) { SetAttr("dsn", value); }
    void Set_username(const QString& value) { SetAttr("username", value); }
    void Set_password(const QString& value) { SetAttr("password", value); }

private:
    IXMLdatabasetableTypeList m_databasetable;
    IXMLdatabasefieldTypeList m_databasefield;
    IXMLdatabasejoinTypeList m_databasejoin;
    IXMLdatabaseselkritTypeList m_databaseselkrit;
};
using IXMLdatabaseType = std::shared_ptr<TXMLdatabaseType>;

// Used one level up, where the "labeldata" node keeps its "database" elements as a list.
class TXMLdatabaseTypeList : public TXMLNodeList<TXMLdatabaseType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLdatabaseTypeList = std::shared_ptr<TXMLdatabaseTypeList>;
