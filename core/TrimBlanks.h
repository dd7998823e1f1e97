#pragma once

#include <QString>

// The text without the characters of code 32 and below at either end (blanks, tabs,
// line breaks and other control characters), as the class library's Trim; other
// Unicode spaces stay.
QString TrimBlanks(const QString& text);
