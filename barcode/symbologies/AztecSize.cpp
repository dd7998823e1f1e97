#include "barcode/symbologies/AztecSize.h"

#include "core/ValueText.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------
// Symbols

// ISO/IEC 24778 capacities: compact and full-range symbols interleaved up to four
// layers, then full range 5..32, last the rune. Full range 1..3 and the rune are
// fixed sizes only.
constexpr TAztecSymbol kSymbols[kAztecSymbolCount] = {
    {15, 17, 6, true, 1},      {19, 21, 6, false, 5},     {19, 40, 6, true, 2},      {23, 48, 6, false, 6},
    {23, 51, 8, true, 3},      {27, 60, 8, false, 7},     {27, 76, 8, true, 4},      {31, 88, 8, true, 8},
    {37, 120, 8, true, 9},     {41, 156, 8, true, 10},    {45, 196, 8, true, 11},    {49, 240, 8, true, 12},
    {53, 230, 10, true, 13},   {57, 272, 10, true, 14},   {61, 316, 10, true, 15},   {67, 364, 10, true, 16},
    {71, 416, 10, true, 17},   {75, 470, 10, true, 18},   {79, 528, 10, true, 19},   {83, 588, 10, true, 20},
    {87, 652, 10, true, 21},   {91, 720, 10, true, 22},   {95, 790, 10, true, 23},   {101, 864, 10, true, 24},
    {105, 940, 10, true, 25},  {109, 1020, 10, true, 26}, {113, 920, 12, true, 27},  {117, 992, 12, true, 28},
    {121, 1066, 12, true, 29}, {125, 1144, 12, true, 30}, {131, 1224, 12, true, 31}, {135, 1306, 12, true, 32},
    {139, 1392, 12, true, 33}, {143, 1480, 12, true, 34}, {147, 1570, 12, true, 35}, {151, 1664, 12, true, 36},
    {11, 7, 4, false, 37},
};

// ---------------------------------------------------------------------------------
// The search

// What a row asks of the character.
enum TTest : std::uint8_t { tUpper, tLower, tMixed, tPunct /* or starts a pair */, tEndsPair, tDigit };

// A row of the child table: from the node's effective mode, a character passing the
// test is encoded in one mode and leaves the encoder in another (none: stays).
struct TRow {
    TAztecMode from;
    TTest test;
    TAztecMode encoded;
    TAztecMode after;
    int bits;
    const char* label;  // null: the character alone
};

constexpr TRow kRows[] = {
    {amUpper, tUpper, amUpper, amNone, 5, nullptr},
    {amUpper, tLower, amLower, amLower, 10, "[L/L]"},
    {amUpper, tMixed, amMixed, amMixed, 10, "[M/L]"},
    {amUpper, tPunct, amPunct, amNone, 10, "[P/S]"},
    {amUpper, tPunct, amPunct, amPunct, 15, "[M/L][P/L]"},
    {amUpper, tPunct, amPunct, amDigit, 14, "[D/L][P/S]"},
    {amUpper, tDigit, amDigit, amDigit, 9, "[D/L]"},
    {amLower, tUpper, amUpper, amNone, 10, "[U/S]"},
    {amLower, tUpper, amUpper, amUpper, 15, "[M/L][U/L]"},
    {amLower, tUpper, amUpper, amDigit, 14, "[D/S][U/S]"},
    {amLower, tLower, amLower, amNone, 5, nullptr},
    {amLower, tMixed, amMixed, amMixed, 10, "[M/L]"},
    {amLower, tPunct, amPunct, amNone, 10, "[P/S]"},
    {amLower, tPunct, amPunct, amPunct, 15, "[M/L][P/L]"},
    {amLower, tPunct, amPunct, amDigit, 14, "[D/L][P/S]"},
    {amLower, tDigit, amDigit, amDigit, 9, "[D/L]"},
    {amMixed, tUpper, amUpper, amUpper, 10, "[U/L]"},
    {amMixed, tUpper, amUpper, amDigit, 19, "[U/L][D/L][U/S]"},
    {amMixed, tLower, amLower, amLower, 10, "[L/L]"},
    {amMixed, tMixed, amMixed, amNone, 5, nullptr},
    {amMixed, tPunct, amPunct, amNone, 10, "[P/S]"},
    {amMixed, tPunct, amPunct, amPunct, 10, "[P/L]"},
    {amMixed, tPunct, amPunct, amDigit, 19, "[U/L][D/L][P/S]"},
    {amMixed, tDigit, amDigit, amDigit, 14, "[U/L][D/L]"},
    {amPunct, tUpper, amUpper, amUpper, 10, "[U/L]"},
    {amPunct, tLower, amLower, amLower, 15, "[U/L][L/L]"},
    {amPunct, tMixed, amMixed, amMixed, 15, "[U/L][M/L]"},
    {amPunct, tPunct, amPunct, amNone, 5, nullptr},
    // The pair's first character paid for the pair's codeword.
    {amPunct, tEndsPair, amPunct, amNone, 0, nullptr},
    {amPunct, tDigit, amDigit, amDigit, 14, "[U/L][D/L]"},
    {amDigit, tUpper, amUpper, amUpper, 9, "[U/L]"},
    {amDigit, tUpper, amUpper, amNone, 9, "[U/S]"},
    {amDigit, tLower, amLower, amLower, 14, "[U/L][L/L]"},
    {amDigit, tMixed, amMixed, amMixed, 14, "[U/L][M/L]"},
    {amDigit, tPunct, amPunct, amNone, 9, "[P/S]"},
    {amDigit, tPunct, amPunct, amPunct, 19, "[U/L][M/L][P/L]"},
    {amDigit, tDigit, amDigit, amNone, 4, nullptr},
};

