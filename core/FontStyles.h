#pragma once
// Bold and italic as the style index 0..3 of the font lists and as font style flags.

#include "platform/Types.h"

void GetFontStyleIndex(bool bold, bool italic, int& index);
void GetFontStyleFlags(int index, bool& bold, bool& italic);
TFontStyles MakeFontStyles(bool bold, bool italic);
