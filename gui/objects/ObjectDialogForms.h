#pragma once
// Installs the property dialogs of the label objects and the label page as the entries
// of model/ObjectDialogs.h, one entry at a time; the program calls it once at start.

void InstallObjectDialogs();
