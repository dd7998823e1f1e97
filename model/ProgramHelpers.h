#pragma once
// Small helpers every part of the program shares: translated texts, registry reads
// with defaults, the write test after a failed save, font style flags, attribute reads.

#include "platform/Registry.h"
#include "platform/Types.h"

#include <QString>

namespace pugi {
class xml_node;
}

// The key's text in the active user-interface language; callers fill it printf-style.
QString GetTranslatedText(const QString& key);
QString GetTranslatedText(const char* key);

QString ReadRegistryString(TRegistry& reg, const QString& name, const QString& def);
int ReadRegistryInteger(TRegistry& reg, const QString& name, int def);
double ReadRegistryFloat(TRegistry& reg, const QString& name, double def);
bool ReadRegistryBool(TRegistry& reg, const QString& name, bool def);

// After a failed save: did the file exist, can it be opened for writing, can a new
// file be created in its folder. Leaves nothing behind that it did not find.
void CheckFileWriteAccess(const QString& path, bool& existed, bool& fileProtected, bool& folderProtected);
// The message key for a failed save of path, chosen by CheckFileWriteAccess.
QString SaveErrorKey(const QString& path);

// The text without the characters of code 32 and below at either end (blanks, tabs,
// line breaks and other control characters), as the class library's Trim; other
// Unicode spaces stay.
QString TrimBlanks(const QString& text);

void GetFontStyleIndex(bool bold, bool italic, int& index);
void GetFontStyleFlags(int index, bool& bold, bool& italic);
TFontStyles MakeFontStyles(bool bold, bool italic);

inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }

// The attribute's value; empty when the element has no such attribute.
QString ReadXmlAttribute(const pugi::xml_node& node, const QString& name);
