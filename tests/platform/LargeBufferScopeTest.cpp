// The heap keeps a freed large buffer while a scope lives and gives it back when the
// last scope ends (what keeps long PDF reports from faulting pages in for every page).
#include "platform/LargeBufferScope.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
constexpr std::size_t kBuffer = 20u << 20;  // below the scope's 32 MiB heap limit

// Allocates, touches and frees one buffer of kBuffer bytes.
void UseLargeBuffer()
{
    void* p = std::malloc(kBuffer);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, kBuffer);
    std::free(p);
}

std::size_t ReleasableTop() { return mallinfo2().keepcost; }
#endif

TEST(LargeBufferScopeTest, KeepsAFreedBufferUntilTheLastScopeEnds)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the scope tunes glibc's heap only";
#else
    if (tvtest::UnderAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer's allocator takes the place of glibc's heap";
    {
        const TLargeBufferScope outer;
        {
            const TLargeBufferScope inner;
            UseLargeBuffer();
            EXPECT_GE(ReleasableTop(), kBuffer) << "the freed buffer went back to the system";
        }
        EXPECT_GE(ReleasableTop(), kBuffer) << "an inner scope's end must not trim the heap";
    }
    EXPECT_LT(ReleasableTop(), kBuffer / 4) << "the last scope's end keeps the memory";
#endif
}

}  // namespace
