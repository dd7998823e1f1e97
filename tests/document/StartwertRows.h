#pragma once
// Print-list tables as plain rows for comparisons, and the message boxes a test saw.

#include "data/Startwert.h"
#include "platform/MessageBox.h"

#include <QStringList>

#include <ostream>
#include <vector>

struct TRow {
    QString name;
    int kind = 0;
    bool countRow = false;
    std::vector<QString> values;
    bool operator==(const TRow&) const = default;
};

inline void PrintTo(const TRow& r, std::ostream* os)
{
    *os << r.name.toStdString() << "/" << r.kind << (r.countRow ? "/count" : "") << " [";
    for (const QString& v : r.values)
        *os << '"' << v.toStdString() << "\" ";
    *os << "]";
}

// Every row of the table, padded to the longest.
inline std::vector<TRow> Rows(TStartwert& table)
{
    int rows = 0, entries = 0;
    table.GetDimensions(rows, entries);
    std::vector<TRow> out;
    for (int i = 0; i < rows; ++i) {
        TRow r;
        TGraphAtom* owner = nullptr;
        table.GetZeile(i, r.name, r.kind, r.countRow, owner, r.values);
        out.push_back(r);
    }
    return out;
}

// Collects the message boxes shown while it lives.
class TShownMessages {
public:
    TShownMessages()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, TMsgIcon icon, int) {
            texts << text;
            icons.push_back(icon);
            return int(mrOk);
        });
    }
    ~TShownMessages() { SetMessageBoxHandler(nullptr); }
    TShownMessages(const TShownMessages&) = delete;
    TShownMessages& operator=(const TShownMessages&) = delete;

    QStringList texts;
    std::vector<TMsgIcon> icons;
};
