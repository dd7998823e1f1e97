/*
 * Gives typed access to a label's barcode element, with the XML node itself as the storage:
 * neither class declares a data member, and the accessors pass a fixed attribute or element name
 * to helpers inherited from TXMLNode. Settings lie in the attributes of the "graphbarcodebase"
 * child, the content source in the "datafield" child, and the text per symbology in further child
 * elements of "graphbarcode". Values are strings in both directions, so parsing, ranges and
 * defaults are left to the caller. A caller starts at the "graphbarcode" node, fetches one of the
 * two child objects and works through its accessors.
 */
#pragma once
// The barcode object's elements: "graphbarcode" (symbology settings, data field and the
// symbology-named text child elements) and "graphbarcodebase".

#include "labelfile/DataFieldXml.h"

// Inherits the constructors, as it has attributes but no child element to register. No accessor
// ties one attribute to another: setting "checkdigit" leaves "checkdigitchar" as it was, so code
// that changes one must see to the other.
class TXMLgraphbarcodebaseType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    // The quoted name is the key in the label file. A getter and its setter have to spell it
    // alike, or a value written through one could not be read back through the other.
    QString Get_printratio() { return GetAttr("printratio"); }
    QString Get_modulewidth() { return GetAttr("modulewidth"); }
    QString Get_orientation() { return GetAttr("orientation"); }
    QString Get_checkdigit() { return GetAttr("checkdigit"); }
    QString Get_checkdigitchar() { return GetAttr("checkdigitchar"); }
    QString Get_interpretationline() { return GetAttr("interpretationline"); }
    QString Get_startchar() { return GetAttr("startchar"); }
    QString Get_stopchar() { return GetAttr("stopchar"); }
    // The "datafield" element has a "data" attribute too, with accessors of the same name. The two
    // are separate values on separate elements.
    QString Get_data() { return GetAttr("data"); }
    QString Get_addinfo1() { return GetAttr("addinfo1"); }
    QString Get_addinfo2() { return GetAttr("addinfo2"); }
    // This attribute and the symbology-named children of "graphbarcode" are stored apart; writing
    // one does not update the other.
    QString Get_type() { return GetAttr("type"); }
    // LabelFile.h asks writers to call the setters in the order the element prescribes. Nothing in
    // this class enforces that order.
    void Set_printratio(const QString& value) { SetAttr("printratio", value); }
    void Set_modulewidth(const QString& value) { SetAttr("modulewidth", value); }
    void Set_orientation(const QString& value) { SetAttr("orientation", value); }
    void Set_checkdigit(const QString& value) { SetAttr("checkdigit", value); }
    void Set_checkdigitchar(const QString& value) { SetAttr("checkdigitchar", value); }
    void Set_interpretationline(const QString& value) { SetAttr("interpretationline", value); }
    void Set_startchar(const QString& value) { SetAttr("startchar", value); }
    void Set_stopchar(const QString& value) { SetAttr("stopchar", value); }
    void Set_data(const QString& value) { SetAttr("data", value); }
    void Set_addinfo1(const QString& value) { SetAttr("addinfo1", value); }
    void Set_addinfo2(const QString& value) { SetAttr("addinfo2", value); }
    void Set_type(const QString& value) { SetAttr("type", value); }
};
using IXMLgraphbarcodebaseType = std::shared_ptr<TXMLgraphbarcodebaseType>;

// Needs a constructor of its own, unlike the settings class above, so that its child classes are
// registered by the time a caller can reach Get_graphbarcodebase or Get_datafield.
class TXMLgraphbarcodeType : public TXMLNode {
public:
    TXMLgraphbarcodeType(TXMLDocument* doc, pugi::xml_node node);

