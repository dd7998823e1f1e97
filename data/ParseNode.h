#pragma once
// The formula tree of a data field: the formula text, and once parsed, one node per
// function call or constant with its argument nodes.
//
// A formula is a call of a named function whose arguments are numbers, quoted texts
// and further calls, nested to any depth the parser allows. FIELD(name) reads the
// current text of another text or barcode object of the label; every other name goes
// to the calculation library. Calling order: SetFormula (when the text changed), Parse,
// Evaluate, GetResult. Every recalculation parses again, since Evaluate keeps the
// values of a tree that was already evaluated.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class TFieldReader;

class TParseNode {
public:
    // Function calls nest at most this deep; deeper formulas are refused when parsed,
    // so that no formula can exhaust the stack.
    static constexpr int kMaxNesting = 100;
    // The values one evaluation computes (function results and FIELD texts) come to at
    // most this many characters in all; the evaluation stops at the call that passes it
    // (IDT_CALC_TOOLONG), so no formula can take more memory or time than that.
    static constexpr qsizetype kMaxEvaluationLength = 1000000;

    TParseNode() = default;
    virtual ~TParseNode();
    TParseNode(const TParseNode&) = delete;
    TParseNode& operator=(const TParseNode&) = delete;

    // Deep copy: level, texts and flags, clones of the child nodes and the field names.
    void Assign(const TParseNode& source);

    // Clears the tree and stores the formula without carriage returns and line feeds.
    void SetFormula(const QString& formula);
    QString GetFormula() const { return m_sFormula; }

    // Builds the tree from the stored formula. False with the translated message when
    // the formula does not parse (the error flag is set then) or the node is marked as
    // part of a reference cycle (the error flag stays as it was).
    bool Parse(QString& error);
    // Computes the values; FIELD reads through fields (null: no object is found).
    // False with the translated message; a failing node keeps the calculation-error
    // text as its value. A tree already evaluated keeps its values. See
    // kMaxEvaluationLength for the limit of one evaluation.
    bool Evaluate(TFieldReader* fields, QString& error);
    // The translated calculation-error text when the node has an error or is part of a
    // cycle; the value when evaluated; else an empty text.
    QString GetResult() const;

    // Deletes the child nodes, empties the texts and clears evaluated, error and
    // circular flags; level and referenced flag stay.
    void Clear();
    // Deletes every child node and empties the field names.
    void DeleteChildren();
    // Forgets every value of the subtree (evaluated and error flags cleared).
    void ResetEvaluation();

    // Names of the objects that FIELD calls in this subtree read: upper case, each
    // once, in order of first appearance.
    QStringList GetFieldNames() const { return m_aFieldNames; }
    void AddFieldName(const QString& name);
    void AddFieldNames(const QStringList& names);
    bool ReferencesField(const QString& name) const;

    bool HasError() const { return m_bError; }
    bool IsEvaluated() const { return m_bEvaluated; }
    int GetLevel() const { return m_iLevel; }
    void SetLevel(int level) { m_iLevel = level; }
    void SetReferenced(bool referenced) { m_bReferenced = referenced; }
    bool IsReferenced() const { return m_bReferenced; }
    // Set when the formula lies on a reference cycle or reads one; cleared before each
    // calculation of the label.
    void SetCircularDependency(bool circular) { m_bCircularDependency = circular; }
    bool HasCircularDependency() const { return m_bCircularDependency; }
    // Upper case; empty for a constant.
    QString GetFunctionName() const { return m_sFunctionName; }
    int GetChildCount() const { return int(m_aChildren.size()); }
    const TParseNode* GetChild(int index) const { return m_aChildren.at(std::size_t(index)); }

private:
    bool ParseAt(QString& error, int depth);
    // spent: characters of the values this evaluation made so far.
    bool EvaluateAt(TFieldReader* fields, QString& error, qsizetype& spent);
    // Counts this node's new value; fails the node when it passes the limit.
    bool Spend(qsizetype& spent, QString& error);
    // Sets the error flag and the message of key with its arguments; always false.
    bool Fail(QString& error, const char* key, const QStringList& arguments = {});

    int m_iLevel = 0;
    QString m_sFormula;
    QString m_sFunctionName;  // upper case; empty for constants
    QString m_sValue;
    bool m_bEvaluated = false;
    bool m_bError = false;
    bool m_bCircularDependency = false;
    bool m_bReferenced = false;
    std::vector<TParseNode*> m_aChildren;  // owned, argument order
    QStringList m_aFieldNames;             // upper case, each once
    QSet<QString> m_FieldNameSet;          // the same names, for the membership test
};
