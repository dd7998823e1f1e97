#pragma once
// The label file: the root element "labeldata" with its "label" (page and print
// settings) and "system" (file version, window state) children, the binding of a
// document to that root, and reading and writing label files.
//
// Writing: each writer binds the document with GetLabelData, appends its element with
// AddChild (for example root->AddChildAs<TXMLobjectType>("object")) and fills it through
// the typed setters in the order its element prescribes. Reading goes through the DOM:
// walk the children of the document element by name and read attributes with
// ReadXmlAttribute(node->Node(), "name").

#include "labelfile/DatabaseXml.h"
#include "labelfile/ObjectXml.h"
#include "labelfile/PrintHistoryXml.h"
#include "labelfile/PrintListXml.h"

class TXMLlabelType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_width() { return GetAttr("width"); }
    QString Get_height() { return GetAttr("height"); }
    QString Get_left() { return GetAttr("left"); }
    QString Get_space() { return GetAttr("space"); }
    QString Get_labeltop() { return GetAttr("labeltop"); }
    QString Get_labelunit() { return GetAttr("labelunit"); }
    QString Get_defaultdpi() { return GetAttr("defaultdpi"); }
    QString Get_printtype() { return GetAttr("printtype"); }
    QString Get_printmode() { return GetAttr("printmode"); }
    QString Get_labelmaterial() { return GetAttr("labelmaterial"); }
    QString Get_darknes() { return GetAttr("darknes"); }
    QString Get_printspeed() { return GetAttr("printspeed"); }
    QString Get_slewspeed() { return GetAttr("slewspeed"); }
    QString Get_backfeedspeed() { return GetAttr("backfeedspeed"); }
    QString Get_multilabels() { return GetAttr("multilabels"); }
    QString Get_emptylabels() { return GetAttr("emptylabels"); }
    QString Get_numcopies() { return GetAttr("numcopies"); }
    QString Get_xoffset() { return GetAttr("xoffset"); }
    QString Get_orientation() { return GetAttr("orientation"); }
    QString Get_horizmirror() { return GetAttr("horizmirror"); }
    QString Get_cutterpause() { return GetAttr("cutterpause"); }
    QString Get_cuttercount() { return GetAttr("cuttercount"); }
    QString Get_showborder() { return GetAttr("showborder"); }
    QString Get_borderwidthmm() { return GetAttr("borderwidthmm"); }
    QString Get_borderradiusmm() { return GetAttr("borderradiusmm"); }
    QString Get_showtextborder() { return GetAttr("showtextborder"); }
    QString Get_folie() { return GetAttr("folie"); }
    QString Get_laminat() { return GetAttr("laminat"); }
    QString Get_farbband() { return GetAttr("farbband"); }
    QString Get_stanze() { return GetAttr("stanze"); }
    QString Get_bemerkung() { return GetAttr("bemerkung"); }
    QString Get_standarddrucker() { return GetAttr("standarddrucker"); }
    QString Get_labelspecinfo1() { return GetAttr("labelspecinfo1"); }
    QString Get_labelspecinfo2() { return GetAttr("labelspecinfo2"); }
    QString Get_labelspecinfo3() { return GetAttr("labelspecinfo3"); }
    QString Get_labelspecinfo4() { return GetAttr("labelspecinfo4"); }
    QString Get_labelspecinfo5() { return GetAttr("labelspecinfo5"); }
    QString Get_labelspecinfo1data() { return GetAttr("labelspecinfo1data"); }
    QString Get_labelspecinfo2data() { return GetAttr("labelspecinfo2data"); }
    QString Get_labelspecinfo3data() { return GetAttr("labelspecinfo3data"); }
    QString Get_labelspecinfo4data() { return GetAttr("labelspecinfo4data"); }
    QString Get_labelspecinfo5data() { return GetAttr("labelspecinfo5data"); }
    QString Get_numlabels_field() { return GetAttr("numlabels_field"); }
    QString Get_copylabels_field() { return GetAttr("copylabels_field"); }
    QString Get_blanklabels_field() { return GetAttr("blanklabels_field"); }
    void Set_width(const QString& value) { SetAttr("width", value); }
    void Set_height(const QString& value) { SetAttr("height", value); }
    void Set_left(const QString& value) { SetAttr("left", value); }
    void Set_space(const QString& value) { SetAttr("space", value); }
    void Set_labeltop(const QString& value) { SetAttr("labeltop", value); }
    void Set_labelunit(const QString& value) { SetAttr("labelunit", value); }
    void Set_defaultdpi(const QString& value) { SetAttr("defaultdpi", value); }
    void Set_printtype(const QString& value) { SetAttr("printtype", value); }
    void Set_printmode(const QString& value) { SetAttr("printmode", value); }
    void Set_labelmaterial(const QString& value) { SetAttr("labelmaterial", value); }
    void Set_darknes(const QString& value) { SetAttr("darknes", value); }
    void Set_printspeed(const QString& value) { SetAttr("printspeed", value); }
    void Set_slewspeed(const QString& value) { SetAttr("slewspeed", value); }
    void Set_backfeedspeed(const QString& value) { SetAttr("backfeedspeed", value); }
    void Set_multilabels(const QString& value) { SetAttr("multilabels", value); }
    void Set_emptylabels(const QString& value) { SetAttr("emptylabels", value); }
    void Set_numcopies(const QString& value) { SetAttr("numcopies", value); }
    void Set_xoffset(const QString& value) { SetAttr("xoffset", value); }
    void Set_orientation(const QString& value) { SetAttr("orientation", value); }
    void Set_horizmirror(const QString& value) { SetAttr("horizmirror", value); }
    void Set_cutterpause(const QString& value) { SetAttr("cutterpause", value); }
    void Set_cuttercount(const QString& value) { SetAttr("cuttercount", value); }
    void Set_showborder(const QString& value) { SetAttr("showborder", value); }
    void Set_borderwidthmm(const QString& value) { SetAttr("borderwidthmm", value); }
    void Set_borderradiusmm(const QString& value) { SetAttr("borderradiusmm", value); }
    void Set_showtextborder(const QString& value) { SetAttr("showtextborder", value); }
    void Set_folie(const QString& value) { SetAttr("folie", value); }
    void Set_laminat(const QString& value) { SetAttr("laminat", value); }
    void Set_farbband(const QString& value) { SetAttr("farbband", value); }
    void Set_stanze(const QString& value) { SetAttr("stanze", value); }
    void Set_bemerkung(const QString& value) { SetAttr("bemerkung", value); }
    void Set_standarddrucker(const QString& value) { SetAttr("standarddrucker", value); }
    void Set_labelspecinfo1(const QString& value) { SetAttr("labelspecinfo1", value); }
    void Set_labelspecinfo2(const QString& value) { SetAttr("labelspecinfo2", value); }
    void Set_labelspecinfo3(const QString& value) { SetAttr("labelspecinfo3", value); }
    void Set_labelspecinfo4(const QString& value) { SetAttr("labelspecinfo4", value); }
    void Set_labelspecinfo5(const QString& value) { SetAttr("labelspecinfo5", value); }
    void Set_labelspecinfo1data(const QString& value) { SetAttr("labelspecinfo1data", value); }
    void Set_labelspecinfo2data(const QString& value) { SetAttr("labelspecinfo2data", value); }
    void Set_labelspecinfo3data(const QString& value) { SetAttr("labelspecinfo3data", value); }
    void Set_labelspecinfo4data(const QString& value) { SetAttr("labelspecinfo4data", value); }
    void Set_labelspecinfo5data(const QString& value) { SetAttr("labelspecinfo5data", value); }
    void Set_numlabels_field(const QString& value) { SetAttr("numlabels_field", value); }
    void Set_copylabels_field(const QString& value) { SetAttr("copylabels_field", value); }
    void Set_blanklabels_field(const QString& value) { SetAttr("blanklabels_field", value); }
};
using IXMLlabelType = std::shared_ptr<TXMLlabelType>;

