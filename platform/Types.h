#pragma once
// Small value types and helpers with the semantics the label model was designed
// around: inclusive-exclusive rectangles, 0x00BBGGRR colours, banker's RoundTo,
// conversion errors as exceptions.

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(std::int32_t ax, std::int32_t ay) : x(ax), y(ay) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are exclusive; all four zero stands for "nothing" (an empty dirty region).
struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
        : left(l), top(t), right(r), bottom(b) {}
    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    constexpr bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static TRect FromQRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Colour as 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor RGB(int r, int g, int b) { return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16); }
inline QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The conversion error of the value readers (StrToInt, TextToDate, ...).
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// A picture or other resource that cannot be made, as the class library raises it when a
// bitmap of the asked size cannot be created.
class EOutOfResources : public std::runtime_error {
public:
    explicit EOutOfResources(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// A broken internal consistency rule: names the member that must be given, the
// condition that did not hold (as written in the source), the file and the line.
class EInternalError : public std::logic_error {
public:
    EInternalError(const char* member, const char* condition, const char* file, int line);
    const std::string& Member() const { return m_member; }
    const std::string& Condition() const { return m_condition; }
private:
    std::string m_member;
    std::string m_condition;
};

// Consistency check that never aborts the program: it throws EInternalError. member is
// the name callers and logs know the check by; the message always adds the condition's
// own text, so it cannot drift from the code it describes.
#define TV_ASSERT(cond, member)                                          \
    do {                                                                 \
        if (!(cond))                                                     \
            throw EInternalError((member), #cond, __FILE__, __LINE__);  \
    } while (0)

// Rounds to 10^digit (digit -2 gives hundredths), ties to even.
double RoundTo(double value, int digit);
// a and b equal within eps; eps 0 picks a tolerance relative to the smaller magnitude.
bool SameValue(double a, double b, double eps = 0.0);
// Decimal integer (optional blanks before, sign, "$" or "0x" hex); throws EConvertError.
int StrToInt(const QString& text);
// As StrToInt, but gives def instead of throwing.
int StrToIntDef(const QString& text, int def);

// Font style set: bold and italic as the text objects use them.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
