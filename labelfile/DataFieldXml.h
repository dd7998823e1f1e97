/*
 * Wraps one "datafield" element so that its content settings can be read and written as named
 * strings. The class adds no state: a getter passes its attribute name to GetAttr and the matching
 * setter passes the same name to SetAttr. Barcode and text elements share this class, a barcode
 * for a single child and a text for an indexed series. Numbers and flags travel as text too, and
 * converting them is left to the caller.
 */
#pragma once
// The "datafield" element: content source of a text or barcode object (24 attributes).

#include "labelfile/XmlBinding.h"

class TXMLdatafieldType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_datafieldtyp() { return GetAttr("datafieldtyp"); }
    QString Get_charactersettyp() { return GetAttr("charactersettyp"); }
    QString Get_data() { return GetAttr("data"); }
    QString Get_mask() { return GetAttr("mask"); }
    QString Get_table() { return GetAttr("table"); }
    QString Get_field() { return GetAttr("field"); }
    // Start and increment come back as stored text; no counting is done here.
    QString Get_serialnumberstart() { return GetAttr("serialnumberstart"); }
    QString Get_serialnumberinc() { return GetAttr("serialnumberinc"); }
    QString Get_sequence() { return GetAttr("sequence"); }
    QString Get_translate() { return GetAttr("translate"); }
    QString Get_linespacing() { return GetAttr("linespacing"); }
    // The spelling "supressnull" is the key used in the file. Changing it here would make existing
    // attributes of that name unreachable through this class.
    QString Get_supressnull() { return GetAttr("supressnull"); }
    // "checkminlen" and "minlen" are separate attributes, and neither accessor consults the other,
    // so code that applies a limit has to read both. The same holds for "checkmaxlen" and
    // "maxlen".
    QString Get_checkminlen() { return GetAttr("checkminlen"); }
    QString Get_minlen() { return GetAttr("minlen"); }
    QString Get_checkmaxlen() { return GetAttr("checkmaxlen"); }
    QString Get_maxlen() { return GetAttr("maxlen"); }
    QString Get_checkchar() { return GetAttr("checkchar"); }
    QString Get_validchars() { return GetAttr("validchars"); }
    QString Get_checknumeric() { return GetAttr("checknumeric"); }
    QString Get_nummin() { return GetAttr("nummin"); }
    QString Get_nummax() { return GetAttr("nummax"); }
    QString Get_fillleading() { return GetAttr("fillleading"); }
    QString Get_leadingfillchar() { return GetAttr("leadingfillchar"); }
    QString Get_leadingfilllen() { return GetAttr("leadingfilllen"); }
    void Set_datafieldtyp(const QString& value) { SetAttr("datafieldtyp", value); }
    void Set_charactersettyp(const QString& value) { SetAttr("charactersettyp", value); }
    void Set_data(const QString& value) { SetAttr("data", value); }
    void Set_mask(const QString& value) { SetAttr("mask", value); }
    void Set_table(const QString& value) { SetAttr("table", value); }
    void Set_field(const QString& value) { SetAttr("field", value); }
    void Set_serialnumberstart(const QString& value) { SetAttr("serialnumberstart", value); }
    void Set_serialnumberinc(const QString& value) { SetAttr("serialnumberinc", value); }
    void Set_sequence(const QString& value) { SetAttr("sequence", value); }
    void Set_translate(const QString& value) { SetAttr("translate", value); }
    void Set_linespacing(const QString& value) { SetAttr("linespacing", value); }
    void Set_supressnull(const QString& value) { SetAttr("supressnull", value); }
    void Set_checkminlen(const QString& value) { SetAttr("checkminlen", value); }
    void Set_minlen(const QString& value) { SetAttr("minlen", value); }
    void Set_checkmaxlen(const QString& value) { SetAttr("checkmaxlen", value); }
    void Set_maxlen(const QString& value) { SetAttr("maxlen", value); }
    void Set_checkchar(const QString& value) { SetAttr("checkchar", value); }
    void Set_validchars(const QString& value) { SetAttr("validchars", value); }
    void Set_checknumeric(const QString& value) { SetAttr("checknumeric", value); }
    void Set_nummin(const QString& value) { SetAttr("nummin", value); }
    void Set_nummax(const QString& value) { SetAttr("nummax", value); }
    // No setter derives one fill attribute from another: Set_leadingfillchar("0") leaves
    // "fillleading" and "leadingfilllen" as they were.
    void Set_fillleading(const QString& value) { SetAttr("fillleading", value); }
    void Set_leadingfillchar(const QString& value) { SetAttr("leadingfillchar", value); }
    void Set_leadingfilllen(const QString& value) { SetAttr("leadingfilllen", value); }
};
using IXMLdatafieldType = std::shared_ptr<TXMLdatafieldType>;
