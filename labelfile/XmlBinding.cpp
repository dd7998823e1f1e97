#include "labelfile/XmlBinding.h"

#include "platform/FileUtil.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

// Appends pugixml's output to a byte array.
class TByteArrayWriter : public pugi::xml_writer {
public:
    explicit TByteArrayWriter(QByteArray& out) : m_out(out) {}
    void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), qsizetype(size)); }

private:
    QByteArray& m_out;
};

class TByteCounter : public pugi::xml_writer {
public:
    void write(const void*, size_t n) override { size += n; }
    size_t size = 0;
};

QString FromUtf8(const char* text)
{
    return *text ? QString::fromUtf8(text) : QStringLiteral("");
}

// Element and attribute names given by callers: a name that would break the markup is
// refused rather than written into the file.
QByteArray CheckedName(const QString& name)
{
    QByteArray utf8 = name.toUtf8();
    bool ok = !utf8.isEmpty() && !(utf8[0] >= '0' && utf8[0] <= '9') && utf8[0] != '-' && utf8[0] != '.';
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) <= ' ' || std::strchr("<>&\"'/=?!", c) != nullptr) {
            ok = false;
            break;
        }
    }
    if (!ok)
        throw EXMLDocError(QStringLiteral("Invalid XML name \"%1\"").arg(name));
    return utf8;
}

bool IsText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The child node at index among all child nodes; null when there is none.
pugi::xml_node NthChild(pugi::xml_node parent, int index)
{
    if (index < 0)
        return {};
    pugi::xml_node child = parent.first_child();
    for (; child && index > 0; --index)
        child = child.next_sibling();
    return child;
}

pugi::xml_node InsertElement(pugi::xml_node parent, const char* name, int index)
{
    const pugi::xml_node before = NthChild(parent, index);
    pugi::xml_node child = before ? parent.insert_child_before(pugi::node_element, before)
                                  : parent.append_child(pugi::node_element);
    child.set_name(name);
    return child;
}

// Names in the declaration are written between quotes: only plain name characters.
bool IsPlainDeclarationText(const QString& text)
{
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_' && c != u':')
            return false;
    }
    return true;
}

bool IsBlank(const char* text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Calls visit(node, depth) for root (depth 1) and every node below it in document
// order, without recursion; stops and returns false as soon as visit does.
template <class Visit>
bool WalkTree(pugi::xml_node root, Visit visit)
{
    pugi::xml_node cur = root;
    int depth = 1;
    while (true) {
        if (!visit(cur, depth))
            return false;
        if (cur.first_child()) {
            cur = cur.first_child();
            ++depth;
            continue;
        }
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
            --depth;
        }
        if (cur == root)
            return true;
        cur = cur.next_sibling();
    }
}

// The bounds a loaded file must keep at one node: its nesting and the length of each
// of its values.
bool WithinLoadBounds(pugi::xml_node node, int depth, TXmlLoadError& error)
{
    constexpr qint64 kValue = qint64(TXMLDocument::kMaxValueBytes);
    if (node.type() != pugi::node_element) {
        if (std::strlen(node.value()) > TXMLDocument::kMaxValueBytes)
            return error.Set(TXmlLoadError::xeValueTooLong, QStringLiteral("text longer than %1 bytes").arg(kValue),
                             kValue);
        return true;
    }
    if (depth > TXMLDocument::kMaxDepth)
        return error.Set(TXmlLoadError::xeTooDeep,
                         QStringLiteral("elements nested more than %1 deep").arg(TXMLDocument::kMaxDepth),
                         TXMLDocument::kMaxDepth);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (std::strlen(a.value()) > TXMLDocument::kMaxValueBytes)
            return error.Set(TXmlLoadError::xeValueTooLong,
                             QStringLiteral("attribute \"%1\" longer than %2 bytes")
                                 .arg(QString::fromUtf8(a.name()).left(64))
                                 .arg(kValue),
                             kValue);
    }
    return true;
}

