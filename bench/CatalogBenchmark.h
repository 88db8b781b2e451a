#pragma once

#include <filesystem>

namespace pak {

// Times `pakexport catalog -j 2` over 1,000 generated packages, half copies of the demo under
// model names of their own and half small sound packages (1 to 5 objects of up to 30 vertices
// in 1 to 3 groups): the time a package, the ratio to a shell loop that makes the same outputs
// with one command each (render at both sizes for each group, export --format glb --group all,
// sha256sum), the second run with nothing changed, and the peak memory for 100 and for 1,000
// packages.
void runCatalogBenchmark(const std::filesystem::path& demo, const std::filesystem::path& work);

}  // namespace pak
