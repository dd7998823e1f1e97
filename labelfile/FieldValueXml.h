#pragma once
// One value of a variable field kept with a print run or a print list entry: an element
// with the attributes "fieldname" and "value". The print history and the print list
// name the element differently and derive their own class from this one.

#include "labelfile/XmlBinding.h"

class TXMLFieldValueNode : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_fieldname() { return GetAttr("fieldname"); }
    QString Get_value() { return GetAttr("value"); }
    void Set_fieldname(const QString& value) { SetAttr("fieldname", value); }
    void Set_value(const QString& value) { SetAttr("value", value); }
};
