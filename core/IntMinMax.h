#pragma once

inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }

// v within 0..INT_MAX: a 64-bit count or size handed on as an int.
inline int ClampCount(long long v) { return v < 0 ? 0 : v > 2147483647LL ? 2147483647 : int(v); }