// What pugixml accepts but a label file must not hold: a document type declaration
// (its entities are never expanded, but a file with one is not ours), more or less
// than one document element, nesting beyond the limit, one attribute name twice in an
// element, and values beyond the length limit. Also drops blank texts beside other
// nodes, as the parser does for those written as plain blanks, so that a blank written
// as a character reference does not come back as a text node after the next save.
bool CheckTree(pugi::xml_document& dom, TXmlLoadError& error)
{
    auto fail = [&error](const QString& text) { return error.Set(TXmlLoadError::xeNotLabelForm, text); };
    int elements = 0;
    for (pugi::xml_node n = dom.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_declaration:
            if (n != dom.first_child())
                return fail(QStringLiteral("XML declaration after the start of the document"));
            break;
        case pugi::node_doctype:
            return fail(QStringLiteral("document type declarations are not allowed"));
        default:
            return fail(QStringLiteral("text outside the document element"));
        }
    }
    if (elements == 0)
        return error.Set(TXmlLoadError::xeEmpty, QStringLiteral("no document element"));
    if (elements != 1)
        return fail(QStringLiteral("more than one document element"));

    std::unordered_set<std::string_view> names;
    std::vector<pugi::xml_node> blanks;
    const bool walked = WalkTree(dom.document_element(), [&](pugi::xml_node cur, int depth) {
        if (!WithinLoadBounds(cur, depth, error))
            return false;
        if (cur.type() == pugi::node_element) {
            int count = 0;
            for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute())
                ++count;
            // Few attributes: compare pairwise; many: a set keeps it linear.
            if (count > 1 && count <= 16) {
                for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute())
                    for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                        if (std::strcmp(a.name(), b.name()) == 0)
                            return fail(QStringLiteral("attribute \"%1\" given twice").arg(QString::fromUtf8(a.name())));
            } else if (count > 16) {
                names.clear();
                for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute())
                    if (!names.insert(std::string_view(a.name())).second)
                        return fail(QStringLiteral("attribute \"%1\" given twice").arg(QString::fromUtf8(a.name()).left(64)));
            }
        } else if (cur.type() == pugi::node_pcdata && (cur.previous_sibling() || cur.next_sibling())
                   && IsBlank(cur.value())) {
            blanks.push_back(cur);
        }
        return true;
    });
    if (!walked)
        return false;
    for (pugi::xml_node blank : blanks)
        blank.parent().remove_child(blank);
    return true;
}

// How often c stands in text: UTF-16 LE after its byte-order mark, or UTF-8. Every
// element (and declaration, comment, CDATA section) starts with a "<", nothing else may
// hold one; every attribute has a "=". So the counts bound the tree's size before the
// tree is made.
qint64 CountCharacter(const QByteArray& bytes, char c)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const bool utf16 = bytes.startsWith("\xFF\xFE");
    qint64 count = 0;
    while ((p = static_cast<const char*>(std::memchr(p, c, size_t(end - p))))) {
        // In UTF-16 LE an ASCII character is its byte and a zero byte, at an even offset.
        if (!utf16 || ((p - bytes.constData()) % 2 == 0 && p + 1 < end && p[1] == 0))
            ++count;
        ++p;
    }
    return count;
}

// The bounds on the number of elements and attributes, checked on the text before
// parsing (and on the bytes before saving).
bool WithinCountBounds(const QByteArray& bytes, TXmlLoadError& error)
{
    if (CountCharacter(bytes, '<') > TXMLDocument::kMaxElements)
        return error.Set(TXmlLoadError::xeTooManyElements,
                         QStringLiteral("more than %1 elements").arg(TXMLDocument::kMaxElements),
                         TXMLDocument::kMaxElements);
    if (CountCharacter(bytes, '=') > TXMLDocument::kMaxAttributes)
        return error.Set(TXmlLoadError::xeTooManyAttributes,
                         QStringLiteral("more than %1 attributes").arg(TXMLDocument::kMaxAttributes),
                         TXMLDocument::kMaxAttributes);
    return true;
}

