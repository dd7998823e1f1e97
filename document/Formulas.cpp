// Recalculating a label's formulas in dependency order.
//
// A formula may read other objects by name (FIELD), formulas among them; a formula
// must be evaluated after every formula it reads. The reads form a graph over the
// formula objects. One depth-first search finds what lies on a reference cycle or
// reads one (such formulas cannot be evaluated and are marked circular); over the rest,
// which form an acyclic graph, a formula's level is the length of the longest chain of
// formulas reading it, and evaluation runs from the highest level down. Both are linear
// in the number of formulas and references, whatever the shape of the graph.

#include "document/Etikette.h"

#include "core/TranslatedText.h"
#include "data/ParseNode.h"
#include "model/DataField.h"
#include "model/GraphText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The data field of a text or barcode whose content is a formula; null otherwise.
TDataField* FormulaFieldOf(TGraphAtom* atom)
{
    TDataField* field = DataFieldOf(atom);
    return field && field->IsFormulaField() && atom->GetParseNode() ? field : nullptr;
}

// Upper-cased name -> the first object of that name in list order, as
// FindObjectByName finds it.
QHash<QString, TGraphAtom*> BuildNameIndex(const TGraphObjPtrVectType& list)
{
    QHash<QString, TGraphAtom*> index;
    index.reserve(qsizetype(list.size()));
    for (TGraphAtom* atom : list) {
        const QString name = atom->GetName().toUpper();
        if (!index.contains(name))
            index.insert(name, atom);
    }
    return index;
}

// The formula objects in list order and, for each, the formulas it reads (each once).
// A name that finds no object, or an object whose content is not a formula, is no
// edge: reading a fixed text or a counter orders nothing.
struct TFormulaGraph {
    std::vector<TGraphAtom*> nodes;
    std::vector<std::vector<int>> reads;
};

TFormulaGraph BuildFormulaGraph(const std::vector<TGraphAtom*>& formulas, const QHash<QString, TGraphAtom*>& names)
{
    TFormulaGraph graph;
    graph.nodes = formulas;
    QHash<const TGraphAtom*, int> nodeOf;
    nodeOf.reserve(qsizetype(formulas.size()));
    for (std::size_t i = 0; i < formulas.size(); ++i)
        nodeOf.insert(formulas[i], int(i));
    graph.reads.resize(graph.nodes.size());
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        // The tree's names are upper-cased and each listed once.
        const QStringList fieldNames = graph.nodes[i]->GetParseNode()->GetFieldNames();
        for (const QString& name : fieldNames) {
            const auto target = nodeOf.constFind(names.value(name, nullptr));
            if (target != nodeOf.constEnd())
                graph.reads[i].push_back(*target);
        }
    }
    return graph;
}

// What the search finds: per formula whether it is circular, and for every other
// formula its level; maxLevel is the highest level (0 without formulas).
struct TFormulaOrder {
    std::vector<char> circular;
    std::vector<int> level;
    int maxLevel = 0;
};

TFormulaOrder OrderFormulas(const TFormulaGraph& graph)
{
    const std::size_t n = graph.nodes.size();
    TFormulaOrder order;
    order.circular.assign(n, 0);
    order.level.assign(n, 0);

    // Iterative depth-first search with three colours: a reference to a formula still
    // on the path (grey) closes a cycle; a finished formula (black) passes on whether
    // it reads a cycle. Every formula on the path back to the cycle then reads one.
    enum : char { eWhite, eGrey, eBlack };
    std::vector<char> colour(n, eWhite);
    std::vector<int> finished;
    finished.reserve(n);
    struct TFrame {
        int node;
        std::size_t next;
    };
    std::vector<TFrame> path;
    for (std::size_t root = 0; root < n; ++root) {
        if (colour[root] != eWhite)
            continue;
        colour[root] = eGrey;
        path.push_back({int(root), 0});
        while (!path.empty()) {
            const int u = path.back().node;
            const std::vector<int>& out = graph.reads[std::size_t(u)];
            if (path.back().next < out.size()) {
                const int w = out[path.back().next++];
                if (colour[std::size_t(w)] == eWhite) {
                    colour[std::size_t(w)] = eGrey;
                    path.push_back({w, 0});
                } else if (colour[std::size_t(w)] == eGrey || order.circular[std::size_t(w)]) {
                    order.circular[std::size_t(u)] = 1;
                }
                continue;
            }
            colour[std::size_t(u)] = eBlack;
            finished.push_back(u);
            path.pop_back();
            if (!path.empty() && order.circular[std::size_t(u)])
                order.circular[std::size_t(path.back().node)] = 1;
        }
    }

    // A formula that reads no cycle finishes after everything it reads, so in reverse
    // finishing order every reader comes before what it reads.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        const std::size_t u = std::size_t(*it);
        if (order.circular[u])
            continue;
        for (const int w : graph.reads[u]) {
            order.level[std::size_t(w)] = std::max(order.level[std::size_t(w)], order.level[u] + 1);
            order.maxLevel = std::max(order.maxLevel, order.level[std::size_t(w)]);
        }
    }
    return order;
}

