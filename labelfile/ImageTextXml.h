/*
 * Offers string accessors for the two elements that describe an image and a text on a label. The
 * image class is a plain attribute wrapper, while the text class is also a collection, so one node
 * carries both the font and layout settings and the content sources. A caller sets the formatting
 * on the "graphtext" node and then works on its "datafield" items one by one. No image is loaded
 * and no text laid out here.
 */
#pragma once
// The image object's "graphimage" element and the text object's "graphtext" element,
// whose items are its "datafield" children.

#include "labelfile/DataFieldXml.h"

// Has no child elements to register and so inherits the constructors. The attributes are
// independent of each other here; how they combine or in what order they apply is not decided in
// this class.
class TXMLgraphimageType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    // Returns the name as stored; it is neither resolved to a full path nor checked for an
    // existing file.
    QString Get_filename() { return GetAttr("filename"); }
    QString Get_stutzen() { return GetAttr("stutzen"); }
    QString Get_drehen() { return GetAttr("drehen"); }
    QString Get_spiegelnhorizontal() { return GetAttr("spiegelnhorizontal"); }
    QString Get_spiegelnvertikal() { return GetAttr("spiegelnvertikal"); }
    QString Get_invertieren() { return GetAttr("invertieren"); }
    QString Get_dither() { return GetAttr("dither"); }
    QString Get_quantisieren() { return GetAttr("quantisieren"); }
    QString Get_fixedrelation() { return GetAttr("fixedrelation"); }
    void Set_filename(const QString& value) { SetAttr("filename", value); }
    void Set_stutzen(const QString& value) { SetAttr("stutzen", value); }
    void Set_drehen(const QString& value) { SetAttr("drehen", value); }
    void Set_spiegelnhorizontal(const QString& value) { SetAttr("spiegelnhorizontal", value); }
    void Set_spiegelnvertikal(const QString& value) { SetAttr("spiegelnvertikal", value); }
    void Set_invertieren(const QString& value) { SetAttr("invertieren", value); }
    void Set_dither(const QString& value) { SetAttr("dither", value); }
    void Set_quantisieren(const QString& value) { SetAttr("quantisieren", value); }
    void Set_fixedrelation(const QString& value) { SetAttr("fixedrelation", value); }
};
using IXMLgraphimageType = std::shared_ptr<TXMLgraphimageType>;

// The template argument fixes the class of the items, which is why Get_datafield can hand out
// typed objects.
class TXMLgraphtextType : public TXMLItemCollection<TXMLdatafieldType> {
public:
    TXMLgraphtextType(TXMLDocument* doc, pugi::xml_node node) : TXMLItemCollection(doc, node, "datafield") {}

    QString Get_font() { return GetAttr("font"); }
    // "fontsize" and "fontsizex" are separate attributes, and setting one does not adjust the
    // other.
    QString Get_fontsize() { return GetAttr("fontsize"); }
    QString Get_fontsizex() { return GetAttr("fontsizex"); }
    QString Get_fixedxy() { return GetAttr("fixedxy"); }
    QString Get_align() { return GetAttr("align"); }
    QString Get_orientation() { return GetAttr("orientation"); }
    QString Get_bold() { return GetAttr("bold"); }
    QString Get_italic() { return GetAttr("italic"); }
    // Picks one of the collection's items by position and returns it as its own class, giving
    // access to the content accessors of TXMLdatafieldType.
    IXMLdatafieldType Get_datafield(int index) { return ItemAs<TXMLdatafieldType>(index); }
    void Set_font(const QString& value) { SetAttr("font", value); }
    void Set_fontsize(const QString& value) { SetAttr("fontsize", value); }
    void Set_fontsizex(const QString& value) { SetAttr("fontsizex", value); }
    void Set_fixedxy(const QString& value) { SetAttr("fixedxy", value); }
    void Set_align(const QString& value) { SetAttr("align", value); }
    void Set_orientation(const QString& value) { SetAttr("orientation", value); }
    void Set_bold(const QString& value) { SetAttr("bold", value); }
    void Set_italic(const QString& value) { SetAttr("italic", value); }
};
using IXMLgraphtextType = std::shared_ptr<TXMLgraphtextType>;
