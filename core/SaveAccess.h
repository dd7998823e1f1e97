#pragma once
// Why a save failed: the write test after a failed save and the message it leads to.

#include "platform/FileUtil.h"

#include <QString>

// After a failed save: did the file exist, can it be opened for writing, can a new
// file be created in its folder. Leaves nothing behind that it did not find.
void CheckFileWriteAccess(const QString& path, bool& existed, bool& fileProtected, bool& folderProtected);
// The message key for a failed save of path: a missing folder says so, otherwise the
// key is chosen by CheckFileWriteAccess.
QString SaveErrorKey(const QString& path);
// The message key for a save that ended with status (tvfile::SaveFileSafely): the
// protected cases name the folder or the file, a missing folder says it does not
// exist; every other failure, a refused link or
// special file and a write error among them, is "IDT_SAVEERRORFN". Empty when saved.
QString SaveErrorKey(tvfile::TSaveStatus status);
