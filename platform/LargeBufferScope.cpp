#include "platform/LargeBufferScope.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int g_iOpenScopes = 0;

}  // namespace

TLargeBufferScope::TLargeBufferScope()
{
    if (g_iOpenScopes++ > 0)
        return;
#if defined(__GLIBC__)
    // Setting the thresholds ends glibc's own adjustment of them; these are the
    // ceilings that adjustment reaches, so the process keeps behaving as glibc would
    // after one large free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

TLargeBufferScope::~TLargeBufferScope()
{
    if (--g_iOpenScopes > 0)
        return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
