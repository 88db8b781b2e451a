/*
 * Captures the files an export wrote into memory and writes them back with plain stdio, giving the
 * floor that export timings are compared with. captureOutput runs once on a real export's output;
 * writeFloor then reads the package in 64 KiB chunks and writes each captured file in 64 KiB
 * chunks. FilePointer closes a file on every exit path, including a throw.
 */
#include "bench/IoFloor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tests/support/FileText.h"

namespace pak {

namespace {

// Used for both reading and writing: a 150,000-byte file is written as 65,536, 65,536 and 18,928
// bytes.
constexpr size_t kChunk = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

FilePointer openFile(const std::filesystem::path& path, const char* mode) {
    FilePointer file(std::fopen(path.c_str(), mode));
    if (!file) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return file;
}

}  // namespace

uint64_t OutputImage::totalBytes() const {
    uint64_t total = 0;
    for (const File& file : files) {
        total += file.bytes.size();
    }
    return total;
}

uint64_t OutputImage::objBytes() const {
    uint64_t total = 0;
    for (const File& file : files) {
        // The comparison is case-sensitive, so ".OBJ" files are not counted.
        if (file.relativePath.extension() == ".obj") {
            total += file.bytes.size();
        }
    }
    return total;
}

OutputImage captureOutput(const std::filesystem::path& folder) {
    OutputImage image;
    // Directories are walked into but only regular files are kept, each under its path relative to
    // `folder`.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            image.files.push_back(
                {std::filesystem::relative(entry.path(), folder), readFileBytes(entry.path())});
        }
    }
    // Sorting makes the order independent of the order the directory walk yields.
    std::sort(image.files.begin(), image.files.end(),
              [](const auto& a, const auto& b) { return a.relativePath < b.relativePath; });
    return image;
}

void writeFloor(const std::filesystem::path& package, const std::filesystem::path& folder,
                const OutputImage& image) {
    std::vector<char> chunk(kChunk);
    FilePointer input = openFile(package, "rb");
    uint64_t checksum = 0;
    // fread returns 0 both at the end and on an error, so ferror below tells them apart.
    while (size_t got = std::fread(chunk.data(), 1, chunk.size(), input.get())) {
        // Only the last byte of each chunk is added, which is enough for the read to have a use.
        checksum += static_cast<unsigned char>(chunk[got - 1]);
    }
    if (std::ferror(input.get())) {
        throw std::runtime_error("cannot read " + package.string());
    }
    for (const OutputImage::File& file : image.files) {
        std::filesystem::path path = folder / file.relativePath;
        std::filesystem::create_directories(path.parent_path());
        FilePointer output = openFile(path, "wb");
        for (size_t at = 0; at < file.bytes.size(); at += kChunk) {
            size_t take = std::min(kChunk, file.bytes.size() - at);
            if (std::fwrite(file.bytes.data() + at, 1, take, output.get()) != take) {
                throw std::runtime_error("cannot write " + path.string());
            }
        }
        // Releasing first keeps FileCloser from closing the file again, and checking fclose
        // reports a failure to flush the buffered bytes.
        if (std::fclose(output.release()) != 0) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    // Keeps the reading loop from being dropped as work without effect.
    if (checksum == UINT64_MAX) {
        std::fputs("", stderr);
    }
}

}  // namespace pak