// UTF-16 code units to UTF-8, refusing unpaired surrogates.
bool Utf16ToUtf8(const char* data, qsizetype bytes, bool bigEndian, QByteArray& utf8, TXmlLoadError& error)
{
    if (bytes % 2 != 0)
        return error.Set(TXmlLoadError::xeEncoding, QStringLiteral("UTF-16 text with an odd number of bytes"));
    QString text(bytes / 2, Qt::Uninitialized);
    QChar* out = text.data();
    const qsizetype units = bytes / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 u = bigEndian ? qFromBigEndian<quint16>(data + 2 * i) : qFromLittleEndian<quint16>(data + 2 * i);
        out[i] = QChar(u);
    }
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < units && out[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return error.Set(TXmlLoadError::xeEncoding, QStringLiteral("invalid UTF-16 text at byte %1").arg(2 * i + 2));
        }
    }
    utf8 = text.toUtf8();
    return true;
}

// The text of bytes as UTF-8, as a document is parsed from them: UTF-16 with a
// byte-order mark, else UTF-8 without its own. Empty for bytes of neither form.
bool BytesToUtf8(const QByteArray& bytes, QByteArray& utf8, QString& byteEncoding, TXmlLoadError& error)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        byteEncoding = QStringLiteral("UTF-16");
        return Utf16ToUtf8(bytes.constData() + 2, n - 2, b[0] == 0xFE, utf8, error);
    }
    utf8 = (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? bytes.mid(3) : bytes;
    if (!QByteArrayView(utf8).isValidUtf8())
        return error.Set(TXmlLoadError::xeEncoding,
                         QStringLiteral("neither UTF-16 with a byte-order mark nor valid UTF-8"));
    byteEncoding = QStringLiteral("UTF-8");
    return true;
}

// Line and column (from 1, in characters) of a byte offset of UTF-8 text: where the
// parser stopped. atEnd when no markup is closed after it, as in a file cut short.
void Locate(const QByteArray& utf8, qint64 offset, TXmlLoadError& error)
{
    const qint64 end = std::min<qint64>(std::max<qint64>(offset, 0), utf8.size());
    const char* p = utf8.constData();
    qint64 line = 1, column = 1;
    for (qint64 i = 0; i < end; ++i) {
        if (p[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) {
            ++column;  // a continuation byte belongs to the character before it
        }
    }
    error.line = line;
    error.column = column;
    error.atEnd = !QByteArrayView(utf8).sliced(end).contains('>');
    error.text = QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(error.text);
}

// A load that tells why in English only, for callers that take the reason as text.
template <class Load>
bool LoadWithTextError(QString* error, Load&& load)
{
    TXmlLoadError why;
    const bool loaded = load(why);
    if (!loaded && error)
        *error = why.text;
    return loaded;
}

}  // namespace

// ---------------------------------------------------------------------------------
// TXMLNode

TXMLNode::TXMLNode(TXMLDocument* doc, pugi::xml_node node)
    : m_doc(doc), m_node(node)
{
}

TXMLNode::~TXMLNode()
{
    // A list still held elsewhere must not reach a node it no longer belongs to.
    for (const IXMLNodeCollection& list : m_collections)
        list->Detach();
}

void TXMLNode::Detach()
{
    m_doc = nullptr;
    m_node = pugi::xml_node();
    for (const IXMLNodeCollection& list : m_collections)
        list->Detach();
}

void TXMLNode::CheckAttached() const
{
    if (!IsAttached())
        throw EXMLDocError(QStringLiteral("The node is no longer part of a document"));
}

QString TXMLNode::NodeName() const
{
    return QString::fromUtf8(m_node.name());
}

bool TXMLNode::IsElement() const
{
    return m_node.type() == pugi::node_element;
}

QString TXMLNode::GetAttribute(const QString& name) const
{
    const pugi::xml_attribute attr = m_node.attribute(name.toUtf8().constData());
    if (!attr)
        return QString();
    return FromUtf8(attr.value());
}

bool TXMLNode::HasAttribute(const QString& name) const
{
    return bool(m_node.attribute(name.toUtf8().constData()));
}

void TXMLNode::SetAttribute(const QString& name, const QString& value)
{
    CheckAttached();
    const QByteArray utf8 = CheckedName(name);
    SetAttr(utf8.constData(), value);
}

int TXMLNode::AttributeCount() const
{
    int count = 0;
    for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute())
        ++count;
    return count;
}