// The rows of each mode stand together: where they begin and end, by mode.
struct TRowSpans {
    int begin[7] = {};
    int end[7] = {};
    constexpr TRowSpans()
    {
        for (int r = int(std::size(kRows)) - 1; r >= 0; --r)
            begin[kRows[r].from] = r;
        for (int r = 0; r < int(std::size(kRows)); ++r)
            end[kRows[r].from] = r + 1;
    }
};
constexpr TRowSpans kRowSpans;

// The binary-shift runs a mode offers, after its other rows: the shift, the length
// and the first byte cost this much (11 more for a run longer than 31); the encoder
// then goes on in the return mode (none: the mode itself). From Digit both variants
// are offered at every run end, only the first for the run to the end of the data.
struct TRunRow {
    TAztecMode from;
    TAztecMode returnMode;
    int bits;
    bool toEnd;
    const char* label;
};

constexpr TRunRow kRunRows[] = {
    {amUpper, amNone, 18, true, "[B/S]<%d>%s"},
    {amLower, amNone, 18, true, "[B/S]<%d>%s"},
    {amMixed, amNone, 18, true, "[B/S]<%d>%s"},
    {amPunct, amUpper, 23, true, "[U/L][B/S]<%d>%s"},
    {amDigit, amNone, 22, true, "[U/S][B/S]<%d>%s"},
    {amDigit, amUpper, 22, false, "[U/L][B/S]<%d>%s"},
};

constexpr int kLongRun = 31;
constexpr int kLongRunExtra = 11;
constexpr int kRunByteBits = 8;

// The classes of every byte, by TTest (the pair tests excepted), and binary.
struct TByteClasses {
    bool test[256][6] = {};
    bool binary[256] = {};
    constexpr TByteClasses()
    {
        for (int b = 0; b < 256; ++b) {
            const auto c = std::uint8_t(b);
            test[b][tUpper] = AztecIsUpper(c);
            test[b][tLower] = AztecIsLower(c);
            test[b][tMixed] = AztecIsMixed(c);
            test[b][tPunct] = AztecIsPunct(c);
            test[b][tDigit] = AztecIsDigit(c);
            binary[b] = AztecIsBinary(c);
        }
    }
};
constexpr TByteClasses kByteClasses;

// The classes of one character of the data.
struct TCharInfo {
    std::uint8_t c = 0;
    bool test[6] = {};  // by TTest
    bool binary = false;
};

// A node of the path tree: a character encoded by a row or as the first byte of a
// run. The further bytes of a run make no nodes: a run's state counts them down.
struct TNode {
    TNode* parent = nullptr;
    int refs = 0;  // child nodes and current states that point to it
    int position = -1;
    int bits = 0;
    TAztecMode encoded = amNone;
    TAztecMode mode = amNone;
    TAztecMode returnMode = amNone;
    int runLength = 0;
    int bytesLeft = 0;
    const char* label = nullptr;
};

