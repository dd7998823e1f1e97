#include "barcode/symbologies/DataMatrixSize.h"

#include <array>

namespace {

// One codeword in the twelfths the counts are kept in.
constexpr int kWhole = 12;

int Ceil12(int twelfths) { return (twelfths + kWhole - 1) / kWhole * kWhole; }

using TCounts = std::array<int, 6>;

// What the look-ahead adds per byte for each mode, in twelfths: ASCII 1/2 for a digit,
// 2 for an extended byte, else 1; C40 and Text 2/3 when native, 8/3 extended, else
// 4/3; X12 2/3, 13/3, 10/3; EDIFACT 3/4, 17/4, 13/4; Base 256 4 for 232..234, else 1.
struct TByteCosts {
    std::array<std::array<std::uint8_t, 6>, 256> cost{};
    constexpr TByteCosts()
    {
        for (int b = 0; b < 256; ++b) {
            const auto c = std::uint8_t(b);
            const bool extended = DataMatrixIsExtended(c);
            cost[b][dmAscii] = DataMatrixIsDigit(c) ? 6 : extended ? 24 : 12;
            cost[b][dmC40] = DataMatrixIsC40Native(c) ? 8 : extended ? 32 : 16;
            cost[b][dmText] = DataMatrixIsTextNative(c) ? 8 : extended ? 32 : 16;
            cost[b][dmX12] = DataMatrixIsX12Native(c) ? 8 : extended ? 52 : 40;
            cost[b][dmEdifact] = DataMatrixIsEdifactNative(c) ? 9 : extended ? 51 : 39;
            cost[b][dmBase256] = DataMatrixIsBase256Special(c) ? 48 : 12;
        }
    }
};
constexpr TByteCosts kByteCosts;

// The counts all below (or, with orEqual, at most) the candidate's plus one codeword.
bool BeatsAll(const TCounts& n, int candidate, int plus, bool orEqual)
{
    for (int m = 0; m < 6; ++m) {
        if (m == candidate)
            continue;
        if (orEqual ? n[candidate] + plus > n[m] : n[candidate] + plus >= n[m])
            return false;
    }
    return true;
}

// C40 against X12 on equal counts: an X12 terminator before the first byte X12
// cannot encode (or the end) speaks for X12.
TDataMatrixMode C40OrX12(const QByteArray& data, qsizetype start)
{
    for (qsizetype k = start; k < data.size(); ++k) {
        const auto c = std::uint8_t(data[k]);
        if (DataMatrixIsX12Terminator(c))
            return dmX12;
        if (!DataMatrixIsX12Native(c))
            return dmC40;
    }
    return dmC40;
}

// The decision after the fourth byte and every further one; false: look further.
bool DecideOnTheWay(const TCounts& n, const QByteArray& data, qsizetype start, TDataMatrixMode& mode)
{
    if (BeatsAll(n, dmAscii, kWhole, true)) {
        mode = dmAscii;
        return true;
    }
    const int b = n[dmBase256] + kWhole;
    if (b <= n[dmAscii] && b < n[dmC40] && b < n[dmText] && b < n[dmX12] && b < n[dmEdifact]) {
        mode = dmBase256;
        return true;
    }
    for (TDataMatrixMode m : {dmEdifact, dmText, dmX12}) {
        if (BeatsAll(n, m, kWhole, false)) {
            mode = m;
            return true;
        }
    }
    const int c = n[dmC40] + kWhole;
    if (c < n[dmAscii] && c < n[dmBase256] && c < n[dmEdifact] && c < n[dmText]) {
        if (n[dmC40] < n[dmX12]) {
            mode = dmC40;
            return true;
        }
        if (n[dmC40] == n[dmX12]) {
            mode = C40OrX12(data, start);
            return true;
        }
    }
    return false;
}

// The decision at the end of the data, on whole codewords.
TDataMatrixMode DecideAtEnd(TCounts n)
{
    for (int& count : n)
        count = Ceil12(count);
    if (BeatsAll(n, dmAscii, 0, true))
        return dmAscii;
    for (TDataMatrixMode m : {dmBase256, dmEdifact, dmText, dmX12})
        if (BeatsAll(n, m, 0, false))
            return m;
    return dmC40;
}

struct TSymbol {
    bool square;
    int rows;
    int columns;
    int capacity;
};

// The ECC 200 symbols of ISO/IEC 16022: the square sizes, then the rectangular ones.
constexpr TSymbol kSymbols[] = {
    {true, 10, 10, 3},       {true, 12, 12, 5},       {true, 14, 14, 8},       {true, 16, 16, 12},
    {true, 18, 18, 18},      {true, 20, 20, 22},      {true, 22, 22, 30},      {true, 24, 24, 36},
    {true, 26, 26, 44},      {true, 32, 32, 62},      {true, 36, 36, 86},      {true, 40, 40, 114},
    {true, 44, 44, 144},     {true, 48, 48, 174},     {true, 52, 52, 204},     {true, 64, 64, 280},
    {true, 72, 72, 368},     {true, 80, 80, 456},     {true, 88, 88, 576},     {true, 96, 96, 696},
    {true, 104, 104, 816},   {true, 120, 120, 1050},  {true, 132, 132, 1304},  {true, 144, 144, 1558},
    {false, 8, 18, 5},       {false, 8, 32, 10},      {false, 12, 26, 16},     {false, 12, 36, 22},
    {false, 16, 36, 32},     {false, 16, 48, 49},
};

// The encoder's state while it walks the data.
class TEstimate {
public:
    explicit TEstimate(const QByteArray& data) : m_data(data) {}

