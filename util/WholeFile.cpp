/*
 * Reads a file whole into a string.
 */
#include "util/WholeFile.h"

#include <fstream>
#include <iterator>

#include "util/Errors.h"

namespace pak {

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw fileError(file.string() + ": Cannot open the file");
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only badbit marks a failure; end of file is the normal stop, and an empty file gives an
    // empty string.
    if (in.bad()) {
        throw fileError(file.string() + ": Cannot read the file");
    }
    return bytes;
}

}  // namespace pak
