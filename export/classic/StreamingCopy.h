#pragma once

#include <cstddef>

// Copies `size` bytes to `to` past the processor's caches where the processor can (the aligned
// 16-byte blocks of it; the ends are copied as usual), for memory that another thread will read
// next: the bytes need not first be fetched into this thread's cache, nor taken back out of the
// other's. Call streamingCopyDone() before the other thread may read them.
void streamingCopy(char* to, const char* from, size_t size);

// Orders the streaming copies made so far before any later store of this thread.
void streamingCopyDone();
