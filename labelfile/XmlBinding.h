#pragma once
// The XML document and the binding base classes of the label file: a thin layer over
// pugixml. Every node of a document is reached through one binding object of the class
// registered for its name below its parent; lookups by name create what they read;
// repeated child elements are presented as typed lists. Values are QString at this
// interface and UTF-8 inside the DOM.
//
// Ownership: the document owns the DOM and one binding object per node reached so far.
// IXMLNode and the typed IXML...Type pointers are shared references to those objects.
// A node removed from its document (Delete, Remove, Clear) or a document that is
// destroyed or reloaded leaves the objects still held by callers detached: they then
// read as empty and ignore writes; operations that must return a node throw EXMLDocError.
// Everything here is for one thread at a time (the user-interface thread).

#include "labelfile/XmlLoadError.h"
#include "platform/FileUtil.h"

#include <pugixml.hpp>

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class TXMLDocument;
class TXMLNode;
class TXMLNodeCollection;

using IXMLDocument = std::shared_ptr<TXMLDocument>;
using IXMLNode = std::shared_ptr<TXMLNode>;
using IXMLNodeCollection = std::shared_ptr<TXMLNodeCollection>;

// Error of the XML document component: text read from an element that holds more than
// one text, a list position out of range, a node used after it left its document.
class EXMLDocError : public std::runtime_error {
public:
    explicit EXMLDocError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Makes the binding object of one DOM node; one is registered per child element name.
using TXMLNodeFactory = IXMLNode (*)(TXMLDocument* doc, pugi::xml_node node);

template <class T>
IXMLNode CreateXMLNode(TXMLDocument* doc, pugi::xml_node node)
{
    return std::make_shared<T>(doc, node);
}

// One node of a document (element or text). Element binding classes derive from it,
// register their child classes and lists in their constructor and add typed accessors.
class TXMLNode : public std::enable_shared_from_this<TXMLNode> {
public:
    TXMLNode(TXMLDocument* doc, pugi::xml_node node);
    virtual ~TXMLNode();
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    // The DOM node; readers read it directly (ReadXmlAttribute, child(name)).
    pugi::xml_node Node() const { return m_node; }
    TXMLDocument* OwnerDocument() const { return m_doc; }
    // False once the node has left its document.
    bool IsAttached() const { return m_doc != nullptr && bool(m_node); }
    QString NodeName() const;
    bool IsElement() const;

    // The typed interface of this node, or null when the node is of another class.
    template <class T>
    std::shared_ptr<T> As()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // Plain attribute read: a null QString for an absent attribute, creates nothing.
    QString GetAttribute(const QString& name) const;
    bool HasAttribute(const QString& name) const;
    // Sets the attribute; a new one goes after the existing ones, an existing one keeps
    // its place. The empty text gives an attribute with an empty value.
    void SetAttribute(const QString& name, const QString& value);
    int AttributeCount() const;

    // All child nodes (elements and texts) in document order.
    int ChildCount() const;
    IXMLNode ChildNode(int index) const;
    // The first child element of that name, or null; creates nothing.
    IXMLNode FindChild(const QString& name) const;
    // The first child element of that name, appended when there is none.
    IXMLNode ChildNodeByName(const QString& name);
    // Creates an element of the class registered for name below this element and puts it
    // before the child node at index (all child nodes count); a negative index, or one at
    // or past the end, appends.
    IXMLNode AddChild(const QString& name, int index = -1);
    template <class T>
    std::shared_ptr<T> AddChildAs(const QString& name, int index = -1)
    {
        return std::dynamic_pointer_cast<T>(AddChild(name, index));
    }

    // Text of an element that holds nothing or a single text (empty for nothing); of a
    // text node its value. Throws EXMLDocError for an element with other content.
    QString Text() const;
    // Replaces the single text of such an element (the empty text leaves it empty).
    void SetText(const QString& text);
    // True when the element holds nothing or exactly one text node.
    bool IsTextElement() const;

protected:
    // Child elements of this name created or reached below this element are of class T.
    template <class T>
    void RegisterChildNode(const char* name)
    {
        m_childClasses.push_back({name, &CreateXMLNode<T>});
    }
    // A list of class L over this element's child elements named itemTag.
    template <class L>
    std::shared_ptr<L> CreateCollection(const char* itemTag);

