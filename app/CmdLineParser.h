#pragma once
// The program's command line as instructions for unattended work: the label file
// (and read-only), the window mode, object changes, selection-criteria values, what to
// print, the result file, quit, and the automation start. It parses once, in its
// constructor, and then only answers. The first error ends the parse: every result is
// cleared again except the result-file name and the selection criteria (so the result
// file is still written), and the error text names the option near the error. The
// parser never shows a message itself.
//
// Tokens are the arguments as given. With "-fulltransp" as the first argument the
// line "trivanta ARG1 ARG2 ..." is split again by the parser itself: a backslash
// escapes the next character ("\n" is a line feed), double quotes group blanks, and
// "-fulltransp" disappears wherever it stands.

#include "core/SelectionCriteria.h"
#include "document/LabelModification.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether an argument is the automation switch: "AUTOMATION" in any case, alone or
// after one "/" or "-" (a path that merely contains the word is a file).
bool IsAutomationSwitch(const QString& argument);
// Whether the program is started as the automation server (the switch comes first).
bool IsAutomationStart(const QStringList& arguments);

// The tokens the parser reads: the arguments as given, or, with "-fulltransp" first,
// the line split again as described above.
QStringList CommandLineTokens(const QStringList& arguments);

class TCmdLineParser {
public:
    // arguments: the program's arguments without the program itself (argv[1..]).
    explicit TCmdLineParser(const QStringList& arguments);

    // Empty when the command line was accepted; else the translated error.
    QString GetErrorText() const { return m_ErrorText; }
    bool IsAutomation() const { return m_bAutomation; }
    // Whether "-mode" was given; mode 0 normal, 1 minimised, 2 maximised.
    bool GetMode(int& mode) const;
    bool IsQuit() const { return m_bQuit; }
    QString GetFileName() const { return m_FileName; }
    bool IsReadOnly() const { return m_bReadOnly; }

    int GetModificationCount() const { return int(m_Modifications.size()); }
    // A copy of the change with that 0-based index; std::out_of_range outside.
    TLabelModification GetModification(int index) const;

    // Whether "-print" was given, with its labels and copies (0 and 0 without it).
    bool GetPrint(int& labels, int& copies) const;
    QString GetResultFile() const { return m_ResultFile; }

    int GetSelectionCriteriaCount() const { return int(m_SelectionCriteria.size()); }
    // A copy of the entry with that 0-based index; std::out_of_range outside.
    TSelectionCriteria GetSelectionCriteria(int index) const;

    bool IsFullTransp() const { return m_bFullTransp; }

private:
    void Reset();
    void Parse();
    QString NextToken(bool restart);
    void UngetToken();
    QString ProtectBackslashes(const QString& value) const;

    // One step of the parse per option; false after an error was set.
    bool ParseLoad();
    bool ParseMode();
    bool ParseObject();
    bool ParseSelCrit();
    bool ParsePrint();
    bool ParseResultFile();
    // Reads the next key=value token of an option's list into token; false at the end
    // of the list (the end of the line, or an option or empty token, given back).
    bool NextListToken(QString& token);
    bool SetError(const QString& option);

    int TokenCount() const;
    const QString& TokenAt(int index) const;

    const QStringList m_Arguments;

    QString m_ErrorText;
    QString m_FileName;
    bool m_bAutomation = false;
    bool m_bModeGiven = false;
    int m_Mode = 0;
    bool m_bQuit = false;
    bool m_bPrint = false;
    int m_Labels = 0;
    int m_Copies = 0;
    int m_TokenPos = 0;
    bool m_bReadOnly = false;
    QString m_ResultFile;
    bool m_bFullTransp = false;
    QList<TLabelModification> m_Modifications;
    QList<TSelectionCriteria> m_SelectionCriteria;
    QStringList m_Tokens;  // what the parser reads (CommandLineTokens)
};
