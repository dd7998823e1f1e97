#pragma once
// The object behind one row of the set-up dialog's criteria grid (the cell holds the
// column): the criterion's operator, comparison and kind, with its constant value and
// its query name kept apart; only the one its kind uses is committed. The row owns it.

#include <QString>

#include <cstdint>

class TSelKrit {
public:
    TSelKrit() = default;
    TSelKrit(const QString& op, const QString& comparison, std::int32_t kind)
        : m_sOperator(op), m_sComparison(comparison), m_iKind(kind)
    {
    }
    virtual ~TSelKrit() = default;

    QString m_sOperator;       // "AND" or "OR"
    QString m_sComparison;     // "=", "<>", "<", "<=", ">", ">="
    std::int32_t m_iKind = 0;  // 0 constant value, 1 asked at print time
    QString m_sConstantValue;
    QString m_sQueryName;
};