// Nodes of the searches of one thread, reused through a free list: a search takes
// nodes from it and gives every one back when it ends.
class TNodePool {
public:
    // Every node free again (also after a search that ended by an exception), and no
    // more memory kept than a few blocks.
    void Reset()
    {
        if (m_blocks.size() > kKeptBlocks)
            m_blocks.resize(kKeptBlocks);
        if (m_free.size() == m_blocks.size() * kBlock)
            return;
        m_free.clear();
        for (std::vector<TNode>& block : m_blocks)
            for (TNode& n : block)
                m_free.push_back(&n);
    }
    TNode* New()
    {
        if (m_free.empty()) {
            m_blocks.emplace_back(kBlock);
            for (TNode& n : m_blocks.back())
                m_free.push_back(&n);
        }
        TNode* node = m_free.back();
        m_free.pop_back();
        *node = TNode();
        return node;
    }
    // Drops one reference; a node no longer referenced goes back to the pool and
    // drops its reference to its parent.
    void Release(TNode* node)
    {
        while (node && node->refs > 0 && --node->refs == 0) {
            TNode* parent = node->parent;
            m_free.push_back(node);
            node = parent;
        }
    }

private:
    static constexpr std::size_t kBlock = 256;
    static constexpr std::size_t kKeptBlocks = 4;
    std::vector<std::vector<TNode>> m_blocks;
    std::vector<TNode*> m_free;
};

// Where the encoder may be after a character: its node, and for a run the bytes left.
struct TState {
    TNode* node = nullptr;
    int bits = 0;
    TAztecMode mode = amNone;
    TAztecMode returnMode = amNone;
    int runLength = 0;
    int bytesLeft = 0;
};

// A child being offered; only the survivors of a character become states.
struct TCandidate {
    int from = 0;  // index of the state it comes from
    bool continuesRun = false;
    const TRow* row = nullptr;
    const TRunRow* run = nullptr;
    TAztecMode mode = amNone;
    TAztecMode returnMode = amNone;
    int bits = 0;
    int runLength = 0;
    int bytesLeft = 0;
    int order = 0;
};

