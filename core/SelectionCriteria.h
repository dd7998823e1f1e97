#pragma once
// One "-selcrit" entry of the command line: a selection criterion's name and the value
// it takes instead of asking for it. Both are empty when new; copied by value.

#include <QString>

class TSelectionCriteria {
public:
    // Read directly by the database selection.
    QString m_Name;

    void SetName(const QString& name) { m_Name = name; }
    void SetValue(const QString& value) { m_Value = value; }
    QString GetValue() const { return m_Value; }

private:
    QString m_Value;
};
