#include "tessmet/FontSize.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace tessmet {

namespace {

std::int16_t RoundHalfUp(double value)
{
    return static_cast<std::int16_t>(static_cast<int>(std::trunc(value + 0.5)));
}

} // namespace

TFontSize::TFontSize(TZebraFontType id, std::string name)
{
    std::memset(m_widths, 0, sizeof m_widths);
    m_id = id;
    m_name = std::move(name);
}

void TFontSize::CopyStoredRow(int size, std::span<const std::int16_t> widths, int firstCode)
{
    if (size < 1 || size >= kSizeCount || firstCode < 0)
        return;
    for (std::size_t i = 0; i < widths.size() && firstCode + i < kCodeCount; ++i)
        m_widths[size][firstCode + i] = static_cast<std::int16_t>(widths[i] * 10);
}

void TFontSize::FillGaps()
{
    for (int code = 0; code < kCodeCount; ++code)
        FillColumn(code);
}

void TFontSize::FillColumn(int code)
{
    // Sizes first..last-1 step on from `start` by `step`, each rounded half up.
    auto ramp = [&](int first, int last, double start, double step) {
        double value = start;
        for (int k = first; k < last; ++k) {
            value += step;
            m_widths[k][code] = RoundHalfUp(value);
        }
    };
    auto W = [&](int size) { return m_widths[size][code]; };

    int p = 0;
    while (p < kSizeCount && W(p) == 0)
        ++p;
    if (p == kSizeCount)
        return; // no width at any size

    // Below the first width: grow from 0 in equal steps.
    if (p > 1)
        ramp(1, p, 0.0, static_cast<double>(W(p)) / p);

    for (;;) {
        int q = p + 1;
        while (q < kSizeCount && W(q) == 0)
            ++q;
        if (q == kSizeCount)
            break;
        if (q - p > 1)
            ramp(p + 1, q, W(p), static_cast<double>(W(q) - W(p)) / (q - p));
        p = q;
    }
    // Above the last width: in proportion to the size.
    if (p > 0)
        ramp(p + 1, kSizeCount, W(p), static_cast<double>(W(p)) / p);
}

} // namespace tessmet