// The search and its working memory, kept per thread so that a search allocates
// nothing once the buffers have grown.
class TSearch {
public:
    int Run(const QByteArray& data, QString* trace)
    {
        m_pData = &data;
        m_pool.Reset();
        m_states.clear();
        m_boundaries.clear();
        const int n = int(data.size());
        Classify();
        m_slot.assign(std::size_t(n) + 7, -1);
        TNode* root = m_pool.New();
        root->mode = amUpper;
        root->refs = 1;
        m_states.push_back(TState{root, 0, amUpper, amNone, 0, 0});
        std::size_t nextBoundary = 0;
        for (int i = 0; i < n; ++i) {
            while (nextBoundary < m_boundaries.size() && m_boundaries[nextBoundary] <= i)
                ++nextBoundary;
            Step(i, nextBoundary);
        }
        int best = 0;
        for (std::size_t s = 1; s < m_states.size(); ++s)
            if (m_states[s].bits < m_states[std::size_t(best)].bits)
                best = int(s);
        const int bits = m_states[std::size_t(best)].bits;
        if (trace)
            *trace = Trace(m_states[std::size_t(best)]);
        for (const TState& s : m_states)
            m_pool.Release(s.node);
        m_states.clear();
        return bits;
    }

private:
    void Classify()
    {
        const int n = int(Data().size());
        m_info.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            TCharInfo& ci = m_info[std::size_t(i)];
            ci.c = std::uint8_t(Data()[i]);
            const bool startsPair = i + 1 < n && AztecIsPunctPair(ci.c, std::uint8_t(Data()[i + 1]));
            for (int t = 0; t < 6; ++t)
                ci.test[t] = kByteClasses.test[ci.c][t];
            ci.test[tPunct] = ci.test[tPunct] || startsPair;
            ci.test[tEndsPair] = i > 0 && AztecIsPunctPair(std::uint8_t(Data()[i - 1]), ci.c);
            ci.binary = kByteClasses.binary[ci.c];
            // A run ends before a plain character that follows a binary one.
            if (i > 0 && !ci.binary && m_info[std::size_t(i - 1)].binary)
                m_boundaries.push_back(i);
        }
    }

    // The children of every current state for character i, pruned to one per mode and
    // per run length: the first created among the cheapest.
    void Step(int i, std::size_t nextBoundary)
    {
        m_candidates.clear();
        m_touched.clear();
        m_order = 0;
        const TCharInfo& ci = m_info[std::size_t(i)];
        for (int from = 0; from < int(m_states.size()); ++from) {
            const TState& s = m_states[std::size_t(from)];
            TCandidate c;
            c.from = from;
            if (s.mode == amBinary && s.bytesLeft > 0) {
                c.continuesRun = true;
                c.mode = amBinary;
                c.returnMode = s.returnMode;
                c.bits = s.bits + kRunByteBits;
                c.runLength = s.runLength;
                c.bytesLeft = s.bytesLeft - 1;
                Offer(c);
                continue;
            }
            const TAztecMode effective = s.mode == amBinary ? s.returnMode : s.mode;
            for (int r = kRowSpans.begin[effective]; r < kRowSpans.end[effective]; ++r) {
                const TRow& row = kRows[r];
                if (!ci.test[row.test])
                    continue;
                c.row = &row;
                c.mode = row.after == amNone ? effective : row.after;
                c.bits = s.bits + row.bits;
                Offer(c);
            }
            if (ci.binary)
                OfferRuns(from, effective, i, nextBoundary);
        }
        // The survivors in creation order become the current states (the orders are
        // 0 .. m_order - 1: a table by order is cheaper than sorting them).
        m_byOrder.assign(std::size_t(m_order), -1);
        m_moved.assign(m_states.size(), 0);
        for (int key : m_touched) {
            const int slot = m_slot[std::size_t(key)];
            m_byOrder[std::size_t(m_candidates[std::size_t(slot)].order)] = slot;
            m_slot[std::size_t(key)] = -1;
        }
        m_next.clear();
        for (const int slot : m_byOrder)
            if (slot >= 0)
                Materialize(m_candidates[std::size_t(slot)], i, m_next.emplace_back());
        for (std::size_t k = 0; k < m_states.size(); ++k)
            if (!m_moved[k])
                m_pool.Release(m_states[k].node);
        m_states.swap(m_next);
    }

    // Runs from character i to every run end after it, then to the end of the data.
    void OfferRuns(int from, TAztecMode effective, int i, std::size_t nextBoundary)
    {
        const int n = int(Data().size());
        const int bits = m_states[std::size_t(from)].bits;
        TCandidate c;
        c.from = from;
        c.mode = amBinary;
        auto offer = [&](int length, bool toEnd) {
            for (const TRunRow& row : kRunRows) {
                if (row.from != effective || (toEnd && !row.toEnd))
                    continue;
                c.run = &row;
                c.returnMode = row.returnMode == amNone ? effective : row.returnMode;
                c.bits = bits + row.bits + (length > kLongRun ? kLongRunExtra : 0);
                c.runLength = length;
                c.bytesLeft = length - 1;
                Offer(c);
            }
        };
        for (std::size_t b = nextBoundary; b < m_boundaries.size(); ++b)
            offer(m_boundaries[b] - i, false);
        offer(n - i, true);
    }

    // Keeps the candidate when it is the first of its key or cheaper than the one kept.
    void Offer(const TCandidate& candidate)
    {
        const int key = candidate.mode == amBinary ? 6 + candidate.runLength : candidate.mode;
        const int order = m_order++;
        int& slot = m_slot[std::size_t(key)];
        if (slot < 0) {
            slot = int(m_candidates.size());
            m_candidates.push_back(candidate);
            m_candidates.back().order = order;
            m_touched.push_back(key);
        } else if (candidate.bits < m_candidates[std::size_t(slot)].bits) {
            m_candidates[std::size_t(slot)] = candidate;
            m_candidates[std::size_t(slot)].order = order;
        }
    }

    // The state of a kept candidate for character i.
    void Materialize(const TCandidate& c, int i, TState& state)
    {
        TNode* parent = m_states[std::size_t(c.from)].node;
        state.bits = c.bits;
        state.mode = c.mode;
        state.returnMode = c.returnMode;
        state.runLength = c.runLength;
        state.bytesLeft = c.bytesLeft;
        if (c.continuesRun) {
            // The further byte of a run takes over its state's reference to the run's node
            // (a run state has no other child): the node is not touched.
            state.node = parent;
            m_moved[std::size_t(c.from)] = 1;
            return;
        }
        TNode* node = m_pool.New();
        node->parent = parent;
        ++parent->refs;
        node->position = i;
        node->bits = state.bits;
        node->mode = state.mode;
        node->returnMode = state.returnMode;
        node->runLength = state.runLength;
        node->bytesLeft = state.bytesLeft;
        node->encoded = c.run ? amBinary : c.row->encoded;
        node->label = c.run ? c.run->label : c.row->label;
        node->refs += 1;  // the state's reference
        state.node = node;
    }

    // ---------------------------------------------------------------------------
    // The trace of the best path

    QString CharText(int position) const
    {
        return EscapeText(QString(QChar(char16_t(m_info[std::size_t(position)].c))));
    }

    static QString Line(TAztecMode mode, TAztecMode returnMode, TAztecMode encoded, int runLength, int bytesLeft,
                        int bits, const QString& text)
    {
        QString line;
        line += QLatin1Char(AztecModeLetter(mode));
        line += QLatin1Char(' ');
        line += QLatin1Char(AztecModeLetter(returnMode));
        line += QLatin1Char(' ');
        line += QLatin1Char(AztecModeLetter(encoded));
        line += QLatin1Char(' ');
        line += mode == amBinary ? QString::asprintf("%03d %03d ", runLength, bytesLeft) : QStringLiteral("        ");
        line += QString::asprintf("%04d ", bits);
        line += text;
        line += QLatin1Char('\n');
        return line;
    }

    QString NodeLine(const TNode& node) const
    {
        const QString c = CharText(node.position);
        QString text = c;
        if (node.label && node.mode == amBinary && node.encoded == amBinary)
            text = QString::asprintf(node.label, node.runLength, c.toUtf8().constData());
        else if (node.label)
            text = QString::fromLatin1(node.label) + c;
        return Line(node.mode, node.returnMode, node.encoded, node.runLength, node.bytesLeft, node.bits, text);
    }

    QString Trace(const TState& best) const
    {
        // Backwards from the best state: each node, then the further bytes of its run up
        // to the next node's character.
        QStringList lines;
        int end = int(Data().size());
        for (const TNode* node = best.node; node && node->parent; node = node->parent) {
            for (int p = end - 1; p > node->position; --p) {
                const int k = p - node->position;
                lines.prepend(Line(amBinary, node->returnMode, amBinary, node->runLength, node->bytesLeft - k,
                                   node->bits + k * kRunByteBits, CharText(p)));
            }
            lines.prepend(NodeLine(*node));
            end = node->position;
        }
        return QStringLiteral("\nA F C Num Rem Cost Data...\n") + lines.join(QString());
    }

    const QByteArray& Data() const { return *m_pData; }

    const QByteArray* m_pData = nullptr;
    std::vector<TCharInfo> m_info;
    std::vector<int> m_boundaries;  // positions of plain characters that follow binary ones
    TNodePool m_pool;
    std::vector<TState> m_states;
    std::vector<TState> m_next;
    std::vector<TCandidate> m_candidates;
    std::vector<int> m_slot;  // by key: the candidate kept so far, -1 none
    std::vector<int> m_touched;
    std::vector<int> m_byOrder;  // the kept candidate of each creation order, -1 none
    std::vector<char> m_moved;   // by state: its node reference went to a run's next byte
    int m_order = 0;
};

}  // namespace

char AztecModeLetter(std::uint8_t mode)
{
    static const char letters[] = " ULMPDE";
    return mode <= amBinary ? letters[mode] : ' ';
}

const TAztecSymbol& AztecSymbol(int row) { return kSymbols[std::clamp(row, 0, kAztecSymbolCount - 1)]; }

int AztecSideOfIndex(int index)
{
    for (const TAztecSymbol& s : kSymbols)
        if (s.index == index)
            return s.side;
    return 0;
}

int AztecCapacity(const TAztecSymbol& symbol, int percent)
{
    const long long bits = (long long)symbol.codewords * symbol.bits;
    if (percent < 1 || percent > 99)
        return int(bits);
    return int(((100 - percent) * bits + 99) / 100);
}

int ChooseAztecSymbolSize(int bits, int percent)
{
    for (const TAztecSymbol& s : kSymbols)
        if (s.automatic && AztecCapacity(s, percent) >= bits)
            return s.side;
    return 0;
}

int CountAztecBits(const QByteArray& data, QString* trace)
{
    if (data.size() > kAztecMaxSearched)
        return kAztecTooManyBits;
    static thread_local TSearch search;
    return search.Run(data, trace);
}
