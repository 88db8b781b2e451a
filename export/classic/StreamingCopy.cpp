/*
 * Copies with non-temporal SSE2 stores when the compiler targets SSE2, and with plain memcpy
 * otherwise; streamingCopyDone issues the matching store fence.
 */
#include "export/classic/StreamingCopy.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void streamingCopy(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
    constexpr size_t kBlock = 16;
    // The bytes up to the next 16-byte boundary of `to`: an address 5 past a boundary gives 11, an
    // aligned one 0.
    size_t head = (kBlock - reinterpret_cast<uintptr_t>(to) % kBlock) % kBlock;
    // Too short for one aligned block after the head, so all of it is copied as usual.
    if (size < head + kBlock) {
        std::memcpy(to, from, size);
        return;
    }
    std::memcpy(to, from, head);
    size_t at = head;
    for (; at + kBlock <= size; at += kBlock) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), block);
    }
    std::memcpy(to + at, from + at, size - at);
#else
    std::memcpy(to, from, size);
#endif
}

void streamingCopyDone() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