    int Run()
    {
        while (m_pos < m_data.size()) {
            switch (m_mode) {
            case dmAscii: AsciiLoop(); break;
            case dmC40:
            case dmText: C40TextLoop(); break;
            case dmX12: X12EdifactLoop(3, 8, 24); break;
            case dmEdifact: X12EdifactLoop(4, 9, 9); break;
            case dmBase256: Base256Loop(); break;
            }
        }
        return Ceil12(m_count) / kWhole;
    }

private:
    std::uint8_t At(qsizetype i) const { return std::uint8_t(m_data[i]); }
    bool Native(TDataMatrixMode mode, std::uint8_t c) const
    {
        switch (mode) {
        case dmC40: return DataMatrixIsC40Native(c);
        case dmText: return DataMatrixIsTextNative(c);
        case dmX12: return DataMatrixIsX12Native(c);
        default: return DataMatrixIsEdifactNative(c);
        }
    }
    TDataMatrixMode LookAhead(bool& switched) const { return DataMatrixLookAhead(m_data, m_pos, m_mode, switched); }
    // A switch out of C40, Text, X12 or EDIFACT: the unlatch and, unless back to
    // ASCII, the latch of the new mode.
    void LatchFromTriplets(TDataMatrixMode to)
    {
        m_count += 2 * kWhole;
        if (to != dmAscii)
            m_count += kWhole;
        Enter(to);
    }
    void Enter(TDataMatrixMode to)
    {
        m_values = 0;
        m_mode = to;
    }
    void EncodeAscii()
    {
        if (DataMatrixIsExtended(At(m_pos)))
            m_count += kWhole;  // upper shift
        m_count += kWhole;
        ++m_pos;
    }

    void AsciiLoop()
    {
        while (m_mode == dmAscii && m_pos < m_data.size()) {
            if (m_pos + 1 < m_data.size() && DataMatrixIsDigit(At(m_pos)) && DataMatrixIsDigit(At(m_pos + 1))) {
                m_count += kWhole;
                m_pos += 2;
                continue;
            }
            bool switched = false;
            const TDataMatrixMode to = LookAhead(switched);
            if (switched) {
                m_count += kWhole;
                if (to == dmBase256)
                    m_count += kWhole;  // length field
                Enter(to);
                return;
            }
            EncodeAscii();
        }
    }

