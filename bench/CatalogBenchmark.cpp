/*
 * Generates two folders of packages from the demo and times `pakexport catalog` over them as child
 * processes. It prints the time a package, the growth of peak memory for each extra package, a
 * second run into the same site folder, and a shell loop of single commands against the first run.
 * packageBytes depends only on k, so the 100-package folder holds the same packages as the first
 * 100 of the 1,000. timeChild measures every child the same way and turns a nonzero exit into an
 * exception.
 */
#include "bench/CatalogBenchmark.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/PeakMemory.h"
#include "model/PakLayout.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackageBuilder.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// The memory growth a package is taken between these two counts, so over 900 packages.
constexpr int kPackages = 1000;
constexpr int kFewPackages = 100;
// Offset of the model name in a package: the tag's size plus four bytes.
constexpr size_t kModelNameAt = pak::kTagSize + 4;

// Reports no error of its own: a file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Package k of the benchmark: even ones the demo as "Copy k", odd ones a small package whose
// shape follows from k.
std::string packageBytes(int k, const std::string& demo) {
    // The name is padded with NULs to the field size, so replace overwrites exactly that many
    // bytes and the copy keeps the demo's size, as long as the demo reaches past the name field.
    if (k % 2 == 0) {
        std::string copy = demo;
        std::string name = "Copy " + std::to_string(k);
        name.resize(pak::kModelNameSize, '\0');
        copy.replace(kModelNameAt, name.size(), name);
        return copy;
    }
    builder::Package package;
    package.modelName = "Small " + std::to_string(k);
    package.textures = {builder::smallTexture("HULL.PCX")};
    // One to three groups: k = 5 gives 1 + 5 % 3 = 3.
    const int groups = 1 + k % 3;
    package.lists.resize(static_cast<size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        // One to five objects a group: k = 5, g = 0 gives 1 + (1 + 0) % 5 = 2.
        const int objects = 1 + (k / 3 + g) % 5;
        for (int o = 0; o < objects; ++o) {
            // A strip of n triangles has n + 2 vertices: at most 30.
            const int triangles = 1 + (k * 7 + o * 5 + g) % 28;
            builder::Object object =
                builder::stripObject("O" + std::to_string(o), triangles, 3 * o);
            object.textures = {{"HULL.PCX"}};
            package.lists[static_cast<size_t>(g)].objects.push_back(object);
        }
    }
    return builder::build(package);
}

// Files are named p0.pak to p(count - 1).pak, so both folders name matching packages alike.
void writePackages(const fs::path& folder, int count, const std::string& demo) {
    fs::create_directories(folder);
    for (int k = 0; k < count; ++k) {
        builder::writeFile((folder / ("p" + std::to_string(k) + ".pak")).string(),
                           packageBytes(k, demo));
    }
}

struct Timed {
    double seconds = 0;
    int64_t peakKiB = 0;
};

// args must not be empty, since its first word names the failing run. The wall time includes
// starting and ending the child.
Timed timeChild(const std::string& program, const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const ChildRun run = runChild(program, args);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (run.exitStatus != 0) {
        throw std::runtime_error(program + " " + args.front() + " failed");
    }
    return {wall.count(), run.peakKiB};
}

// Both the first and the second run over the 1,000 packages pass the same site folder, so the
// second finds the first run's outputs in place.
Timed catalog(const fs::path& packages, const fs::path& site) {
    return timeChild(PAKEXPORT_PATH,
                     {"catalog", packages.string(), "--out", site.string(), "-j", "2"});
}

// The outputs the way they are glued by hand today: one command for each, two at a time.
Timed shellLoop(const fs::path& packages, const fs::path& out) {
    const std::string script = R"(
pakexport=$1 packages=$2 out=$3
mkdir -p "$out"
for package in "$packages"/*.pak; do
    name=$(basename "$package" .pak)
    groups=$("$pakexport" info "$package" | sed -n 's/^No of object groups: //p')
    g=0
    while [ "$g" -lt "$groups" ]; do
        "$pakexport" render "$package" --group "$g" --size 148x125 --background transparent \
            --out "$out/$name-$g-small.png" > /dev/null
        "$pakexport" render "$package" --group "$g" --size 750x650 --background transparent \
            --out "$out/$name-$g-large.png" > /dev/null
        g=$((g + 1))
    done
    "$pakexport" export "$package" --format glb --group all --out "$out/$name" > /dev/null
    sha256sum "$package" > "$out/$name.sha256"
done
)";
    // With sh -c, the word after the script becomes $0, so "loop" fills it and the pakexport path,
    // the package folder and the output folder arrive as $1, $2 and $3.
    return timeChild("/bin/sh",
                     {"-c", script, "loop", PAKEXPORT_PATH, packages.string(), out.string()});
}

}  // namespace

void runCatalogBenchmark(const fs::path& demo, const fs::path& work) {
    const std::string demoBytes = readBytes(demo);
    const fs::path many = work / "catalog-packages";
    const fs::path few = work / "catalog-few";
    writePackages(many, kPackages, demoBytes);
    writePackages(few, kFewPackages, demoBytes);
    std::printf("pakexport catalog -j 2 over %d packages, half copies of %s, half small ones:\n",
                kPackages, demo.filename().c_str());

    // Each figure is printed as soon as it is measured: the shell loop takes longest.
    const Timed small = catalog(few, work / "site-few");
    // Run after the 100-package run so its peak can be set against that one.
    const Timed first = catalog(many, work / "site");
    std::printf("%-30s %9.2f s %7.2f ms a package\n", "first run", first.seconds,
                1000 * first.seconds / kPackages);
    // For example 50,000 KiB for 100 and 59,000 KiB for 1,000 give 9,000 / 900 = 10 KiB a package.
    const double growth = static_cast<double>(first.peakKiB - small.peakKiB) /
                          static_cast<double>(kPackages - kFewPackages);
    std::printf("%-30s %lld KiB for %d, %lld KiB for %d: %.1f KiB a package (target <= 16)\n",
                "peak memory", static_cast<long long>(small.peakKiB), kFewPackages,
                static_cast<long long>(first.peakKiB), kPackages, growth);
    std::fflush(stdout);
    const Timed again = catalog(many, work / "site");
    std::printf("%-30s %9.2f s %7.2f%% of the first (target <= 10%%)\n",
                "second run, nothing changed", again.seconds, 100 * again.seconds / first.seconds);
    std::fflush(stdout);
    // Writes into a folder of its own, so the catalogue's site is not touched.
    const Timed loop = shellLoop(many, work / "loop");
    // Above 1 means the loop is slower than the catalogue's first run.
    std::printf("%-30s %9.2f s %7.2fx the catalogue's time (target >= 2x)\n",
                "shell loop of single commands", loop.seconds, loop.seconds / first.seconds);
}

}  // namespace pak
