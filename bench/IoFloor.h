#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pak {

// The bytes of an export's output, file by file, kept to be written again without formatting.
struct OutputImage {
    struct File {
        std::filesystem::path relativePath;
        std::string bytes;
    };
    std::vector<File> files;

    uint64_t totalBytes() const;
    // The bytes of the ".obj" files only.
    uint64_t objBytes() const;
};

// Every file under `folder`, in a fixed order.
OutputImage captureOutput(const std::filesystem::path& folder);

// The floor of an export: reads `package` whole through a plain buffer, then writes every file
// of `image` under `folder` with plain buffered writes and no formatting.
void writeFloor(const std::filesystem::path& package, const std::filesystem::path& folder,
                const OutputImage& image);

}  // namespace pak
