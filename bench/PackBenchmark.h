#pragma once

#include <filesystem>

namespace pak {

// Times `pakexport pack` of a package's own GLB (group 0, unedited) into that package against
// exporting the GLB, and measures pack's peak memory against the model's size. Prints the
// medians over `repetitions`, their ratio and the peak (targets: at most 2x the export's time,
// at most 3x the model's size + 64 MiB).
void runPackBenchmark(int repetitions, const std::filesystem::path& package,
                      const std::filesystem::path& work);

// Times how fast packing answers a stop while it codes a 4096 × 4096 texture painted over the
// demo's 64 × 64 HULL.PCX: a display's stop flag is set from another thread once the coding
// reaches a row of each of its four passes, and the time to the run's return is printed
// (target at most 100 ms).
void runPackCancelBenchmark(const std::filesystem::path& work);

}  // namespace pak
