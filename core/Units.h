#pragma once
// Conversions between millimetres, design pixels, printer dots and inches; rectangle
// and polygon helpers; ";"-separated option lists; realised bar ratios; image paths;
// multi-line texts. All stateless.

#include "platform/Types.h"

#include <QString>

#include <cstdint>

// 1/25.4 as an extended-precision constant.
constexpr long double kInchPerMm = 0.0393700787401574825L;

// Pixels and dots made from millimetres stay within +-kMaxUnitCoordinate: far beyond
// any label at any zoom or resolution, and far enough from the int limits that callers
// may add margins, sizes and pen widths without overflow. A value outside the range (a
// damaged file's 1e300 mm) is clamped to it; a value that is not finite gives 0.
constexpr int kMaxUnitCoordinate = 1 << 28;
// A computed coordinate truncated towards zero into that range.
int TruncToCoordinate(double value);
int TruncToCoordinate(long double value);

int MmToDesignPixels(double mm, double zoom, int scroll);
double DesignPixelsToMm(int pixel, double zoom, int scroll);
int MmToDots(double mm, int dpi);
double ConvertDotsToMm(int dots, int dpi);
double DotsToMm(int dots, int dpi);
double MmToInch(double mm);
double RoundDecimals(double value, int decimals);
int ResolutionIndexToDpi(std::uint8_t code);
std::uint8_t DpiToResolutionIndex(int dpi);

void NormalizeRect(TRect& rect);
void NormalizePoints(TPoint& a, TPoint& b);
void UniteRect(TRect& target, TRect other);
void InflateRectClipped(TRect& rect, int n);
bool PointInRect(const TRect& rect, const TPoint& point);
bool PointInPolygon(int count, const TPoint* points, int x, int y);

int FindListItem(const QString& list, const QString& item);
QString GetListItem(const QString& list, int n);
QStringList ListTokens(const QString& list);

double EffectiveBarRatio(unsigned moduleWidth, double requestedRatio);

// Image paths: "\" in stored names is read as "/"; a path beginning with "/" or a
// drive letter is taken as it is.
QString ExpandRelativePath(const QString& path, const QString& folder);
QString MakeRelativePath(const QString& path, const QString& folder);

int CountTextLines(const QString& text);
QString GetTextLine(const QString& text, int n);
// GetTextLine(text, n) for n = 1 .. CountTextLines(text), in one pass over the text.
QStringList GetTextLines(const QString& text);