    void C40TextLoop()
    {
        const TDataMatrixMode mode = m_mode;
        while (m_mode == mode && m_pos < m_data.size()) {
            if (m_values % 3 == 0) {
                bool switched = false;
                const TDataMatrixMode to = LookAhead(switched);
                if (switched) {
                    LatchFromTriplets(to);
                    return;
                }
            }
            const std::uint8_t c = At(m_pos);
            if (Native(mode, c)) {
                m_count += 8;
                m_values += 1;
            } else if (!DataMatrixIsExtended(c)) {
                m_count += 16;
                m_values += 2;
            } else if (Native(mode, std::uint8_t(c - 128))) {
                m_count += 24;
                m_values += 3;
            } else {
                m_count += 32;
                m_values += 4;
            }
            ++m_pos;
        }
    }

    // X12 (values of three, 2/3 each, a byte it cannot encode ends the triplet with
    // two codewords) and EDIFACT (values of four, 3/4 each, ended with 3/4).
    void X12EdifactLoop(int group, int perValue, int ending)
    {
        const TDataMatrixMode mode = m_mode;
        while (m_mode == mode && m_pos < m_data.size()) {
            if (m_values % group == 0) {
                bool switched = false;
                const TDataMatrixMode to = LookAhead(switched);
                if (switched) {
                    m_unencodable = false;
                    LatchFromTriplets(to);
                    return;
                }
                if (m_unencodable) {
                    // The look-ahead keeps the mode for a byte the mode cannot encode:
                    // that byte goes out in ASCII, without a latch, so that the
                    // estimate always moves on.
                    m_unencodable = false;
                    Enter(dmAscii);
                    EncodeAscii();
                    return;
                }
            }
            if (!Native(mode, At(m_pos))) {
                m_count = Ceil12(m_count + ending);
                m_values = 0;
                m_unencodable = true;
                return;
            }
            m_count += perValue;
            m_values += 1;
            ++m_pos;
        }
    }

    void Base256Loop()
    {
        while (m_mode == dmBase256 && m_pos < m_data.size()) {
            bool switched = false;
            const TDataMatrixMode to = LookAhead(switched);
            if (switched) {
                m_count += kWhole;
                if (to != dmAscii)
                    m_count += kWhole;
                Enter(to);
                return;
            }
            m_count += kWhole;
            ++m_pos;
        }
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    TDataMatrixMode m_mode = dmAscii;
    int m_count = 0;   // twelfths
    int m_values = 0;  // values of the current triplet or quadruplet
    bool m_unencodable = false;
};

}  // namespace

TDataMatrixMode DataMatrixLookAhead(const QByteArray& data, qsizetype start, TDataMatrixMode current, bool& switched)
{
    // Twelfths: 5/4 = 15, 9/4 = 27.
    TCounts n;
    if (current == dmAscii) {
        n = {0, 12, 12, 12, 12, 15};
    } else {
        n = {12, 24, 24, 24, 24, 27};
        n[current] = 0;
    }
    TDataMatrixMode mode = dmAscii;
    bool decided = false;
    for (qsizetype k = start; k < data.size() && !decided; ++k) {
        const auto& cost = kByteCosts.cost[std::uint8_t(data[k])];
        for (int m = 0; m < 6; ++m)
            n[m] += cost[m];
        if (k - start + 1 >= 4)
            decided = DecideOnTheWay(n, data, start, mode);
    }
    if (!decided)
        mode = DecideAtEnd(n);
    switched = mode != current;
    return mode;
}

int EstimateDataMatrixCodewords(const QByteArray& data)
{
    if (data.size() > kDataMatrixMaxEstimated)
        return kDataMatrixMaxCodewords + 1;
    return TEstimate(data).Run();
}

bool FindDataMatrixSymbolSize(int count, bool square, bool rectangle, int& rows, int& columns)
{
    const TSymbol* best = nullptr;
    for (const TSymbol& s : kSymbols) {
        if ((s.square ? !square : !rectangle) || s.capacity < count)
            continue;
        if (!best || s.capacity - count < best->capacity - count)
            best = &s;
    }
    rows = best ? best->rows : 0;
    columns = best ? best->columns : 0;
    return best != nullptr;
}
