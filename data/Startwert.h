#pragma once
// Start values and print list of a label: one row per variable field (or count), one
// value per entry; entry i of every row together is one print-list line. The label
// keeps its print list in the label file as the element "printlist".

#include "labelfile/XmlBinding.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class TGraphAtom;

class TStartwertZeile {
public:
    // Row kinds.
    static constexpr int kField = 0;        // a label object's value
    static constexpr int kLabels = 1;       // number of labels of the entry
    static constexpr int kCopies = 2;       // copies per label
    static constexpr int kBlankLabels = 3;  // blank labels fed after the entry

    TStartwertZeile() = default;
    TStartwertZeile(const QString& fieldName, int sortNumber, int kind, bool countRow, TGraphAtom* owner)
        : m_sFieldName(fieldName), m_iSortNumber(sortNumber), m_iKind(kind), m_bCountRow(countRow), m_pOwner(owner)
    {
    }
    virtual ~TStartwertZeile() = default;
    TStartwertZeile(const TStartwertZeile&) = default;
    TStartwertZeile& operator=(const TStartwertZeile&) = default;
    TStartwertZeile(TStartwertZeile&&) noexcept = default;
    TStartwertZeile& operator=(TStartwertZeile&&) noexcept = default;

    QString GetFieldName() const { return m_sFieldName; }
    void SetFieldName(const QString& name) { m_sFieldName = name; }
    int GetSortNumber() const { return m_iSortNumber; }
    void SetSortNumber(int sortNumber) { m_iSortNumber = sortNumber; }
    int GetKind() const { return m_iKind; }
    void SetKind(int kind) { m_iKind = kind; }
    bool GetCountRow() const { return m_bCountRow; }
    void SetCountRow(bool countRow) { m_bCountRow = countRow; }
    TGraphAtom* GetOwner() const { return m_pOwner; }
    void SetOwner(TGraphAtom* owner) { m_pOwner = owner; }

    // Value i; empty outside the values.
    QString GetValue(int index) const;
    // Every value, in entry order.
    std::vector<QString> GetValues() const;
    void AddValue(const QString& value);
    // Appends empty values until the row holds count values.
    void PadValues(int count);
    // Takes the other row's values.
    void AssignValues(const TStartwertZeile& other);
    void ClearValues();
    int GetValueCount() const { return m_iValueCount; }

private:
    QString m_sFieldName;
    int m_iSortNumber = 0;
    int m_iKind = 0;           // 0 object field, 1 labels, 2 copies, 3 blank labels
    bool m_bCountRow = false;  // a count row of the program, not of an object
    TGraphAtom* m_pOwner = nullptr;  // not owned; may be null
    // Only the values that are not empty are kept, with their entry, in entry order:
    // a row that a long list names late (or seldom) costs nothing for the entries it
    // leaves empty, so a list takes memory in proportion to its text.
    std::vector<std::pair<int, QString>> m_aFilled;
    int m_iValueCount = 0;
};

class TStartwert {
public:
    TStartwert() = default;
    virtual ~TStartwert() = default;
    TStartwert(const TStartwert&) = default;
    TStartwert& operator=(const TStartwert&) = default;

    // Takes the other table's dialog mode and a copy of its rows.
    void Assign(const TStartwert& other);
    void SetDialogMode(bool dialogMode) { m_bDialogMode = dialogMode; }
    bool GetDialogMode() const { return m_bDialogMode; }
    // Removes all rows; the dialog mode stays.
    void Clear();

    // Appends a row without values; false, changing nothing, when the name exists.
    bool AddZeile(const QString& fieldName, int sortNumber, int kind, bool countRow, TGraphAtom* owner);
    // Puts the value at entry n of the named row, padding with empty values before it;
    // false for an unknown name or when the row already has a value at n.
    bool AddValue(const QString& fieldName, const QString& value, int entry);
    void ClearValues(const QString& fieldName);
    void RenameZeile(const QString& oldName, const QString& newName);
    // Orders the rows by "%04d%s" of sort number and name, compared as bytes; stable.
    void Sort();
    // Pads every row to the longest one; rows, and the values of the first row.
    void GetDimensions(int& rows, int& entries);

    int FindZeileByKind(int kind) const;
    int FindZeile(const QString& fieldName) const;
    // False, with empty name, kind -1, no flag, owner and values, outside the rows.
    bool GetZeile(int index, QString& fieldName, int& kind, bool& countRow, TGraphAtom*& owner,
                  std::vector<QString>& values) const;
    bool GetZeileName(int index, QString& fieldName) const;
    // A row's name, kind and flag with its value of one entry (empty past the row's
    // values), without copying the row's other values; false outside the rows.
    bool GetZeileValue(int index, int entry, QString& fieldName, int& kind, bool& countRow, QString& value) const;

    // Fills this freshly built table's rows with the values of a stored list. Object
    // rows match by name. A count row the program made matches the stored list's count
    // row of the same kind, whatever its name: the names are translated texts of the
    // language active when the list was written. An empty stored number of labels or
    // copies becomes "1"; an empty number of blank labels stays empty (none).
    void MergeStoredValues(const TStartwert& stored);

    // Appends "printlist" to the document's "labeldata" root; nothing without rows.
    void SaveToXml(const IXMLDocument& document);
    // Adds the rows and entries of one "printlist" element; false when it has no
    // children or could not be read (what was read stays).
    bool LoadFromXml(const IXMLNode& node, const QString& fileVersion);

private:
    TStartwertZeile* Zeile(const QString& fieldName);
    void Pad();
    void RebuildIndex();

    std::vector<TStartwertZeile> m_aZeilen;
    QHash<QString, int> m_RowIndex;  // row name -> its first row, so lookups do not scan
    bool m_bDialogMode = false;  // true: print list; false: start values
    bool m_bPadded = true;       // every row holds the same number of values
};
