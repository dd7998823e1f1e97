#pragma once
// The geometry a label can hold, in mm: the bounds of the object and label page
// dialogs' fields. The dialogs, the automation setters and the label-file loader share
// them, so that no way in gives a label a value no dialog accepts (and the printer code
// a size beyond any label).

#include <cstdint>

enum class TGraphAtomType : std::int8_t;

// A closed range of a label value, in mm unless said.
struct TValueRange {
    double low = 0.0;
    double high = 0.0;

    // Within the range; never a value that is not a number.
    bool Contains(double mm) const { return mm >= low && mm <= high; }
    // The nearest value within the range: an infinity or a value beyond a limit gives
    // that limit, and a value that is not a number gives 0 (or the limit nearer to 0
    // when 0 lies outside).
    double Clamp(double mm) const;
};

// Objects on the label. Positions within +-989 mm (a position may be negative, as a
// label origin makes it) and sizes up to 989 mm; a line's end points, a position and a
// signed vector of up to 989 mm, within twice that; line widths and corner radii
// 0..999; character heights and widths 0..989.
constexpr double kMaxPositionMm = 989.0;
constexpr double kMaxLineEndMm = 2 * kMaxPositionMm;
constexpr double kMaxLineWidthMm = 999.0;
constexpr double kMaxCharSizeMm = 989.0;
constexpr TValueRange kPositionRange{-kMaxPositionMm, kMaxPositionMm};
constexpr TValueRange kLineEndRange{-kMaxLineEndMm, kMaxLineEndMm};
constexpr TValueRange kLineWidthRange{0.0, kMaxLineWidthMm};
constexpr TValueRange kCharSizeRange{0.0, kMaxCharSizeMm};

// The label page: width, height, left margin and the two gaps (to the next label, and
// between labels side by side), and the sync mark's position and size, 0..999; the
// label top -5.3..5.3; the border's line width and corner radius 0..100.
constexpr double kMaxPageLengthMm = 999.0;
constexpr double kMaxLabelTopMm = 5.3;
constexpr double kMaxBorderMm = 100.0;
constexpr TValueRange kPageLengthRange{0.0, kMaxPageLengthMm};
constexpr TValueRange kLabelTopRange{-kMaxLabelTopMm, kMaxLabelTopMm};
constexpr TValueRange kBorderRange{0.0, kMaxBorderMm};
// Labels side by side: the page dialog offers 1..9. Every one widens the print width.
constexpr int kMaxLabelsAcross = 9;

// The range of an object's x and y and that of its width and height, by its kind: the
// sync mark's are the page's; every other object's size is 0 or more (a line's box
// too: its direction is in its end points).
TValueRange PositionRangeOf(TGraphAtomType type);
TValueRange SizeRangeOf(TGraphAtomType type);
