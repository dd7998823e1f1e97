#pragma once

#include "platform/MessageBox.h"

#include <QString>

// A message through the program's services (a trace line while they run quiet), or a
// plain message box where there are none (tools, tests).
void ShowProgramMessage(const QString& text, TMsgIcon icon);
// The same; while quiet the trace line names this source.
void ShowProgramMessage(const QString& text, TMsgIcon icon, const QString& quietSource);
