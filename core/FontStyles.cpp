/*
 * Turns bold and italic into a style index and back, bold as bit 1 and italic as bit 0.
 */
#include "core/FontStyles.h"

void GetFontStyleIndex(bool bold, bool italic, int& index) { index = (bold ? 2 : 0) + (italic ? 1 : 0); }

void GetFontStyleFlags(int index, bool& bold, bool& italic)
{
    bold = (index & 2) != 0;
    italic = (index & 1) != 0;
}

TFontStyles MakeFontStyles(bool bold, bool italic) { return (bold ? fsBold : 0u) | (italic ? fsItalic : 0u); }