    // Class and tag here have to agree with the pair registered in the constructor, so renaming
    // the tag or changing the class means editing both places.
    IXMLgraphbarcodebaseType Get_graphbarcodebase() { return GetChild<TXMLgraphbarcodebaseType>("graphbarcodebase"); }
    // Takes no index and yields a single object, whereas the "graphtext" class reaches its
    // "datafield" children by index.
    IXMLdatafieldType Get_datafield() { return GetChild<TXMLdatafieldType>("datafield"); }
    // Text of the first child element of that name (appended empty when absent); throws
    // EXMLDocError when that child holds anything but one text.
    QString Get_bar_ansicodabar() { return GetChildText("bar_ansicodabar"); }
    // Since reading appends a missing element, trying the getters in turn to find the symbology in
    // use changes the document: on a node holding just "bar_code39", calling Get_bar_aztec and
    // then Get_bar_code39 leaves two elements, the new one empty. To test for presence, look the
    // child up by name in the DOM instead.
    QString Get_bar_aztec() { return GetChildText("bar_aztec"); }
    QString Get_bar_bc412() { return GetChildText("bar_bc412"); }
    QString Get_bar_codablock_a() { return GetChildText("bar_codablock_a"); }
    QString Get_bar_codablock_e() { return GetChildText("bar_codablock_e"); }
    QString Get_bar_codablock_f() { return GetChildText("bar_codablock_f"); }
    QString Get_bar_code11() { return GetChildText("bar_code11"); }
    QString Get_bar_code128() { return GetChildText("bar_code128"); }
    QString Get_bar_code39() { return GetChildText("bar_code39"); }
    QString Get_bar_code49() { return GetChildText("bar_code49"); }
    QString Get_bar_code93() { return GetChildText("bar_code93"); }
    QString Get_bar_datamatrix() { return GetChildText("bar_datamatrix"); }
    QString Get_bar_ean13() { return GetChildText("bar_ean13"); }
    QString Get_bar_ean8() { return GetChildText("bar_ean8"); }
    QString Get_bar_industrial2of5() { return GetChildText("bar_industrial2of5"); }
    QString Get_bar_interleaved2of5() { return GetChildText("bar_interleaved2of5"); }
    QString Get_bar_logmars() { return GetChildText("bar_logmars"); }
    QString Get_bar_micropdf417() { return GetChildText("bar_micropdf417"); }
    QString Get_bar_msi() { return GetChildText("bar_msi"); }
    QString Get_bar_pdf417() { return GetChildText("bar_pdf417"); }
    QString Get_bar_planetcode() { return GetChildText("bar_planetcode"); }
    QString Get_bar_plessey() { return GetChildText("bar_plessey"); }
    QString Get_bar_postnet() { return GetChildText("bar_postnet"); }
    QString Get_bar_qrcode() { return GetChildText("bar_qrcode"); }
    QString Get_bar_standard2of5() { return GetChildText("bar_standard2of5"); }
    QString Get_bar_tcl39() { return GetChildText("bar_tcl39"); }
    QString Get_bar_upc_a() { return GetChildText("bar_upc_a"); }
    QString Get_bar_upc_e() { return GetChildText("bar_upc_e"); }
    QString Get_bar_upcean_ext() { return GetChildText("bar_upcean_ext"); }
    QString Get_bar_upsmaxicode() { return GetChildText("bar_upsmaxicode"); }
    // The setters work on the named child alone. Nothing here removes the element of another
    // symbology, so after Set_bar_ean8 followed by Set_bar_qrcode the "bar_ean8" text is still
    // there.
    void Set_bar_ansicodabar(const QString& value) { SetChildText("bar_ansicodabar", value); }
    void Set_bar_aztec(const QString& value) { SetChildText("bar_aztec", value); }
    void Set_bar_bc412(const QString& value) { SetChildText("bar_bc412", value); }
    void Set_bar_codablock_a(const QString& value) { SetChildText("bar_codablock_a", value); }
    void Set_bar_codablock_e(const QString& value) { SetChildText("bar_codablock_e", value); }
    void Set_bar_codablock_f(const QString& value) { SetChildText("bar_codablock_f", value); }
    void Set_bar_code11(const QString& value) { SetChildText("bar_code11", value); }
    void Set_bar_code128(const QString& value) { SetChildText("bar_code128", value); }
    void Set_bar_code39(const QString& value) { SetChildText("bar_code39", value); }
    void Set_bar_code49(const QString& value) { SetChildText("bar_code49", value); }
    void Set_bar_code93(const QString& value) { SetChildText("bar_code93", value); }
    void Set_bar_datamatrix(const QString& value) { SetChildText("bar_datamatrix", value); }
    void Set_bar_ean13(const QString& value) { SetChildText("bar_ean13", value); }
    void Set_bar_ean8(const QString& value) { SetChildText("bar_ean8", value); }
    void Set_bar_industrial2of5(const QString& value) { SetChildText("bar_industrial2of5", value); }
    void Set_bar_interleaved2of5(const QString& value) { SetChildText("bar_interleaved2of5", value); }
    void Set_bar_logmars(const QString& value) { SetChildText("bar_logmars", value); }
    void Set_bar_micropdf417(const QString& value) { SetChildText("bar_micropdf417", value); }
    void Set_bar_msi(const QString& value) { SetChildText("bar_msi", value); }
    void Set_bar_pdf417(const QString& value) { SetChildText("bar_pdf417", value); }
    void Set_bar_planetcode(const QString& value) { SetChildText("bar_planetcode", value); }
    void Set_bar_plessey(const QString& value) { SetChildText("bar_plessey", value); }
    void Set_bar_postnet(const QString& value) { SetChildText("bar_postnet", value); }
    void Set_bar_qrcode(const QString& value) { SetChildText("bar_qrcode", value); }
    void Set_bar_standard2of5(const QString& value) { SetChildText("bar_standard2of5", value); }
    void Set_bar_tcl39(const QString& value) { SetChildText("bar_tcl39", value); }
    void Set_bar_upc_a(const QString& value) { SetChildText("bar_upc_a", value); }
    void Set_bar_upc_e(const QString& value) { SetChildText("bar_upc_e", value); }
    void Set_bar_upcean_ext(const QString& value) { SetChildText("bar_upcean_ext", value); }
    void Set_bar_upsmaxicode(const QString& value) { SetChildText("bar_upsmaxicode", value); }
};
using IXMLgraphbarcodeType = std::shared_ptr<TXMLgraphbarcodeType>;
