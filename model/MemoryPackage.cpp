/*
 * Keeps a per-thread chain of packages in force: each constructor becomes the head, and its
 * destructor restores the outer one, so lifetimes must nest.
 */
#include "model/MemoryPackage.h"

#include <utility>

namespace pak {

namespace {

thread_local MemoryPackage* inForce = nullptr;

}  // namespace

MemoryPackage::MemoryPackage(std::filesystem::path path, std::string_view bytes)
    : path_(std::move(path)), bytes_(bytes), outer_(inForce) {
    inForce = this;
}

MemoryPackage::~MemoryPackage() {
    inForce = outer_;
}

std::optional<std::string_view> MemoryPackage::bytesOf(const std::filesystem::path& path) {
    // The innermost package for a path wins.
    for (const MemoryPackage* package = inForce; package != nullptr; package = package->outer_) {
        if (package->path_ == path) {
            return package->bytes_;
        }
    }
    return std::nullopt;
}

}  // namespace pak
