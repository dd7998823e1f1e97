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
    auto W = [&](int size) -> std::int16_t& { return m_widths[size][code]; };

    int p = 0;
    while (p < kSizeCount && W(p) == 0)
        ++p;
    if (p == kSizeCount)
        return; // no width at any size

    // Below the first width: grow from 0 in equal steps.
    if (p > 1) {
        const double step = static_cast<double>(W(p)) / p;
        double sum = 0.0;
        for (int k = 1; k < p; ++k) {
            sum += step;
            W(k) = RoundHalfUp(sum);
        }
    }

    for (;;) {
        int q = p + 1;
        while (q < kSizeCount && W(q) == 0)
            ++q;
        if (q < kSizeCount) {
            if (q - p > 1) {
                const double step = static_cast<double>(W(q) - W(p)) / (q - p);
                double value = W(p);
                for (int k = p + 1; k < q; ++k) {
                    value += step;
                    W(k) = RoundHalfUp(value);
                }
            }
            p = q;
            continue;
        }
        // Above the last width: in proportion to the size.
        if (p > 0) {
            const double step = static_cast<double>(W(p)) / p;
            double value = W(p);
            for (int k = p + 1; k < kSizeCount; ++k) {
                value += step;
                W(k) = RoundHalfUp(value);
            }
        }
        return;
    }
}

} // namespace tessmet
