#pragma once
// Label documents in memory for the print list, print history and database tests:
// a fresh document as the label writes it, its saved bytes and text, and the first
// element of a name below the root of a loaded file.

#include "data/ZwDatabase.h"
#include "labelfile/LabelFile.h"
#include "platform/Translator.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace labeldata {

inline IXMLDocument NewLabelDocument()
{
    IXMLDocument doc = NewXMLDocument(QStringLiteral("1.0"));
    doc->SetEncoding(QStringLiteral("UTF-16"));
    GetLabelData(doc);  // the root, as the label page's writer makes it first
    return doc;
}

inline QByteArray SavedBytes(const IXMLDocument& doc)
{
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(SaveLabelFile(doc, bytes, &error)) << error.toStdString();
    return bytes;
}

// The saved bytes as text, byte-order mark removed.
inline QString SavedText(const IXMLDocument& doc)
{
    const QByteArray bytes = SavedBytes(doc);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder.decode(bytes.mid(2));
}

inline QString FileText(const QString& body)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><labeldata>)") + body +
           QStringLiteral("</labeldata>");
}

// A file whose root holds nothing.
inline QString EmptyFileText() { return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><labeldata/>)"); }

inline IXMLDocument Load(const QByteArray& bytes)
{
    QString error;
    IXMLDocument doc = LoadLabelFile(bytes, &error);
    EXPECT_NE(doc, nullptr) << error.toStdString();
    return doc;
}

inline IXMLDocument LoadText(const QString& body)
{
    QString error;
    IXMLDocument doc = LoadLabelXmlText(QStringLiteral("<labeldata>") + body + QStringLiteral("</labeldata>"), &error);
    EXPECT_NE(doc, nullptr) << error.toStdString();
    return doc;
}

// The n-th element of that name below the root, or null.
inline IXMLNode Element(const IXMLDocument& doc, const char* name, int n = 0)
{
    for (pugi::xml_node c = doc->Dom().document_element().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0 && n-- == 0)
            return doc->NodeFor(c);
    return nullptr;
}

// Switches the interface language for one test and back.
class LanguageScope {
public:
    explicit LanguageScope(TTranslator::Language language) : m_old(TTranslator::Instance().GetLanguage())
    {
        TTranslator::Instance().SetLanguage(language);
    }
    ~LanguageScope() { TTranslator::Instance().SetLanguage(m_old); }
    void Set(TTranslator::Language language) { TTranslator::Instance().SetLanguage(language); }

private:
    TTranslator::Language m_old;
};

inline TZwDatabaseSelKrit Criterion(const QString& column, const QString& op, const QString& cmp, int kind,
                                    const QString& value)
{
    TZwDatabaseSelKrit k;
    k.SetColumn(column);
    k.SetOperator(op);
    k.SetComparison(cmp);
    k.SetKind(kind);
    k.SetValue(value);
    return k;
}

}  // namespace labeldata
