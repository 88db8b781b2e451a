/*
 * Explains a refused package: the header reading's refusal, and for a refused version only, also
 * what up to the file's first 64 bytes look like.
 */
#include "cli/RefusalText.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "model/PakInfo.h"
#include "util/FileSignature.h"
#include "util/SafeName.h"

namespace pak {

std::string refusalOf(const std::string& path, const HeaderReading& reading) {
    std::string refusal = reading.refusal();
    if (reading.verdict != HeaderVerdict::RefusedVersion) {
        return refusal;
    }
    std::array<char, 64> first{};
    std::ifstream file(path, std::ios::binary);
    file.read(first.data(), first.size());
    const auto count = static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0));
    // A file that cannot be opened, or is empty, gives the bare refusal.
    if (count == 0) {
        return refusal;
    }
    return refusal + "; " + whatTheFileBeginsLike({first.data(), count});
}

}  // namespace pak