int TXMLNode::ChildCount() const
{
    int count = 0;
    for (pugi::xml_node n = m_node.first_child(); n; n = n.next_sibling())
        ++count;
    return count;
}

IXMLNode TXMLNode::ChildNode(int index) const
{
    CheckAttached();
    const pugi::xml_node child = NthChild(m_node, index);
    if (!child)
        throw EXMLDocError(QStringLiteral("Child node index out of bounds (%1)").arg(index));
    return m_doc->NodeFor(child);
}

IXMLNode TXMLNode::FindChild(const QString& name) const
{
    if (!IsAttached())
        return nullptr;
    const pugi::xml_node child = m_node.child(name.toUtf8().constData());
    return child ? m_doc->NodeFor(child) : nullptr;
}

IXMLNode TXMLNode::ChildNodeByName(const QString& name)
{
    CheckAttached();
    const QByteArray utf8 = CheckedName(name);
    return GetChildNode(utf8.constData());
}

IXMLNode TXMLNode::AddChild(const QString& name, int index)
{
    CheckAttached();
    if (!IsElement())
        throw EXMLDocError(QStringLiteral("Only elements have child elements"));
    const QByteArray utf8 = CheckedName(name);
    return m_doc->NodeFor(InsertElement(m_node, utf8.constData(), index));
}

bool TXMLNode::IsTextElement() const
{
    if (m_node.type() != pugi::node_element)
        return false;
    const pugi::xml_node first = m_node.first_child();
    return !first || (IsText(first) && !first.next_sibling());
}

QString TXMLNode::Text() const
{
    if (IsText(m_node))
        return FromUtf8(m_node.value());
    if (m_node.type() != pugi::node_element)
        return QString();
    if (!IsTextElement())
        throw EXMLDocError(QStringLiteral("Element \"%1\" does not contain a single text node").arg(NodeName()));
    const pugi::xml_node first = m_node.first_child();
    return first ? FromUtf8(first.value()) : QStringLiteral("");
}

