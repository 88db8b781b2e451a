/*
 * Flushes every 64-byte cache line the range touches with clflush where SSE2 is compiled in;
 * otherwise it does nothing.
 */
#include "util/CacheRelease.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void releaseFromCache(const void* data, size_t size) {
#if defined(__SSE2__)
    if (size == 0) {
        return;
    }
    constexpr uintptr_t kLine = 64;
    // The start is rounded down to a line boundary: data at 0x1030 with size 0x40 flushes the
    // lines at 0x1000 and 0x1040.
    const auto begin = reinterpret_cast<uintptr_t>(data) & ~(kLine - 1);
    const auto end = reinterpret_cast<uintptr_t>(data) + size;
    for (uintptr_t line = begin; line < end; line += kLine) {
        _mm_clflush(reinterpret_cast<const void*>(line));
    }
#else
    (void)data;
    (void)size;
#endif
}
