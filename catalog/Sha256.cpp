/*
 * Hashes the whole buffer in one call to OpenSSL's EVP_Digest and gives the digest as lower-case
 * hex through hexText; a failing call throws std::runtime_error.
 */
#include "catalog/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "catalog/WebText.h"

namespace pak {

std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("OpenSSL could not compute a SHA-256");
    }
    return hexText({reinterpret_cast<const char*>(digest.data()), length});
}

}  // namespace pak