    // Typed attribute getter: the value, creating an empty attribute when absent.
    QString GetAttr(const char* name);
    void SetAttr(const char* name, const QString& value);
    // Single child element getter: the first child of that name, appended when absent.
    IXMLNode GetChildNode(const char* name);
    template <class T>
    std::shared_ptr<T> GetChild(const char* name)
    {
        return std::dynamic_pointer_cast<T>(GetChildNode(name));
    }
    // Text child element: text of the first child of that name, appended when absent.
    QString GetChildText(const char* name);
    void SetChildText(const char* name, const QString& text);

    // Throws EXMLDocError when the node has left its document.
    void CheckAttached() const;

private:
    friend class TXMLDocument;

    struct TChildClass {
        const char* name;
        TXMLNodeFactory factory;
    };

    TXMLNodeFactory FindChildClass(const char* name) const;
    void Detach();

    TXMLDocument* m_doc;
    pugi::xml_node m_node;
    std::vector<TChildClass> m_childClasses;
    std::vector<IXMLNodeCollection> m_collections;
};

// A node with items: its child elements of one item tag. Collection elements are items
// of their own element; lists made by CreateCollection present a parent's children.
class TXMLNodeCollection : public TXMLNode {
public:
    using TXMLNode::TXMLNode;

    const char* ItemTag() const { return m_itemTag; }
    // Number of child elements with the item tag.
    int Count() const;
    // The item at a position counted among the items only; throws when out of range.
    IXMLNode GetItem(int index) const;
    // Removes all items, the item at a position, or the given item (its former position,
    // -1 when it is not an item of this collection).
    void Clear();
    void Delete(int index);
    int Remove(const IXMLNode& item);

protected:
    friend class TXMLNode;
    void SetItemTag(const char* tag) { m_itemTag = tag; }
    // New empty item: before the child node at index (all child nodes count); a negative
    // index, or one at or past the end, appends.
    IXMLNode AddItem(int index);
    template <class T>
    std::shared_ptr<T> ItemAs(int index) const
    {
        return std::dynamic_pointer_cast<T>(GetItem(index));
    }

private:
    pugi::xml_node ItemNode(int index) const;

    const char* m_itemTag = "";
};

// A list of repeated child elements of one parent, typed by its item class.
template <class TItem>
class TXMLNodeList : public TXMLNodeCollection {
public:
    using TXMLNodeCollection::TXMLNodeCollection;
    std::shared_ptr<TItem> Add() { return std::dynamic_pointer_cast<TItem>(AddItem(-1)); }
    std::shared_ptr<TItem> Insert(int index) { return std::dynamic_pointer_cast<TItem>(AddItem(index)); }
    std::shared_ptr<TItem> Get_Item(int index) const { return ItemAs<TItem>(index); }
};

// An element whose items are its child elements of one tag, bound to class TItem.
template <class TItem>
class TXMLItemCollection : public TXMLNodeCollection {
public:
    TXMLItemCollection(TXMLDocument* doc, pugi::xml_node node, const char* itemTag) : TXMLNodeCollection(doc, node)
    {
        RegisterChildNode<TItem>(itemTag);
        SetItemTag(itemTag);
    }
    std::shared_ptr<TItem> Add() { return std::dynamic_pointer_cast<TItem>(AddItem(-1)); }
    std::shared_ptr<TItem> Insert(int index) { return std::dynamic_pointer_cast<TItem>(AddItem(index)); }
};

template <class L>
std::shared_ptr<L> TXMLNode::CreateCollection(const char* itemTag)
{
    auto list = std::make_shared<L>(m_doc, m_node);
    list->SetItemTag(itemTag);
    m_collections.push_back(list);
    return list;
}

// The XML document: the DOM, the binding of its document element, the XML declaration
// (version and encoding) and loading and saving.
class TXMLDocument {
public:
    // Refused above this size. A label with 1,000 objects takes about 1 MB, one with
    // 64,000 objects about 60 MB.
    static constexpr qint64 kMaxFileBytes = qint64(256) << 20;
    // Refused above this many elements (counted as "<") or attributes (counted as "=")
    // before parsing. The tree takes about 64 bytes per element and 40 per attribute,
    // so a file of tiny elements or attributes takes no more memory than a label of
    // the largest size, whose elements and attributes are many times longer.
    static constexpr qint64 kMaxElements = qint64(4) << 20;
    static constexpr qint64 kMaxAttributes = qint64(16) << 20;
    // Refused above this length (UTF-8 bytes) of one attribute value or text.
    static constexpr std::size_t kMaxValueBytes = 1024 * 1024;
    // Refused above this element nesting depth (a label file needs 5).
    static constexpr int kMaxDepth = 256;

    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Declaration: the version (empty writes no declaration) and the encoding, "UTF-16"
    // (saved as UTF-16 little-endian with a byte-order mark) or "UTF-8"/empty (UTF-8).
    QString Version() const { return m_version; }
    void SetVersion(const QString& version) { m_version = version; }
    QString Encoding() const { return m_encoding; }
    void SetEncoding(const QString& encoding) { m_encoding = encoding; }

