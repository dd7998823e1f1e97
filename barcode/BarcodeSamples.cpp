#include "barcode/BarcodeSamples.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

constexpr int kH = kBarcodeSampleHeight;
constexpr int kQuiet = 2;  // white columns either side of a strip
// Data bars of the retail symbols leave the guard bars longer.
constexpr int kDataBottom = kH - 2;

// A fixed sequence, so that every run draws the same pictures.
class TSampleRandom {
public:
    explicit TSampleRandom(int seed) : m_state(std::uint32_t(seed) * 2654435761u + 1u) {}
    int Next(int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 16) % std::uint32_t(n));
    }

private:
    std::uint32_t m_state;
};

// A linear strip of bars and spaces; a bar covers rows top .. bottom - 1.
class TStrip {
public:
    void Add(int width, bool bar, int top = 0, int bottom = kH) { m_elements.push_back({width, bar, top, bottom}); }
    // Widths that alternate bar, space, bar, ...
    void Bars(std::initializer_list<int> widths, int top = 0, int bottom = kH) { Alternate(widths, true, top, bottom); }
    // Widths that alternate space, bar, space, ...
    void Spaces(std::initializer_list<int> widths, int top = 0, int bottom = kH)
    {
        Alternate(widths, false, top, bottom);
    }
    void Alternate(const std::vector<int>& widths, bool bar, int top = 0, int bottom = kH)
    {
        for (const int w : widths) {
            Add(w, bar, top, bottom);
            bar = !bar;
        }
    }

    void Render(TBitmap& bitmap) const
    {
        int width = 2 * kQuiet;
        for (const TElement& e : m_elements)
            width += e.width;
        bitmap = TBitmap(width, kH, pf1bit);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = clBlack;
        int x = kQuiet;
        for (const TElement& e : m_elements) {
            if (e.bar)
                canvas->FillRect(TRect(x, e.top, x + e.width, e.bottom));
            x += e.width;
        }
    }

private:
    struct TElement {
        int width;
        bool bar;
        int top;
        int bottom;
    };
    std::vector<TElement> m_elements;
};

// n widths of 1 or wide, exactly `wides` of them wide, at random places.
std::vector<int> NarrowWide(TSampleRandom& random, int n, int wides, int wide)
{
    std::vector<int> widths(std::size_t(n), 1);
    for (int placed = 0; placed < wides;) {
        int& w = widths[std::size_t(random.Next(n))];
        if (w == 1) {
            w = wide;
            ++placed;
        }
    }
    return widths;
}

// n widths of 1..4 modules that add up to total.
std::vector<int> ModuleWidths(TSampleRandom& random, int n, int total)
{
    std::vector<int> widths(std::size_t(n), 1);
    for (int left = total - n; left > 0;) {
        int& w = widths[std::size_t(random.Next(n))];
        if (w < 4) {
            ++w;
            --left;
        }
    }
    return widths;
}

// Characters of n elements with narrow gaps between them, framed by start and stop.
void Characters(TStrip& strip, TSampleRandom& random, std::initializer_list<int> frame, int count, int n, int wides,
                int wide)
{
    strip.Bars(frame);
    for (int i = 0; i < count; ++i) {
        strip.Add(1, false);
        strip.Alternate(NarrowWide(random, n, wides, wide), true);
    }
    strip.Add(1, false);
    strip.Bars(frame);
}

// Digits of seven modules, two bars each, the left half starting with a space.
void RetailDigits(TStrip& strip, TSampleRandom& random, int count, bool spaceFirst, int top = 0,
                  int bottom = kDataBottom)
{
    for (int i = 0; i < count; ++i)
        strip.Alternate(ModuleWidths(random, 4, 7), !spaceFirst, top, bottom);
}

