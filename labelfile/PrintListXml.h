/*
 * Wraps the list, its entries and their field values as typed views of the XML tree. Control runs
 * downwards: a list yields an entry by index, and an entry yields its field values the same way.
 * Items are looked up in the tree on each call, so there is no separate array to keep in step.
 */
#pragma once
// The print list: "printlist" elements of "printlistitem" entries (count, copies, blank
// labels), each with the values of the variable fields in "printlistitemfielddata".

#include "labelfile/FieldValueXml.h"

class TXMLprintlistitemfielddataType : public TXMLFieldValueNode {
public:
    using TXMLFieldValueNode::TXMLFieldValueNode;
};
using IXMLprintlistitemfielddataType = std::shared_ptr<TXMLprintlistitemfielddataType>;

class TXMLprintlistitemType : public TXMLItemCollection<TXMLprintlistitemfielddataType> {
public:
    TXMLprintlistitemType(TXMLDocument* doc, pugi::xml_node node)
        : TXMLItemCollection(doc, node, "printlistitemfielddata") {}

    // The value and its "name" partner are separate attributes: changing itemstoprint leaves
    // itemstoprintname alone. The same holds for itemscopy and blanklabels.
    QString Get_itemstoprint() { return GetAttr("itemstoprint"); }
    QString Get_itemstoprintname() { return GetAttr("itemstoprintname"); }
    QString Get_itemscopy() { return GetAttr("itemscopy"); }
    QString Get_itemscopyname() { return GetAttr("itemscopyname"); }
    QString Get_blanklabels() { return GetAttr("blanklabels"); }
    QString Get_blanklabelsname() { return GetAttr("blanklabelsname"); }
    IXMLprintlistitemfielddataType Get_printlistitemfielddata(int index) { return ItemAs<TXMLprintlistitemfielddataType>(index); }
    // Stores the text as given, so "abc" or "-1" would be written too; range checks are up to the
    // caller.
    void Set_itemstoprint(const QString& value) { SetAttr("itemstoprint", value); }
    void Set_itemstoprintname(const QString& value) { SetAttr("itemstoprintname", value); }
    void Set_itemscopy(const QString& value) { SetAttr("itemscopy", value); }
    void Set_itemscopyname(const QString& value) { SetAttr("itemscopyname", value); }
    void Set_blanklabels(const QString& value) { SetAttr("blanklabels", value); }
    void Set_blanklabelsname(const QString& value) { SetAttr("blanklabelsname", value); }
};
using IXMLprintlistitemType = std::shared_ptr<TXMLprintlistitemType>;

class TXMLprintlistType : public TXMLItemCollection<TXMLprintlistitemType> {
public:
    TXMLprintlistType(TXMLDocument* doc, pugi::xml_node node) : TXMLItemCollection(doc, node, "printlistitem") {}

    // Each call walks the children from the first, so looping over a long list by index takes time
    // that grows with the square of its length.
    IXMLprintlistitemType Get_printlistitem(int index) { return ItemAs<TXMLprintlistitemType>(index); }
};
using IXMLprintlistType = std::shared_ptr<TXMLprintlistType>;

class TXMLprintlistTypeList : public TXMLNodeList<TXMLprintlistType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLprintlistTypeList = std::shared_ptr<TXMLprintlistTypeList>;
