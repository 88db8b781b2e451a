#pragma once

#include <string>

namespace pak {

struct PakHeader;
struct PackageSource;

// Why the package at `path`, whose header was read into `header` and accepted, is damaged: the
// first structure that an export of any of its groups (the first 256) would refuse (the header's
// own values read past the end of the file, the texture list, an object list, an object's blocks),
// as the export would name it, without the file: "the package is damaged: texture list at offset
// 4990: ...". Empty when every group can be exported. Reports nothing; a file that cannot be read
// throws.
std::string findPackageDamage(const PackageSource& package, const PakHeader& header);

}  // namespace pak
