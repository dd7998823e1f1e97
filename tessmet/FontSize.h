#pragma once
// One printer font's width table: tenths of a printer dot, indexed [size][byte code].

#include <cstdint>
#include <span>
#include <string>

#include "tessmet/ZebraFontType.h"

namespace tessmet {

class TFontSize {
public:
    static constexpr int kSizeCount = 256; // sizes 0..255; row 0 stays 0
    static constexpr int kCodeCount = 256;

    TFontSize(TZebraFontType id, std::string name);

    TZebraFontType Id() const { return m_id; }
    const std::string& Name() const { return m_name; }

    std::int16_t Width(int size, int code) const { return m_widths[size][code]; }
    const std::int16_t* Row(int size) const { return m_widths[size]; }

    // Stores a row of whole-dot widths for the codes firstCode.. as tenths of a dot.
    // Sizes outside 1..255 are ignored.
    void CopyStoredRow(int size, std::span<const std::int16_t> widths, int firstCode = 0);

    // Every 0 is a gap: fills each code's column below its first width, between two
    // widths and above the last one, so that queries never interpolate.
    void FillGaps();

private:
    void FillColumn(int code);

    TZebraFontType m_id;
    std::string m_name;
    std::int16_t m_widths[kSizeCount][kCodeCount];
};

} // namespace tessmet
