#pragma once
// Trace lines of the platform layer. The platform reaches nothing of the program, so
// the program installs its trace writer here; until it does, lines are dropped.

#include <QString>

#include <functional>

using TTraceHook = std::function<void(int level, const QString& kind, const QString& source, const QString& text)>;

// Installs the writer (an empty hook drops lines again).
void SetPlatformTraceHook(TTraceHook hook);
// Hands a line to the installed writer.
void PlatformTrace(int level, const QString& kind, const QString& source, const QString& text);
