/*
 * Times `pakexport export` as one child process over 400 copies of a package, first as
 * byte-identical copies, then with each copy's model name overwritten, with one and with two jobs
 * each. The output folder is emptied before and after every run, and each folder of copies is
 * removed once both job counts are done. The per-package figure is the median wall time divided by
 * 400.
 */
#include "bench/ManyPackages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/PeakMemory.h"
#include "model/PakLayout.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 400;
// The model name field follows the tag and the version.
constexpr size_t kModelNameAt = pak::kTagSize + 4;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the copies into `folder` and gives their paths; with `ownNames`, copy k is named
// "Copy k" instead of its model's name.
std::vector<std::string> writeCopies(const std::string& bytes, const fs::path& folder,
                                     bool ownNames) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    // Files copy1.pak to copy400.pak.
    for (int k = 1; k <= kCopies; ++k) {
        std::string copy = bytes;
        if (ownNames) {
            // Padded with NULs to the field size, so the bytes after the name field stay where
            // they are; k = 12 gives " Copy 12", eight characters, then NULs.
            std::string name = " Copy " + std::to_string(k);
            name.resize(pak::kModelNameSize, '\0');
            copy.replace(kModelNameAt, name.size(), name);
        }
        const fs::path path = folder / ("copy" + std::to_string(k) + ".pak");
        std::ofstream(path, std::ios::binary)
            .write(copy.data(), static_cast<std::streamsize>(copy.size()));
        paths.push_back(path.string());
    }
    return paths;
}

// values must not be empty; with an even count the upper middle is taken, so four values give
// index 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

void runManyPackagesBenchmark(int repetitions, const fs::path& package, const fs::path& work) {
    const std::string bytes = readBytes(package);
    std::printf(
        "%d copies of %s (%zu bytes) in one call of pakexport export, medians of %d runs "
        "(target with -j 2 <= 1 ms a package):\n",
        kCopies, package.filename().c_str(), bytes.size(), repetitions);
    for (bool ownNames : {false, true}) {
        const fs::path folder = work / (ownNames ? "copies-named" : "copies");
        const std::vector<std::string> paths = writeCopies(bytes, folder, ownNames);
        for (int jobs : {1, 2}) {
            std::vector<double> seconds;
            for (int i = 0; i < repetitions; ++i) {
                const fs::path out = work / "many-out";
                fs::remove_all(out);
                std::vector<std::string> args = {
                    "export", "--out", out.string(), "-j", std::to_string(jobs), "--"};
                args.insert(args.end(), paths.begin(), paths.end());
                // The time includes starting and ending the child.
                const auto start = std::chrono::steady_clock::now();
                if (runChild(PAKEXPORT_PATH, args).exitStatus != 0) {
                    throw std::runtime_error("pakexport export of the copies failed");
                }
                const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
                seconds.push_back(wall.count());
                fs::remove_all(out);
            }
            // For example a median of 0.3 s gives 0.3 × 1000 / 400 = 0.75 ms a package.
            const double time = median(seconds);
            std::printf("%-18s -j %d %9.3f s %7.2f ms a package\n",
                        ownNames ? "own model names" : "one model name", jobs, time,
                        time * 1000 / kCopies);
        }
        fs::remove_all(folder);
    }
}

}  // namespace pak