void Codabar(TStrip& s, TSampleRandom& r) { Characters(s, r, {1, 1, 3, 3, 1, 3, 1}, 6, 7, 2, 3); }
void Code11(TStrip& s, TSampleRandom& r) { Characters(s, r, {1, 1, 2, 2, 1}, 7, 5, 1, 2); }
void Code39(TStrip& s, TSampleRandom& r) { Characters(s, r, {1, 3, 1, 1, 3, 1, 3, 1, 1}, 5, 9, 3, 3); }

void Code93(TStrip& s, TSampleRandom& r)
{
    s.Bars({1, 1, 1, 1, 4, 1});
    for (int i = 0; i < 6; ++i)
        s.Alternate(ModuleWidths(r, 6, 9), true);
    s.Bars({1, 1, 1, 1, 4, 1, 1});
}

void Code128(TStrip& s, TSampleRandom& r)
{
    s.Bars({2, 1, 1, 2, 1, 4});
    for (int i = 0; i < 6; ++i)
        s.Alternate(ModuleWidths(r, 6, 11), true);
    s.Bars({2, 3, 3, 1, 1, 1, 2});
}

// Guards 101, digits, centre 01010, digits, guards 101; UPC A prints its first and last
// digit as long as the guards.
void Retail(TStrip& s, TSampleRandom& r, int half, bool longOuterDigits)
{
    s.Bars({1, 1, 1});
    RetailDigits(s, r, 1, true, 0, longOuterDigits ? kH : kDataBottom);
    RetailDigits(s, r, half - 1, true);
    s.Spaces({1, 1, 1, 1, 1});
    RetailDigits(s, r, half - 1, false);
    RetailDigits(s, r, 1, false, 0, longOuterDigits ? kH : kDataBottom);
    s.Bars({1, 1, 1});
}

void Ean13(TStrip& s, TSampleRandom& r) { Retail(s, r, 6, false); }
void Ean8(TStrip& s, TSampleRandom& r) { Retail(s, r, 4, false); }
void UpcA(TStrip& s, TSampleRandom& r) { Retail(s, r, 6, true); }

void UpcE(TStrip& s, TSampleRandom& r)
{
    s.Bars({1, 1, 1});
    RetailDigits(s, r, 6, true);
    s.Spaces({1, 1, 1, 1, 1, 1});
}

// An add-on: its bars start lower, where the main symbol's digits stand.
void UpcEanExtension(TStrip& s, TSampleRandom& r)
{
    constexpr int top = 3;
    s.Bars({1, 1, 2}, top, kH);
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            s.Spaces({1, 1}, top, kH);
        RetailDigits(s, r, 1, true, top, kH);
    }
}

// Only the bars carry information, the spaces are narrow.
void TwoOfFive(TStrip& s, TSampleRandom& r, std::initializer_list<int> start, std::initializer_list<int> stop)
{
    for (const int w : start) {
        s.Add(w, true);
        s.Add(1, false);
    }
    for (int i = 0; i < 6; ++i) {
        for (const int w : NarrowWide(r, 5, 2, 3)) {
            s.Add(w, true);
            s.Add(1, false);
        }
    }
    s.Bars(stop);
}

void Industrial(TStrip& s, TSampleRandom& r) { TwoOfFive(s, r, {3, 3, 1}, {3, 1, 1, 1, 3}); }
void Standard(TStrip& s, TSampleRandom& r) { TwoOfFive(s, r, {3, 1, 3}, {3, 1, 3}); }

void Interleaved(TStrip& s, TSampleRandom& r)
{
    s.Bars({1, 1, 1, 1});
    for (int pair = 0; pair < 4; ++pair) {
        const std::vector<int> bars = NarrowWide(r, 5, 2, 3);
        const std::vector<int> spaces = NarrowWide(r, 5, 2, 3);
        for (std::size_t i = 0; i < 5; ++i) {
            s.Add(bars[i], true);
            s.Add(spaces[i], false);
        }
    }
    s.Bars({3, 1, 1});
}

