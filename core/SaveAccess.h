#pragma once
// Why a save failed: the write test after a failed save and the message it leads to.

#include <QString>

// After a failed save: did the file exist, can it be opened for writing, can a new
// file be created in its folder. Leaves nothing behind that it did not find.
void CheckFileWriteAccess(const QString& path, bool& existed, bool& fileProtected, bool& folderProtected);
// The message key for a failed save of path, chosen by CheckFileWriteAccess.
QString SaveErrorKey(const QString& path);
