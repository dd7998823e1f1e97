#pragma once
// Label files and folders of the program-shell tests.

#include <QString>

namespace tvtest {

// Saves a label with one text object T1 "ABC" in printer font 0 at the resolution given (the page's
// "defaultdpi") and with the standard printer given under path; false when it could
// not be saved. Needs registered services.
bool WriteBoxLabel(const QString& path, int dpi = 203, const QString& printer = QString());

}  // namespace tvtest
