#include "export/classic/PackageCheck.h"

#include <algorithm>
#include <string_view>

#include "export/classic/GroupCheck.h"
#include "model/GroupObjects.h"
#include "model/ObjectTableLoading.h"
#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "util/Errors.h"

namespace pak {

namespace {

constexpr std::string_view kDamaged = "the package is damaged: ";
constexpr int32_t kGroupsChecked = 256;

}  // namespace

std::string findPackageDamage(const PackageSource& package, const PakHeader& header) {
    const std::string& path = package.path;
    PakReader pak = openPackage(package);
    pak.setStrict(true);
    if (pak.length() < pak::kHeaderSize) {
        return shortHeaderProblem(pak.length());
    }
    try {
        // The texture list on its own first: the inspection read its count as zero where it
        // lies behind the end of the file, and a package without groups has it all the same.
        checkGroupBeforeWriting(pak, header, GroupObjects());
        // Each group's walk passes every object list, so a count of thousands (only a damaged or
        // made-up package has more than a few groups) would cost its square; the first groups
        // are checked, and every list is walked with each of them.
        const int32_t groups = std::clamp<int32_t>(header.noOfGroups, 0, kGroupsChecked);
        for (int32_t groupNo = 0; groupNo < groups; ++groupNo) {
            GroupObjects table;
            ObjectTableLoader loader(pak, header, table);
            loader.scanObjectLists(static_cast<int16_t>(groupNo));
            loader.loadObjectHeaders();
            checkGroupBeforeWriting(pak, header, table);
        }
    } catch (const PakError& fault) {
        std::string message = fault.what();
        if (message.starts_with(path + ": ")) {
            message.erase(0, path.size() + 2);
        }
        return std::string(kDamaged) + message;
    }
    return {};
}

}  // namespace pak
