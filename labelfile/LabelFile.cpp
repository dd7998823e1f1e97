/*
 * Connects label files to the typed node classes and wraps loading and saving. The load functions
 * share one path: create a document, let it parse its input, return null on failure, and otherwise
 * pass it through Bound so that a "labeldata" root gets its class. GetLabelData then gives callers
 * the typed root, from which the other elements are reached. The save functions check for a null
 * document and leave the rest to TXMLDocument.
 */
#include "labelfile/LabelFile.h"

#include "core/XmlAttribute.h"

// Child classes are registered before the lists are created. "label" and "system" get no list, as
// their getters fetch a single child.
TXMLlabeldataType::TXMLlabeldataType(TXMLDocument* doc, pugi::xml_node node)
    : TXMLNode(doc, node)
{
    RegisterChildNode<TXMLlabelType>("label");
    RegisterChildNode<TXMLsystemType>("system");
    RegisterChildNode<TXMLdatabaseType>("database");
    RegisterChildNode<TXMLobjectType>("object");
    RegisterChildNode<TXMLprinthistType>("printhist");
    RegisterChildNode<TXMLprintlistType>("printlist");
    m_database = CreateCollection<TXMLdatabaseTypeList>("database");
    m_object = CreateCollection<TXMLobjectTypeList>("object");
    m_printhist = CreateCollection<TXMLprinthistTypeList>("printhist");
    m_printlist = CreateCollection<TXMLprintlistTypeList>("printlist");
}

namespace {
constexpr const char* kRootTag = "labeldata";
}

IXMLlabeldataType GetLabelData(const IXMLDocument& doc)
{
    // A failed load yields null, so its result can be passed straight to this function.
    if (!doc)
        return nullptr;
    return doc->GetDocBinding<TXMLlabeldataType>(kRootTag);
}

namespace {

// Dereferences doc unchecked, so it must not be null; the loaders call it only after a successful
// load. The document passed in is itself changed and returned.
IXMLDocument Bound(const IXMLDocument& doc)
{
    // Bind a "labeldata" root without creating one where the file has another root.
    doc->RegisterDocBinding(kRootTag, &CreateXMLNode<TXMLlabeldataType>);
    return doc;
}

}  // namespace

IXMLDocument LoadLabelFile(const QByteArray& bytes, QString* error)
{
    auto doc = std::make_shared<TXMLDocument>();
    if (!doc->LoadFromBytes(bytes, error))
        return nullptr;
    return Bound(doc);
}

IXMLDocument LoadLabelFileFromPath(const QString& path, QString* error)
{
    auto doc = std::make_shared<TXMLDocument>();
    if (!doc->LoadFromFile(path, error))
        return nullptr;
    return Bound(doc);
}

// Differs from the overload above in how the failure is reported: an object passed by reference
// selects this one, a QString pointer or no argument the other.
IXMLDocument LoadLabelFileFromPath(const QString& path, TXmlLoadError& error)
{
    auto doc = std::make_shared<TXMLDocument>();
    if (!doc->LoadFromFile(path, error))
        return nullptr;
    return Bound(doc);
}

IXMLDocument LoadLabelXmlText(const QString& text, TXmlLoadError& error)
{
    auto doc = std::make_shared<TXMLDocument>();
    if (!doc->LoadFromXmlText(text, error))
        return nullptr;
    return Bound(doc);
}

IXMLDocument LoadLabelXmlText(const QString& text, QString* error)
{
    auto doc = std::make_shared<TXMLDocument>();
    if (!doc->LoadFromXmlText(text, error))
        return nullptr;
    return Bound(doc);
}

bool SaveLabelFile(const IXMLDocument& doc, QByteArray& bytes, QString* error)
{
    // Checked before the call through doc; error is optional, so it is tested before being
    // written.
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document");
        return false;
    }
    return doc->SaveToBytes(bytes, error);
}

tvfile::TSaveStatus SaveLabelFileToPath(const IXMLDocument& doc, const QString& path, QString* error)
{
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document");
        return tvfile::TSaveStatus::Failed;
    }
    return doc->SaveToFile(path, error);
}

QString ReadLabelFileVersion(const pugi::xml_node& root)
{
    pugi::xml_node last;
    // Runs through all "system" siblings without stopping, so the last one wins: with versions "1"
    // and "2" in that order the result is "2". A null root gives no child, the loop is skipped and
    // the result is an empty string.
    for (pugi::xml_node n = root.child("system"); n; n = n.next_sibling("system"))
        last = n;
    return last ? ReadXmlAttribute(last, QStringLiteral("version")) : QString();
}
