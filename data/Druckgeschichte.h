#pragma once
// The print history of a label: one entry per print pass with its time, user, count,
// cancel flag and the values of the variable objects. The label keeps it in the label
// file as the element "printhist"; it only grows.

#include "labelfile/XmlBinding.h"
#include "platform/DateTime.h"

#include <QString>

#include <vector>

class TStartwert;

// The class name is spelled this way in the program's interfaces.
class TDruckgeschichteVaraibleData {
public:
    TDruckgeschichteVaraibleData() = default;
    TDruckgeschichteVaraibleData(const QString& fieldName, const QString& value)
        : m_sFieldName(fieldName), m_sValue(value)
    {
    }
    virtual ~TDruckgeschichteVaraibleData() = default;
    TDruckgeschichteVaraibleData(const TDruckgeschichteVaraibleData&) = default;
    TDruckgeschichteVaraibleData& operator=(const TDruckgeschichteVaraibleData&) = default;

    QString GetFieldName() const { return m_sFieldName; }
    void SetFieldName(const QString& fieldName) { m_sFieldName = fieldName; }
    QString GetValue() const { return m_sValue; }
    void SetValue(const QString& value) { m_sValue = value; }

private:
    QString m_sFieldName;
    QString m_sValue;
};

class TDruckgeschichteZeile {
public:
    TDruckgeschichteZeile() = default;
    virtual ~TDruckgeschichteZeile() = default;
    TDruckgeschichteZeile(const TDruckgeschichteZeile&) = default;
    TDruckgeschichteZeile& operator=(const TDruckgeschichteZeile&) = default;

    TDateTime GetTimestamp() const { return m_Timestamp; }
    void SetTimestamp(TDateTime timestamp);
    QString GetName() const { return m_sName; }
    void SetName(const QString& name) { m_sName = name; }
    int GetItemsPrinted() const { return m_iItemsPrinted; }
    void SetItemsPrinted(int itemsPrinted) { m_iItemsPrinted = itemsPrinted; }
    bool GetCanceled() const { return m_bCanceled; }
    void SetCanceled(bool canceled) { m_bCanceled = canceled; }

    // The time stamp as the file held it when it was not a date and time in the file's
    // form (GetTimestamp is then 0 when it could not be read at all); it is saved back
    // unchanged. SetTimestamp drops it.
    bool HasStoredTimestampText() const { return m_bStoredTimestamp; }
    QString GetStoredTimestampText() const { return m_sStoredTimestamp; }
    void SetStoredTimestampText(const QString& text)
    {
        m_sStoredTimestamp = text;
        m_bStoredTimestamp = true;
    }

    void AddVariableData(const QString& fieldName, const QString& value);
    int GetVariableDataCount() const { return int(m_aVariableData.size()); }
    // Both outputs empty for an index outside the pairs.
    void GetVariableData(int index, QString& fieldName, QString& value) const;

private:
    TDateTime m_Timestamp{0.0};
    QString m_sName;  // the user who printed
    int m_iItemsPrinted = 0;
    bool m_bCanceled = false;
    std::vector<TDruckgeschichteVaraibleData> m_aVariableData;
    QString m_sStoredTimestamp;
    bool m_bStoredTimestamp = false;
};

class TDruckgeschichte {
public:
    TDruckgeschichte() = default;
    virtual ~TDruckgeschichte() = default;
    TDruckgeschichte(const TDruckgeschichte&) = default;
    TDruckgeschichte& operator=(const TDruckgeschichte&) = default;

    // Appends a copy as the newest entry.
    void Add(const TDruckgeschichteZeile& zeile) { m_aZeilen.push_back(zeile); }
    int GetCount() const { return int(m_aZeilen.size()); }
    // Copies the entry; false outside the entries.
    bool GetZeile(int index, TDruckgeschichteZeile& zeile) const;
    void Clear() { m_aZeilen.clear(); }

    // Appends "printhist" to the document's "labeldata" root; nothing without entries.
    void SaveToXml(const IXMLDocument& document);
    // Replaces the history by the entries of one "printhist" element; false when it has
    // no children or could not be read (the entries read before stay).
    bool LoadFromXml(const IXMLNode& node, const QString& fileVersion);

private:
    std::vector<TDruckgeschichteZeile> m_aZeilen;  // oldest first
};

// The user name a print pass is recorded under: the login name, "---" when it cannot
// be found or is longer than 99 characters.
QString GetPrintUserName();

// The entry of a print pass before it is sent: the given time, the user, the labels of
// the pass, not cancelled, and the first value of every row of the pass's start-values
// table that has values. The print run sets the cancel flag after sending and adds it.
TDruckgeschichteZeile MakeDruckgeschichteZeile(TDateTime timestamp, int itemsPrinted, const TStartwert& werte);
