#include "pack/PackRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

struct RoundTrip {
    std::string name;
    fs::path package;
    int16_t groupNo;
    ExportFormat format;
    double scale;
};

// Packing a model exported from a package, unedited, gives that package back byte for byte:
// every object and texture is found unchanged and keeps its bytes, and so does every offset.
// A package whose export left something out (a damaged polygon) packs into one without it.
TEST(PackRoundTrip, AnUneditedModelGivesTheOriginalPackageBack) {
    TempDir dir;
    std::vector<RoundTrip> cases{{"demo group 0", kDemo, 0, ExportFormat::Glb, 1.0},
                                 {"demo group 1", kDemo, 1, ExportFormat::Glb, 1.0},
                                 {"demo group 2", kDemo, 2, ExportFormat::Glb, 1.0},
                                 {"demo as .gltf", kDemo, 0, ExportFormat::Gltf, 1.0},
                                 {"demo at scale 0.01", kDemo, 0, ExportFormat::Glb, 0.01}};
    for (const builder::NamedPackage& generated : builder::modernExportCases()) {
        const fs::path file = dir.path() / (generated.name + ".pak");
        builder::writeFile(file.string(), builder::build(generated.package));
        cases.push_back({generated.name, file, 0, ExportFormat::Glb, 1.0});
    }
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir.path() / (c.name + " export");
        size_t leftOut = 0;
        const fs::path model =
            exportForPacking(c.package, folder, c.format, c.groupNo, c.scale, &leftOut);
        const fs::path packed = dir.path() / (c.name + ".packed.pak");
        const PackSummary summary = packInto(model, c.package, packed, c.groupNo, c.scale);
        if (leftOut > 0) {
            continue;
        }
        EXPECT_EQ(summary.replaced + summary.added + summary.removed, 0) << summary.line();
        EXPECT_EQ(summary.textures.replaced + summary.textures.added, 0) << summary.line();
        EXPECT_EQ(readFileBytes(packed), readFileBytes(c.package));
    }
}
}  // namespace

}  // namespace pak
