/*
 * Gives typed access to the attributes and child elements of an object in the XML tree. The
 * accessors hold no copies: each call goes through GetAttr or SetAttr to the pugixml node, and
 * values pass as strings without being parsed or checked. The object class registers a class for
 * each child tag, and the document uses that table when it first wraps a child. Wrappers are
 * detached when their node is removed or the document is cleared or loaded anew; from then on
 * attribute reads give "" and writes do nothing.
 */
#pragma once
// The "object" element of every label object, its common "graphbase" child and the kind
// elements of the sync mark, line, circle and box. Including this header gives every
// element class an object can hold.

#include "labelfile/BarcodeXml.h"
#include "labelfile/ImageTextXml.h"

class TXMLgraphbaseType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    // A missing attribute is appended with an empty value before "" is returned, so reading this
    // from a bare graphbase leaves xposmm="" in the next save. HasAttribute asks without adding.
    // The other getters work the same way.
    QString Get_xposmm() { return GetAttr("xposmm"); }
    QString Get_yposmm() { return GetAttr("yposmm"); }
    QString Get_xsizemm() { return GetAttr("xsizemm"); }
    QString Get_ysizemm() { return GetAttr("ysizemm"); }
    QString Get_name() { return GetAttr("name"); }
    QString Get_printable() { return GetAttr("printable"); }
    QString Get_blackcovering() { return GetAttr("blackcovering"); }
    QString Get_id() { return GetAttr("id"); }
    QString Get_locked() { return GetAttr("locked"); }
    // Overwrites the attribute in place or appends it at the end, so the order of first use sets
    // the order in the file: calling Set_yposmm before Set_xposmm on a new element writes yposmm
    // first.
    void Set_xposmm(const QString& value) { SetAttr("xposmm", value); }
    void Set_yposmm(const QString& value) { SetAttr("yposmm", value); }
    void Set_xsizemm(const QString& value) { SetAttr("xsizemm", value); }
    void Set_ysizemm(const QString& value) { SetAttr("ysizemm", value); }
    void Set_name(const QString& value) { SetAttr("name", value); }
    void Set_printable(const QString& value) { SetAttr("printable", value); }
    void Set_blackcovering(const QString& value) { SetAttr("blackcovering", value); }
    void Set_id(const QString& value) { SetAttr("id", value); }
    void Set_locked(const QString& value) { SetAttr("locked", value); }
};
using IXMLgraphbaseType = std::shared_ptr<TXMLgraphbaseType>;

// The sync mark writes this element empty.
class TXMLgraphsyncType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    // Reading counts as a change here: on an element without attributes it adds dummy="", and the
    // element is no longer written bare.
    QString Get_dummy() { return GetAttr("dummy"); }
    void Set_dummy(const QString& value) { SetAttr("dummy", value); }
};
using IXMLgraphsyncType = std::shared_ptr<TXMLgraphsyncType>;

// The four coordinates are stored independently and are not sorted: a begin x of "10" with an end
// x of "2" stays that way.
class TXMLgraphlineType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_linewidthmm() { return GetAttr("linewidthmm"); }
    QString Get_vectorbeginxposmm() { return GetAttr("vectorbeginxposmm"); }
    QString Get_vectorbeginyposmm() { return GetAttr("vectorbeginyposmm"); }
    QString Get_vectorendxposmm() { return GetAttr("vectorendxposmm"); }
    QString Get_vectorendyposmm() { return GetAttr("vectorendyposmm"); }
    void Set_linewidthmm(const QString& value) { SetAttr("linewidthmm", value); }
    void Set_vectorbeginxposmm(const QString& value) { SetAttr("vectorbeginxposmm", value); }
    void Set_vectorbeginyposmm(const QString& value) { SetAttr("vectorbeginyposmm", value); }
    void Set_vectorendxposmm(const QString& value) { SetAttr("vectorendxposmm", value); }
    void Set_vectorendyposmm(const QString& value) { SetAttr("vectorendyposmm", value); }
};
using IXMLgraphlineType = std::shared_ptr<TXMLgraphlineType>;

class TXMLgraphcircleType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_linewidthmm() { return GetAttr("linewidthmm"); }
    QString Get_solidfilled() { return GetAttr("solidfilled"); }
    QString Get_fixedrelation() { return GetAttr("fixedrelation"); }
    void Set_linewidthmm(const QString& value) { SetAttr("linewidthmm", value); }
    void Set_solidfilled(const QString& value) { SetAttr("solidfilled", value); }
    void Set_fixedrelation(const QString& value) { SetAttr("fixedrelation", value); }
};
using IXMLgraphcircleType = std::shared_ptr<TXMLgraphcircleType>;

// No setter touches another attribute. Writing cornerradiusmm leaves roundedcorner as it was, so a
// caller that wants the two to agree must set both.
class TXMLgraphboxType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    QString Get_linewidthmm() { return GetAttr("linewidthmm"); }
    QString Get_solidfilled() { return GetAttr("solidfilled"); }
    QString Get_roundedcorner() { return GetAttr("roundedcorner"); }
    QString Get_cornerradiusmm() { return GetAttr("cornerradiusmm"); }
    void Set_linewidthmm(const QString& value) { SetAttr("linewidthmm", value); }
    void Set_solidfilled(const QString& value) { SetAttr("solidfilled", value); }
    void Set_roundedcorner(const QString& value) { SetAttr("roundedcorner", value); }
    void Set_cornerradiusmm(const QString& value) { SetAttr("cornerradiusmm", value); }
};
using IXMLgraphboxType = std::shared_ptr<TXMLgraphboxType>;

// The type attribute and the kind child are not linked. Set_type changes just the attribute and
// neither adds nor removes a child such as graphline, so the caller keeps them in step.
class TXMLobjectType : public TXMLNode {
public:
    // Registration belongs in the constructor because the document caches a child's wrapper once
    // made; a class registered later would not replace it.
    TXMLobjectType(TXMLDocument* doc, pugi::xml_node node);

    QString Get_type() { return GetAttr("type"); }
    // Tag and class must be the pair registered in the constructor. The document picks the class
    // by tag, and an unregistered tag yields a plain TXMLNode.
    IXMLgraphbaseType Get_graphbase() { return GetChild<TXMLgraphbaseType>("graphbase"); }
    IXMLgraphsyncType Get_graphsync() { return GetChild<TXMLgraphsyncType>("graphsync"); }
    IXMLgraphlineType Get_graphline() { return GetChild<TXMLgraphlineType>("graphline"); }
    IXMLgraphcircleType Get_graphcircle() { return GetChild<TXMLgraphcircleType>("graphcircle"); }
    IXMLgraphboxType Get_graphbox() { return GetChild<TXMLgraphboxType>("graphbox"); }
    IXMLgraphbarcodeType Get_graphbarcode() { return GetChild<TXMLgraphbarcodeType>("graphbarcode"); }
    IXMLgraphimageType Get_graphimage() { return GetChild<TXMLgraphimageType>("graphimage"); }
    IXMLgraphtextType Get_graphtext() { return GetChild<TXMLgraphtextType>("graphtext"); }
    void Set_type(const QString& value) { SetAttr("type", value); }
};
using IXMLobjectType = std::shared_ptr<TXMLobjectType>;

class TXMLobjectTypeList : public TXMLNodeList<TXMLobjectType> {
public:
    using TXMLNodeList::TXMLNodeList;
};
using IXMLobjectTypeList = std::shared_ptr<TXMLobjectTypeList>;
