#pragma once

#include <filesystem>

namespace pak {

// Times `pakexport export` over 400 copies of a small package in one call, with -j 1 and -j 2:
// once as plain copies, which share their model name and so take turns at one model folder,
// and once with a model name of their own each. Prints the medians over `repetitions` and the
// time per package.
void runManyPackagesBenchmark(int repetitions, const std::filesystem::path& package,
                              const std::filesystem::path& work);

}  // namespace pak
