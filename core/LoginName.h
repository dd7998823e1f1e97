#pragma once

#include <QString>

// The login name of the user running the program, from the user database; empty when
// it has none or when the name is longer than the 99 characters that the lock file and
// the print history have always allowed. Read once per process.
QString LoginName();
