#pragma once

// Qt's PDF engine compresses every page through two 10 MB buffers that it allocates
// and frees again for each page. With glibc's default heap settings the freed top of
// the heap is handed back to the system after every page and taken back for the next,
// so a long report spends most of its time in page faults and brk calls. While a
// TLargeBufferScope lives, buffers up to 32 MiB come from the heap and up to 64 MiB of
// free heap is kept; these are the values glibc itself moves to once a process has
// freed a buffer of that size. When the last scope ends, the unused heap is returned
// to the system at once. Elsewhere than glibc the scope does nothing.
//
// Used only from the thread that paints reports (the user-interface thread).
class TLargeBufferScope
{
public:
    TLargeBufferScope();
    ~TLargeBufferScope();

    TLargeBufferScope(const TLargeBufferScope&) = delete;
    TLargeBufferScope& operator=(const TLargeBufferScope&) = delete;
};
