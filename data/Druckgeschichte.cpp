#include "data/Druckgeschichte.h"

#include "core/LoginName.h"
#include "core/TraceThread.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "data/Startwert.h"
#include "labelfile/LabelFile.h"
#include "platform/Types.h"

#include <cstring>
#include <vector>


// ---------------------------------------------------------------------------------
// Entry

void TDruckgeschichteZeile::SetTimestamp(TDateTime timestamp)
{
    m_Timestamp = timestamp;
    m_sStoredTimestamp.clear();
    m_bStoredTimestamp = false;
}

void TDruckgeschichteZeile::AddVariableData(const QString& fieldName, const QString& value)
{
    m_aVariableData.emplace_back(fieldName, value);
}

void TDruckgeschichteZeile::GetVariableData(int index, QString& fieldName, QString& value) const
{
    if (index < 0 || std::size_t(index) >= m_aVariableData.size()) {
        fieldName.clear();
        value.clear();
        return;
    }
    fieldName = m_aVariableData[std::size_t(index)].GetFieldName();
    value = m_aVariableData[std::size_t(index)].GetValue();
}

// ---------------------------------------------------------------------------------
// History

bool TDruckgeschichte::GetZeile(int index, TDruckgeschichteZeile& zeile) const
{
    if (index < 0 || std::size_t(index) >= m_aZeilen.size())
        return false;
    zeile = m_aZeilen[std::size_t(index)];
    return true;
}

void TDruckgeschichte::SaveToXml(const IXMLDocument& document)
{
    if (m_aZeilen.empty())
        return;
    const IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    const IXMLprinthistType printhist = root->Get_printhist()->Add();
    if (!printhist)
        return;
    for (const TDruckgeschichteZeile& z : m_aZeilen) {
        const IXMLprinthistitemType item = printhist->Add();
        item->Set_timestamp(z.HasStoredTimestampText() ? z.GetStoredTimestampText() : DateTimeToText(z.GetTimestamp()));
        item->Set_name(EscapeText(z.GetName()));
        item->Set_itemsprinted(IntToText(z.GetItemsPrinted()));
        item->Set_canceled(BoolToText(z.GetCanceled()));
        for (int i = 0; i < z.GetVariableDataCount(); ++i) {
            QString fieldName;
            QString value;
            z.GetVariableData(i, fieldName, value);
            const IXMLprinthistitemfielddataType data = item->Add();
            data->Set_fieldname(EscapeText(fieldName));
            data->Set_value(EscapeText(value));
        }
    }
}

bool TDruckgeschichte::LoadFromXml(const IXMLNode& node, const QString& /*fileVersion*/)
{
    m_aZeilen.clear();
    if (!node)
        return false;
    const pugi::xml_node element = node->Node();
    if (!element.first_child())
        return false;
    try {
        for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element || std::strcmp(item.name(), "printhistitem") != 0)
                continue;
            TDruckgeschichteZeile z;
            const QString timestamp = ReadXmlAttribute(item, QStringLiteral("timestamp"));
            // One damaged time stamp must not cost the entries after it, nor, through the
            // next save, its own: the entry stays, and its text is written back as read.
            bool parsed = false;
            bool canonical = false;
            try {
                const TDateTime t = TextToDateTime(timestamp);
                z.SetTimestamp(t);
                parsed = true;
                canonical = DateTimeToText(t) == timestamp;
            } catch (const EConvertError&) {
            }
            if (!parsed)
                WriteTrace(2, QStringLiteral("W"), QStringLiteral("PrintHist"),
                           QStringLiteral("Entry %1: time stamp not readable, kept as written").arg(m_aZeilen.size() + 1));
            if (!canonical)
                z.SetStoredTimestampText(timestamp);
            z.SetName(UnescapeText(ReadXmlAttribute(item, QStringLiteral("name"))));
            z.SetItemsPrinted(TextToInt(ReadXmlAttribute(item, QStringLiteral("itemsprinted"))));
            z.SetCanceled(TextToBool(ReadXmlAttribute(item, QStringLiteral("canceled")), false));
            for (pugi::xml_node data = item.first_child(); data; data = data.next_sibling()) {
                if (data.type() != pugi::node_element || std::strcmp(data.name(), "printhistitemfielddata") != 0)
                    continue;
                z.AddVariableData(UnescapeText(ReadXmlAttribute(data, QStringLiteral("fieldname"))),
                                  UnescapeText(ReadXmlAttribute(data, QStringLiteral("value"))));
            }
            m_aZeilen.push_back(std::move(z));
        }
    } catch (...) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Recording a print pass

QString GetPrintUserName()
{
    const QString name = LoginName();
    return name.isEmpty() ? QStringLiteral("---") : name;
}

TDruckgeschichteZeile MakeDruckgeschichteZeile(TDateTime timestamp, int itemsPrinted, const TStartwert& werte)
{
    TDruckgeschichteZeile z;
    z.SetTimestamp(timestamp);
    z.SetName(GetPrintUserName());
    z.SetItemsPrinted(itemsPrinted);
    z.SetCanceled(false);
    QString name;
    int kind = 0;
    bool countRow = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    for (int i = 0; werte.GetZeile(i, name, kind, countRow, owner, values); ++i)
        if (!values.empty())
            z.AddVariableData(name, values.front());
    return z;
}
