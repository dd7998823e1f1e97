/*
 * Wraps three nested levels of elements, each reached by index from the one above. Both collection
 * classes hand a single item tag to their base, which decides what counts as an item. Attribute
 * values stay plain strings, so callers do the conversion and checking.
 */
#pragma once
// The print history: "printhist" elements of "printhistitem" entries (one per print run),
// each with the values of the variable fields in "printhistitemfielddata" children.

#include "labelfile/FieldValueXml.h"

class TXMLprinthistitemfielddataType : public TXMLFieldValueNode {
public:
    using TXMLFieldValueNode::TXMLFieldValueNode;
};
using IXMLprinthistitemfielddataType = std::shared_ptr<TXMLprinthistitemfielddataType>;

class TXMLprinthistitemType : public TXMLItemCollection<TXMLprinthistitemfielddataType> {
public:
    TXMLprinthistitemType(TXMLDocument* doc, pugi::xml_node node)
        : TXMLItemCollection(doc, node, "printhistitemfielddata") {}

    QString Get_timestamp() { return GetAttr("timestamp"); }
    QString Get_name() { return GetAttr("name"); }
    QString Get_itemsprinted() { return GetAttr("itemsprinted"); }
    // An entry without this attribute gives "" and gains an empty one, so callers must be ready
    // for "" as well as a real value.
    QString Get_canceled() { return GetAttr("canceled"); }
    IXMLprinthistitemfielddataType Get_printhistitemfielddata(int index) { return ItemAs<TXMLprinthistitemfielddataType>(index); }
    void Set_timestamp(const QString& value) { SetAttr("timestamp", value); }
    void Set_name(const QString& value) { SetAttr("name", value); }
    void Set_itemsprinted(const QString& value) { SetAttr("itemsprinted", value); }
    void Set_canceled(const QString& value) { SetAttr("canceled", value); }
};
using IXMLprinthistitemType = std::shared_ptr<TXMLprinthistitemType>;

class TXMLprinthistType : public TXMLItemCollection<TXMLprinthistitemType> {
public:
    TXMLprinthistType(TXMLDocument* doc, pugi::xml_node node) : TXMLItemCollection(doc, node, "printhistitem") {}

    // Positions start at 0 and are found by walking the matching children, so they shift on
    // removal: after Delete(0), the entry that was at 1 is at 0.
    IXMLprinthistitemType Get_printhistitem(int index) { return ItemAs<TXMLprinthistitemType>(index); }
};
using IXMLprinthistType = std::shared_ptr<TXMLprinthistType>;

class TXMLprinthistTypeList : public TXMLNodeList<TXMLprinthistType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLprinthistTypeList = std::shared_ptr<TXMLprinthistTypeList>;