class TXMLsystemType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_version() { return GetAttr("version"); }
    QString Get_zoomfactor() { return GetAttr("zoomfactor"); }
    QString Get_windowxsize() { return GetAttr("windowxsize"); }
    QString Get_windowysize() { return GetAttr("windowysize"); }
    QString Get_windowxpos() { return GetAttr("windowxpos"); }
    QString Get_windowypos() { return GetAttr("windowypos"); }
    QString Get_windowstate() { return GetAttr("windowstate"); }
    QString Get_psconverted() { return GetAttr("psconverted"); }
    void Set_version(const QString& value) { SetAttr("version", value); }
    void Set_zoomfactor(const QString& value) { SetAttr("zoomfactor", value); }
    void Set_windowxsize(const QString& value) { SetAttr("windowxsize", value); }
    void Set_windowysize(const QString& value) { SetAttr("windowysize", value); }
    void Set_windowxpos(const QString& value) { SetAttr("windowxpos", value); }
    void Set_windowypos(const QString& value) { SetAttr("windowypos", value); }
    void Set_windowstate(const QString& value) { SetAttr("windowstate", value); }
    void Set_psconverted(const QString& value) { SetAttr("psconverted", value); }
};
using IXMLsystemType = std::shared_ptr<TXMLsystemType>;

