#pragma once
// The values a label file's load moved into their ranges (TGraphAtom::LoadedInRange),
// and how they are told once the load has succeeded: a log line each (level 1, "W",
// source "LoadLabel", which an unattended run copies to standard error), and in a
// window a warning that lists them. A quiet run (command line, automation) shows no
// window; its log lines are the message. The file itself is not touched: it keeps its
// values until the label is saved.

#include "model/LabelContext.h"

#include <QString>

#include <vector>

class TLoadAdjustments {
public:
    // The log names at most this many values, the warning the first kShown of them;
    // each then says how many more there were.
    static constexpr int kMaxLogged = 100;
    static constexpr int kShown = 10;

    void Clear();
    void Note(const TAdjustedValue& value);
    int Count() const { return m_count; }

    // One value as the log and the warning name it, in the interface language.
    static QString Describe(const TAdjustedValue& value);
    // Tells what the load of fileName moved, as described above, and forgets it.
    void Report(const QString& fileName);

private:
    std::vector<TAdjustedValue> m_values;  // the first kMaxLogged
    int m_count = 0;
};