    // The document element, or null when the document has none.
    IXMLNode DocumentElement();
    // Registers the class of the document element named tag and returns the document
    // element as T, appending it when the document has none; null when the document
    // element has another name. Changing the registration detaches the binding objects
    // made so far.
    template <class T>
    std::shared_ptr<T> GetDocBinding(const char* tag)
    {
        RegisterDocBinding(tag, &CreateXMLNode<T>);
        return std::dynamic_pointer_cast<T>(DocumentElementCreate(tag));
    }
    void RegisterDocBinding(const char* tag, TXMLNodeFactory factory);

    // The binding object of a node of this document (made on first use).
    IXMLNode NodeFor(pugi::xml_node node);
    // Removes a node and everything below it; their binding objects are detached.
    void RemoveNode(pugi::xml_node node);
    // Removes everything; the declaration and the root binding stay.
    void Clear();

    pugi::xml_document& Dom() { return *m_dom; }
    const pugi::xml_document& Dom() const { return *m_dom; }

    // Replace the content with parsed bytes (UTF-16 with byte-order mark, UTF-8 with or
    // without one) or text. On failure the document is unchanged and error says why (in
    // English, or as a TXmlLoadError that the interface can tell in its language).
    // Version() becomes the declared version; Encoding() what the bytes were ("UTF-16"
    // or "UTF-8"), for text the declared encoding.
    bool LoadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    bool LoadFromXmlText(const QString& text, QString* error = nullptr);
    bool LoadFromFile(const QString& path, QString* error = nullptr);
    bool LoadFromBytes(const QByteArray& bytes, TXmlLoadError& error);
    bool LoadFromXmlText(const QString& text, TXmlLoadError& error);
    bool LoadFromFile(const QString& path, TXmlLoadError& error);

    // Declaration and elements without indentation, encoded as Encoding() says.
    bool SaveToBytes(QByteArray& bytes, QString* error = nullptr) const;
    // Writes those bytes through tvfile::SaveFileSafely (a new file: newFileMode less the
    // umask). A document that could not be loaded again (larger than kMaxFileBytes, more
    // elements or attributes than allowed, a value or nesting beyond their limits) is refused
    // (Failed) before anything is written.
    tvfile::TSaveStatus SaveToFile(const QString& path, QString* error = nullptr,
                                   unsigned newFileMode = tvfile::kDocumentFileMode) const;

private:
    bool WithinLoadLimits(const QByteArray& bytes, QString* error) const;
    IXMLNode DocumentElementCreate(const char* tag);
    TXMLNodeFactory ClassFor(const IXMLNode& parent, pugi::xml_node node) const;
    // offset: where the parser stopped, when it did (left as it is otherwise).
    bool LoadUtf8(QByteArray utf8, const QString& byteEncoding, TXmlLoadError& error, qint64& offset);
    void DetachAll();

    std::unique_ptr<pugi::xml_document> m_dom;
    // The parsed text: the DOM of a loaded document points into it.
    QByteArray m_buffer;
    std::unordered_map<pugi::xml_node_struct*, IXMLNode> m_nodes;
    std::string m_rootTag;
    TXMLNodeFactory m_rootFactory = nullptr;
    QString m_version;
    QString m_encoding;
};

// A new empty document with the given XML version and no encoding set.
IXMLDocument NewXMLDocument(const QString& version = QStringLiteral("1.0"));