class TXMLlabeldataType : public TXMLNode {
public:
    TXMLlabeldataType(TXMLDocument* doc, pugi::xml_node node);

    IXMLlabelType Get_label() { return GetChild<TXMLlabelType>("label"); }
    IXMLsystemType Get_system() { return GetChild<TXMLsystemType>("system"); }
    IXMLdatabaseTypeList Get_database() { return m_database; }
    IXMLobjectTypeList Get_object() { return m_object; }
    IXMLprinthistTypeList Get_printhist() { return m_printhist; }
    IXMLprintlistTypeList Get_printlist() { return m_printlist; }

private:
    IXMLdatabaseTypeList m_database;
    IXMLobjectTypeList m_object;
    IXMLprinthistTypeList m_printhist;
    IXMLprintlistTypeList m_printlist;
};
using IXMLlabeldataType = std::shared_ptr<TXMLlabeldataType>;

// The document's root "labeldata" as its binding class; appends the root to an empty
// document. Null for a null document or one whose document element has another name.
IXMLlabeldataType GetLabelData(const IXMLDocument& doc);

// A label file in memory: UTF-16 with byte-order mark as the program writes it, or UTF-8
// (with or without a byte-order mark) as hand-written files often are. Null when the
// bytes are not a well-formed XML document within the size limits; error says why.
// The name of the root element is not checked; a "labeldata" root is bound to its class.
IXMLDocument LoadLabelFile(const QByteArray& bytes, QString* error = nullptr);
// The same for a file on disk (regular files up to TXMLDocument::kMaxFileBytes).
IXMLDocument LoadLabelFileFromPath(const QString& path, QString* error = nullptr);
// The same for XML text that is already a string.
IXMLDocument LoadLabelXmlText(const QString& text, QString* error = nullptr);
// The same two, telling why as a TXmlLoadError.
IXMLDocument LoadLabelFileFromPath(const QString& path, TXmlLoadError& error);
IXMLDocument LoadLabelXmlText(const QString& text, TXmlLoadError& error);

// The bytes of the document as the program stores label files: declaration and elements
// without indentation, UTF-16 little-endian with byte-order mark (when its encoding is
// "UTF-16", which the label document sets).
bool SaveLabelFile(const IXMLDocument& doc, QByteArray& bytes, QString* error = nullptr);
// Writes those bytes to path without ever losing the file it replaces
// (TXMLDocument::SaveToFile); the status tells which save error message applies.
tvfile::TSaveStatus SaveLabelFileToPath(const IXMLDocument& doc, const QString& path, QString* error = nullptr);

// The version text of the label file: "version" of the last "system" child of root,
// read by name wherever "system" stands; empty when there is none.
QString ReadLabelFileVersion(const pugi::xml_node& root);
