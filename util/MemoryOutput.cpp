/*
 * Keeps one stack of MemoryOutput objects per thread through a thread-local pointer: construction
 * pushes, destruction restores the outer one, so they must end in reverse order on their own
 * thread.
 */
#include "util/MemoryOutput.h"

namespace pak {

namespace {

thread_local MemoryOutput* inForce = nullptr;

}  // namespace

MemoryOutput::MemoryOutput() : outer_(inForce) {
    inForce = this;
}

MemoryOutput::~MemoryOutput() {
    inForce = outer_;
}

MemoryOutput* MemoryOutput::current() {
    return inForce;
}

bool MemoryOutput::claim(const std::filesystem::path& path, uint64_t size, bool replace) {
    // try_emplace inserts only when the path is absent, so a refused new file leaves the recorded
    // size as it was.
    auto [at, inserted] = files_.try_emplace(path, size);
    if (!inserted && replace) {
        at->second = size;
    }
    return inserted || replace;
}

}  // namespace pak