void TXMLNode::SetText(const QString& text)
{
    CheckAttached();
    if (IsText(m_node)) {
        m_node.set_value(text.toUtf8().constData());
        return;
    }
    if (!IsTextElement())
        throw EXMLDocError(QStringLiteral("Element \"%1\" does not contain a single text node").arg(NodeName()));
    // An empty text leaves the element empty: XML has no form for an empty text node,
    // so keeping one would not survive saving and loading.
    if (const pugi::xml_node first = m_node.first_child())
        m_doc->RemoveNode(first);
    if (!text.isEmpty())
        m_node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

QString TXMLNode::GetAttr(const char* name)
{
    pugi::xml_attribute attr = m_node.attribute(name);
    if (!attr) {
        m_node.append_attribute(name);
        return QStringLiteral("");
    }
    return FromUtf8(attr.value());
}

void TXMLNode::SetAttr(const char* name, const QString& value)
{
    pugi::xml_attribute attr = m_node.attribute(name);
    if (!attr)
        attr = m_node.append_attribute(name);
    attr.set_value(value.toUtf8().constData());
}

IXMLNode TXMLNode::GetChildNode(const char* name)
{
    CheckAttached();
    pugi::xml_node child = m_node.child(name);
    if (!child)
        child = m_node.append_child(name);
    return m_doc->NodeFor(child);
}

QString TXMLNode::GetChildText(const char* name)
{
    return GetChildNode(name)->Text();
}

void TXMLNode::SetChildText(const char* name, const QString& text)
{
    GetChildNode(name)->SetText(text);
}

TXMLNodeFactory TXMLNode::FindChildClass(const char* name) const
{
    for (const TChildClass& c : m_childClasses) {
        if (std::strcmp(c.name, name) == 0)
            return c.factory;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// TXMLNodeCollection

pugi::xml_node TXMLNodeCollection::ItemNode(int index) const
{
    if (index < 0)
        return {};
    for (pugi::xml_node n = Node().child(m_itemTag); n; n = n.next_sibling(m_itemTag)) {
        if (index-- == 0)
            return n;
    }
    return {};
}

int TXMLNodeCollection::Count() const
{
    int count = 0;
    for (pugi::xml_node n = Node().child(m_itemTag); n; n = n.next_sibling(m_itemTag))
        ++count;
    return count;
}

IXMLNode TXMLNodeCollection::GetItem(int index) const
{
    CheckAttached();
    const pugi::xml_node n = ItemNode(index);
    if (!n)
        throw EXMLDocError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return OwnerDocument()->NodeFor(n);
}

void TXMLNodeCollection::Clear()
{
    if (!IsAttached())
        return;
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node n = Node().child(m_itemTag); n; n = n.next_sibling(m_itemTag))
        items.push_back(n);
    for (const pugi::xml_node& n : items)
        OwnerDocument()->RemoveNode(n);
}

void TXMLNodeCollection::Delete(int index)
{
    CheckAttached();
    const pugi::xml_node n = ItemNode(index);
    if (!n)
        throw EXMLDocError(QStringLiteral("List index out of bounds (%1)").arg(index));
    OwnerDocument()->RemoveNode(n);
}

int TXMLNodeCollection::Remove(const IXMLNode& item)
{
    if (!item || !IsAttached())
        return -1;
    int index = 0;
    for (pugi::xml_node n = Node().child(m_itemTag); n; n = n.next_sibling(m_itemTag), ++index) {
        if (n == item->Node()) {
            OwnerDocument()->RemoveNode(n);
            return index;
        }
    }
    return -1;
}

IXMLNode TXMLNodeCollection::AddItem(int index)
{
    CheckAttached();
    return OwnerDocument()->NodeFor(InsertElement(Node(), m_itemTag, index));
}

// ---------------------------------------------------------------------------------
// TXMLDocument

TXMLDocument::TXMLDocument()
    : m_dom(std::make_unique<pugi::xml_document>())
{
}

TXMLDocument::~TXMLDocument()
{
    DetachAll();
}

void TXMLDocument::DetachAll()
{
    for (auto& entry : m_nodes)
        entry.second->Detach();
    m_nodes.clear();
}

IXMLNode TXMLDocument::DocumentElement()
{
    const pugi::xml_node root = m_dom->document_element();
    return root ? NodeFor(root) : nullptr;
}

IXMLNode TXMLDocument::DocumentElementCreate(const char* tag)
{
    pugi::xml_node root = m_dom->document_element();
    if (!root)
        root = m_dom->append_child(tag);
    return NodeFor(root);
}

void TXMLDocument::RegisterDocBinding(const char* tag, TXMLNodeFactory factory)
{
    if (m_rootTag == tag && m_rootFactory == factory)
        return;
    m_rootTag = tag;
    m_rootFactory = factory;
    // The classes of the nodes made so far may depend on the old registration.
    DetachAll();
}

TXMLNodeFactory TXMLDocument::ClassFor(const IXMLNode& parent, pugi::xml_node node) const
{
    TXMLNodeFactory factory = nullptr;
    if (node.type() == pugi::node_element) {
        if (!parent)
            factory = (m_rootFactory && m_rootTag == node.name()) ? m_rootFactory : nullptr;
        else
            factory = parent->FindChildClass(node.name());
    }
    return factory ? factory : &CreateXMLNode<TXMLNode>;
}

IXMLNode TXMLDocument::NodeFor(pugi::xml_node node)
{
    if (!node || node.type() == pugi::node_document)
        return nullptr;
    if (const auto it = m_nodes.find(node.internal_object()); it != m_nodes.end())
        return it->second;
    // Make the missing ancestors first, from the top down, so that each node gets the
    // class its parent registered; no recursion, whatever the depth.
    std::vector<pugi::xml_node> chain;
    IXMLNode parent;
    for (pugi::xml_node cur = node;;) {
        chain.push_back(cur);
        const pugi::xml_node up = cur.parent();
        if (!up || up.type() == pugi::node_document)
            break;
        if (const auto it = m_nodes.find(up.internal_object()); it != m_nodes.end()) {
            parent = it->second;
            break;
        }
        cur = up;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        IXMLNode made = ClassFor(parent, *it)(this, *it);
        m_nodes.emplace(it->internal_object(), made);
        parent = std::move(made);
    }
    return parent;
}

void TXMLDocument::RemoveNode(pugi::xml_node node)
{
    if (!node || node.type() == pugi::node_document)
        return;
    pugi::xml_node cur = node;
    while (true) {
        if (const auto it = m_nodes.find(cur.internal_object()); it != m_nodes.end()) {
            it->second->Detach();
            m_nodes.erase(it);
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur != node && !cur.next_sibling())
            cur = cur.parent();
        if (cur == node)
            break;
        cur = cur.next_sibling();
    }
    node.parent().remove_child(node);
}

void TXMLDocument::Clear()
{
    DetachAll();
    m_dom->reset();
    m_buffer.clear();
}

bool TXMLDocument::LoadFromBytes(const QByteArray& bytes, QString* error)
{
    return LoadWithTextError(error, [&](TXmlLoadError& why) { return LoadFromBytes(bytes, why); });
}

bool TXMLDocument::LoadFromBytes(const QByteArray& bytes, TXmlLoadError& error)
{
    error = TXmlLoadError();
    if (bytes.size() > kMaxFileBytes)
        return error.Set(TXmlLoadError::xeTooLarge, QStringLiteral("file larger than %1 bytes").arg(kMaxFileBytes),
                         kMaxFileBytes);
    QByteArray utf8;
    QString byteEncoding;
    if (!BytesToUtf8(bytes, utf8, byteEncoding, error))
        return false;
    qint64 offset = -1;
    if (LoadUtf8(std::move(utf8), byteEncoding, error, offset))
        return true;
    // The parser wrote into its copy of the text: the position is found in a fresh one.
    if (offset >= 0 && BytesToUtf8(bytes, utf8, byteEncoding, error))
        Locate(utf8, offset, error);
    return false;
}

bool TXMLDocument::LoadFromXmlText(const QString& text, QString* error)
{
    return LoadWithTextError(error, [&](TXmlLoadError& why) { return LoadFromXmlText(text, why); });
}

bool TXMLDocument::LoadFromXmlText(const QString& text, TXmlLoadError& error)
{
    error = TXmlLoadError();
    auto toUtf8 = [&text] {
        QByteArray utf8 = text.toUtf8();
        if (utf8.startsWith("\xEF\xBB\xBF"))
            utf8.remove(0, 3);
        return utf8;
    };
    QByteArray utf8 = toUtf8();
    if (utf8.size() > kMaxFileBytes)
        return error.Set(TXmlLoadError::xeTooLarge, QStringLiteral("text longer than %1 bytes").arg(kMaxFileBytes),
                         kMaxFileBytes);
    qint64 offset = -1;
    if (LoadUtf8(std::move(utf8), QString(), error, offset))
        return true;
    if (offset >= 0)
        Locate(toUtf8(), offset, error);
    return false;
}

bool TXMLDocument::LoadFromFile(const QString& path, QString* error)
{
    return LoadWithTextError(error, [&](TXmlLoadError& why) { return LoadFromFile(path, why); });
}

bool TXMLDocument::LoadFromFile(const QString& path, TXmlLoadError& error)
{
    error = TXmlLoadError();
    QByteArray bytes;
    tvfile::TReadFailure failure;
    if (tvfile::ReadRegularFile(path, bytes, kMaxFileBytes, failure))
        return LoadFromBytes(bytes, error);
    switch (failure.kind) {
    case tvfile::TReadFailure::rfNotRegular: error.Set(TXmlLoadError::xeNotRegularFile, failure.Text()); break;
    case tvfile::TReadFailure::rfTooLarge: error.Set(TXmlLoadError::xeTooLarge, failure.Text(), kMaxFileBytes); break;
    default:
        error.Set(TXmlLoadError::xeCannotRead, failure.Text());
        error.systemError = failure.systemError;
        break;
    }
    return false;
}

bool TXMLDocument::LoadUtf8(QByteArray utf8, const QString& byteEncoding, TXmlLoadError& error, qint64& offset)
{
    // XML has no NUL character; UTF-16 or UTF-32 without byte-order mark ends up here.
    if (utf8.contains('\0'))
        return error.Set(TXmlLoadError::xeEncoding, QStringLiteral("NUL character in the text (wrong encoding?)"));
    // Counted before parsing, so that a file of tiny elements or attributes is refused
    // before its tree takes the memory.
    if (!WithinCountBounds(utf8, error))
        return false;
    // Entities of a document type declaration are never expanded: pugixml only knows the
    // five predefined ones and character references. Line ends are kept as they stand,
    // so that a carriage return written as a reference survives saving and loading; a
    // text that is the only content of its element is kept even when it is blank.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single
                             | pugi::parse_declaration | pugi::parse_doctype;
    auto dom = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result
        = dom->load_buffer_inplace(utf8.data(), size_t(utf8.size()), options, pugi::encoding_utf8);
    if (!result) {
        offset = qint64(result.offset);
        if (result.status == pugi::status_no_document_element)
            return error.Set(TXmlLoadError::xeEmpty, QString::fromUtf8(result.description()));
        return error.Set(TXmlLoadError::xeSyntax, QString::fromUtf8(result.description()));
    }
    if (!CheckTree(*dom, error))
        return false;

    // Saved again, a document from bytes is written as those bytes were, whatever its
    // declaration claimed; text keeps what its declaration said.
    QString version;
    QString encoding = byteEncoding;
    if (const pugi::xml_node decl = dom->first_child(); decl.type() == pugi::node_declaration) {
        version = QString::fromUtf8(decl.attribute("version").value());
        if (byteEncoding.isEmpty())
            encoding = QString::fromUtf8(decl.attribute("encoding").value());
        dom->remove_child(decl);
    }
    DetachAll();
    m_dom = std::move(dom);
    m_buffer = std::move(utf8);
    m_version = version;
    m_encoding = encoding;
    return true;
}

bool TXMLDocument::SaveToBytes(QByteArray& bytes, QString* error) const
{
    const bool utf16 = m_encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0;
    if (!utf16 && !m_encoding.isEmpty() && m_encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("cannot save in the encoding \"%1\"").arg(m_encoding);
        return false;
    }
    if (!IsPlainDeclarationText(m_version) || !IsPlainDeclarationText(m_encoding)) {
        if (error)
            *error = QStringLiteral("invalid XML declaration");
        return false;
    }
    QString decl;
    if (!m_version.isEmpty()) {
        decl = QStringLiteral("<?xml version=\"%1\"").arg(m_version);
        if (!m_encoding.isEmpty())
            decl += QStringLiteral(" encoding=\"%1\"").arg(m_encoding);
        decl += QStringLiteral("?>");
    }
    const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    const pugi::xml_encoding encoding = utf16 ? pugi::encoding_utf16_le : pugi::encoding_utf8;
    // Measuring first and allocating once is several times faster than letting the
    // array grow: serialising is cheap, copying and fresh memory are not.
    TByteCounter counter;
    m_dom->save(counter, "", flags, encoding);
    bytes.clear();
    bytes.reserve(qsizetype(counter.size) + 2 * (decl.size() + 1));
    TByteArrayWriter writer(bytes);
    if (utf16) {
        bytes.append("\xFF\xFE", 2);
        for (const QChar c : decl) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    } else {
        bytes.append(decl.toUtf8());
    }
    m_dom->save(writer, "", flags, encoding);
    return true;
}

bool TXMLDocument::WithinLoadLimits(const QByteArray& bytes, QString* error) const
{
    if (bytes.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("file larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    TXmlLoadError why;
    const pugi::xml_node root = m_dom->document_element();
    if (WithinCountBounds(bytes, why) &&
        (!root || WalkTree(root, [&why](pugi::xml_node node, int depth) { return WithinLoadBounds(node, depth, why); })))
        return true;
    if (error)
        *error = why.text;
    return false;
}

tvfile::TSaveStatus TXMLDocument::SaveToFile(const QString& path, QString* error, unsigned newFileMode) const
{
    QByteArray bytes;
    if (!SaveToBytes(bytes, error) || !WithinLoadLimits(bytes, error))
        return tvfile::TSaveStatus::Failed;
    return tvfile::SaveFileSafely(path, bytes, newFileMode, error);
}

IXMLDocument NewXMLDocument(const QString& version)
{
    auto doc = std::make_shared<TXMLDocument>();
    doc->SetVersion(version);
    return doc;
}
