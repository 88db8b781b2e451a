#pragma once

#include <string>
#include <string_view>

namespace pak {

// The SHA-256 of `bytes` as 64 lower-case hex digits, by OpenSSL's libcrypto.
std::string sha256Hex(std::string_view bytes);

}  // namespace pak
