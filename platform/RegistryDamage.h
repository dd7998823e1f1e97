#pragma once
// Whether a settings store could not be read: its file is there but is not a store.
// Such a store reads as empty until a write replaces it; the write keeps the damaged
// file beside it and says so in the trace.

#include "platform/Registry.h"

bool IsRegistryStoreDamaged(TRootKey root);