QString FieldError(const TGraphAtom* atom, const QString& error)
{
    return FormatTranslatedText(QStringLiteral("IDT_FORMULAERRORFIELD"), {atom->GetName(), error});
}

// Keeps the first error only.
class TFirstError {
public:
    void Keep(const QString& text)
    {
        if (!m_Text)
            m_Text = text;
    }
    bool Failed() const { return m_Text.has_value(); }
    QString Text() const { return m_Text.value_or(QString()); }

private:
    std::optional<QString> m_Text;
};

// Empties the document's name index when the calculation ends, also by an exception.
class TNameIndexScope {
public:
    TNameIndexScope(const QHash<QString, TGraphAtom*>*& slot, const QHash<QString, TGraphAtom*>& index)
        : m_rSlot(slot)
    {
        m_rSlot = &index;
    }
    ~TNameIndexScope() { m_rSlot = nullptr; }
    TNameIndexScope(const TNameIndexScope&) = delete;
    TNameIndexScope& operator=(const TNameIndexScope&) = delete;

private:
    const QHash<QString, TGraphAtom*>*& m_rSlot;
};

}  // namespace

bool TEtikette::CalcFormulas(QString& error)
{
    error.clear();
    TFirstError first;

    // A mark left by an earlier calculation must not outlive a cycle edited away.
    for (TGraphAtom* atom : m_aMainObjectVect) {
        if (TParseNode* tree = atom->GetParseNode()) {
            tree->SetLevel(0);
            tree->SetReferenced(false);
            tree->SetCircularDependency(false);
        }
    }

    // The status line is only there in a label window; a print run calculates for
    // every row and label, and needs no text it would not show.
    auto showDone = [this] {
        if (m_pMDIChild)
            ShowStatus(1, GetTranslatedText("IDT_ALLFORMULACALCOK"));
    };
    // A label without formulas has nothing to order or evaluate.
    if (std::none_of(m_aMainObjectVect.begin(), m_aMainObjectVect.end(),
                     [](TGraphAtom* atom) { return FormulaFieldOf(atom) != nullptr; })) {
        showDone();
        return true;
    }

    const QHash<QString, TGraphAtom*> names = BuildNameIndex(m_aMainObjectVect);
    const TNameIndexScope scope(m_pNameIndex, names);

    // Every formula parsed first: the names it reads are then those of its current
    // text (a formula changed since the last calculation reads anew), and the values of
    // the last evaluation are forgotten.
    TFirstError firstParseError;
    std::vector<TGraphAtom*> formulas;
    for (TGraphAtom* atom : m_aMainObjectVect) {
        if (!FormulaFieldOf(atom))
            continue;
        formulas.push_back(atom);
        QString parseError;
        if (!atom->GetParseNode()->Parse(parseError))
            firstParseError.Keep(parseError);
    }

    const TFormulaGraph graph = BuildFormulaGraph(formulas, names);
    const TFormulaOrder order = OrderFormulas(graph);

    // Levels, and the marks of the circular formulas (evaluated last, they fail). A
    // cycle is reported before any parse error.
    std::vector<std::vector<TGraphAtom*>> byLevel(std::size_t(order.maxLevel) + 1);
    std::vector<TGraphAtom*> circular;
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        TGraphAtom* atom = graph.nodes[i];
        TParseNode* tree = atom->GetParseNode();
        if (order.circular[i]) {
            tree->SetCircularDependency(true);
            first.Keep(FieldError(atom, GetTranslatedText("IDT_CALC_CIRCDEPEND")));
            circular.push_back(atom);
        } else {
            tree->SetLevel(order.level[i]);
            byLevel[std::size_t(order.level[i])].push_back(atom);
        }
    }
    if (firstParseError.Failed())
        first.Keep(firstParseError.Text());

    auto evaluate = [this, &first](TGraphAtom* atom) {
        QString evaluationError;
        if (!atom->GetParseNode()->Evaluate(this, evaluationError))
            first.Keep(FieldError(atom, evaluationError));
        if (auto* text = dynamic_cast<TGraphText*>(atom))
            text->UpdateCalculatedText();
    };
    for (auto level = byLevel.rbegin(); level != byLevel.rend(); ++level)
        for (TGraphAtom* atom : *level)
            evaluate(atom);
    for (TGraphAtom* atom : circular)
        evaluate(atom);

    if (first.Failed()) {
        error = first.Text();
        return false;
    }
    showDone();
    return true;
}