// Bits of a bar and a space, the bar wide for a 1.
void Bits(TStrip& s, TSampleRandom& r, int count, int wide)
{
    for (int i = 0; i < count; ++i) {
        const bool one = r.Next(2) == 1;
        s.Add(one ? wide : 1, true);
        s.Add(one ? 1 : wide, false);
    }
}

void Msi(TStrip& s, TSampleRandom& r)
{
    s.Bars({2, 1});
    Bits(s, r, 20, 2);
    s.Bars({1, 2, 1});
}

void Plessey(TStrip& s, TSampleRandom& r)
{
    s.Bars({3, 1, 3, 1, 1, 3, 3, 1});
    Bits(s, r, 16, 3);
    s.Bars({3, 1, 3, 1, 1});
}

// Bars of one width, full or half height, two of five full per digit.
void PostNet(TStrip& s, TSampleRandom& r)
{
    s.Add(1, true);
    for (int digit = 0; digit < 6; ++digit) {
        for (const int w : NarrowWide(r, 5, 2, 2)) {
            s.Add(1, false);
            s.Add(1, true, w == 2 ? 0 : kH / 2, kH);
        }
    }
    s.Add(1, false);
    s.Add(1, true);
}

// ECC 200 look: the L-shaped finder on the left and bottom edge, the clock tracks
// alternating along the top and the right, random modules inside.
void DataMatrix(TBitmap& bitmap, TSampleRandom& random)
{
    constexpr int n = 18;
    bitmap = TBitmap(n, n, pf1bit);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            bool black = random.Next(2) == 1;
            if (x == 0 || y == n - 1)
                black = true;
            else if (y == 0)
                black = x % 2 == 0;
            else if (x == n - 1)
                black = y % 2 == 1;
            if (black)
                bitmap.SetPixel(x, y, clBlack);
        }
    }
}

// Compact Aztec look: the bullseye of rings around the centre, orientation marks at
// its corners, random modules around.
void Aztec(TBitmap& bitmap, TSampleRandom& random)
{
    constexpr int n = 19;
    constexpr int c = n / 2;
    bitmap = TBitmap(n, n, pf1bit);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int dx = x > c ? x - c : c - x;
            const int dy = y > c ? y - c : c - y;
            const int ring = dx > dy ? dx : dy;
            bool black = random.Next(2) == 1;
            if (ring <= 4)
                black = ring % 2 == 0;
            else if (ring == 5)
                black = (dx == 5 && dy >= 4) || (dy == 5 && dx >= 4 && !(x > c && y > c)) || random.Next(3) == 0;
            if (black)
                bitmap.SetPixel(x, y, clBlack);
        }
    }
}

using TStripMaker = void (*)(TStrip&, TSampleRandom&);

bool MakePicture(int id, TBitmap& bitmap)
{
    TSampleRandom random(id);
    if (id == 508) {
        DataMatrix(bitmap, random);
        return true;
    }
    if (id == 528) {
        Aztec(bitmap, random);
        return true;
    }
    static const std::map<int, TStripMaker> strips = {
        {501, Codabar},     {503, Code11},  {504, Code128}, {505, Code39},   {507, Code93},
        {509, Ean13},       {510, Ean8},    {511, Industrial}, {512, Interleaved}, {513, Code39},
        {515, Msi},         {517, Plessey}, {518, PostNet}, {520, Standard}, {521, UpcA},
        {522, UpcE},        {523, UpcEanExtension},
    };
    const auto it = strips.find(id);
    if (it == strips.end())
        return false;
    TStrip strip;
    it->second(strip, random);
    strip.Render(bitmap);
    return true;
}

}  // namespace

bool LoadBarcodeSamplePicture(int id, TBitmap& bitmap)
{
    // Drawn once per run, like the font pictures.
    static std::map<int, TBitmap> pictures;
    auto it = pictures.find(id);
    if (it == pictures.end()) {
        TBitmap picture;
        if (!MakePicture(id, picture))
            return false;
        it = pictures.emplace(id, picture).first;
    }
    bitmap = it->second;
    return true;
}
