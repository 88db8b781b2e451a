#include "bench/PackBenchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bench/PeakMemory.h"
#include "pack/PackRun.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void exportGlb(const fs::path& package, const fs::path& out) {
    ChildRun run = runChild(PAKEXPORT_PATH,
                            {"export", package.string(), "--format", "glb", "--out", out.string()});
    if (run.exitStatus != 0) {
        throw std::runtime_error("pakexport export --format glb failed");
    }
}

}  // namespace

void runPackBenchmark(int repetitions, const fs::path& package, const fs::path& work) {
    const fs::path exports = work / "pack-export";
    exportGlb(package, exports);
    fs::path glb;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(exports)) {
        if (entry.path().extension() == ".glb") {
            glb = entry.path();
        }
    }
    const fs::path packed = work / "packed.pak";
    std::vector<double> exportSeconds, packSeconds, ratios;
    for (int r = 0; r < repetitions; ++r) {
        fs::remove_all(work / "pack-export-timed");
        exportSeconds.push_back(secondsOf([&] { exportGlb(package, work / "pack-export-timed"); }));
        fs::remove(packed);
        packSeconds.push_back(secondsOf([&] {
            ChildRun run = runChild(PAKEXPORT_PATH, {"pack", glb.string(), "--into",
                                                     package.string(), "--out", packed.string()});
            if (run.exitStatus != 0) {
                throw std::runtime_error("pakexport pack failed");
            }
        }));
        // Each repetition's own ratio, so that a slow moment of the machine weighs on both sides.
        ratios.push_back(packSeconds.back() / exportSeconds.back());
    }
    fs::remove(packed);
    ChildRun memory = runChild(PAKEXPORT_PATH, {"pack", glb.string(), "--into", package.string(),
                                                "--out", packed.string()});
    const double modelMiB = static_cast<double>(fs::file_size(glb)) / (1024.0 * 1024.0);
    const double exportTime = median(exportSeconds), packTime = median(packSeconds);
    std::printf("pakexport pack of the package's own GLB (%.1f MiB), medians of %d runs:\n",
                modelMiB, repetitions);
    std::printf(
        "  export --format glb %8.3f s\n  pack               %8.3f s  (%.2fx the export, the "
        "median of the repetitions' ratios; target at most 4x)\n",
        exportTime, packTime, median(ratios));
    std::printf("  peak memory of pack %.1f MiB (target at most 3 x %.1f + 64 = %.1f MiB)\n",
                memory.peakKiB / 1024.0, modelMiB, 3 * modelMiB + 64);
}

}  // namespace pak
