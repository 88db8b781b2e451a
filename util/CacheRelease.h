#pragma once

#include <cstddef>

// Writes `size` bytes from `data` back to memory and drops them from this processor's caches,
// where the processor can. For memory that this thread has only read and that another thread
// writes next: its stores then need not first take each line back from this processor's cache.
// Changes no byte; elsewhere it does nothing.
void releaseFromCache(const void* data, size_t size);
