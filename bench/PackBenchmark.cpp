/*
 * Two benchmarks of `pakexport pack`. runPackBenchmark exports a package to GLB, then in each
 * repetition times a fresh GLB export and a pack of that GLB into the package, both as child
 * processes, and prints medians, the median ratio and the peak memory of one more pack.
 * runPackCancelBenchmark exports the demo as glTF and replaces its texture with a large PNG. For
 * each of four passes it runs packModel in a thread, sets StopFlagDisplay's stop flag once a row
 * count is reached, and measures the wall and thread processor time until packModel returns.
 */
#include "bench/PackBenchmark.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/PeakMemory.h"
#include "pack/PackRun.h"
#include "tests/support/LargeTexture.h"
#include "tests/support/RecordingDisplay.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// If run throws, the exception passes through and no time is given.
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

// Gives the first match the walk yields, whose order the directory decides.
fs::path fileWithExtension(const fs::path& folder, const std::string& extension) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            return entry.path();
        }
    }
    throw std::runtime_error("no " + extension + " file in " + folder.string());
}

// Reads any clock id, here the packing thread's processor clock, as seconds.
double cpuSeconds(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Shows nothing; counts the rows the run advances and stops it once asked from another thread.
class StopFlagDisplay : public RecordingDisplay {
  public:
    // Both overrides forward to RecordingDisplay first; one advance counts as one row,
    // advanceProgressBy as its steps.
    void advanceProgress(ProgressBar bar) override {
        RecordingDisplay::advanceProgress(bar);
        rows.fetch_add(1, std::memory_order_relaxed);
    }
    void advanceProgressBy(ProgressBar bar, int64_t steps) override {
        RecordingDisplay::advanceProgressBy(bar, steps);
        rows.fetch_add(steps, std::memory_order_relaxed);
    }
    // The thrown error is caught in the packing thread, which reports a PakError of kind Cancelled
    // as "stopped".
    void checkCancel() override {
        if (stop.load(std::memory_order_relaxed)) {
            throw runCancelled();
        }
    }

    // Atomic because the packing thread writes rows and reads stop while the measuring thread does
    // the opposite; relaxed order suffices since no other data is published through them.
    std::atomic<int64_t> rows{0};
    std::atomic<bool> stop{false};
};

}  // namespace

void runPackCancelBenchmark(const fs::path& work) {
    constexpr int kSide = 4096;
    const fs::path exported = work / "pack-cancel-model";
    ChildRun run = runChild(PAKEXPORT_PATH, {"export", DEMO_PACKAGE_PATH, "--format", "gltf",
                                             "--out", exported.string()});
    if (run.exitStatus != 0) {
        throw std::runtime_error("pakexport export --format gltf failed");
    }
    const fs::path model = fileWithExtension(exported, ".gltf");
    // Written next to the .gltf as HULL.PCX.png at 4096 × 4096, so pack has a large texture to
    // code.
    writeLargeTexturePng(model.parent_path() / "HULL.PCX.png", kSide);
    std::printf("pakexport pack answering a stop while it codes a %d x %d texture:\n", kSide,
                kSide);
    const char* passes[] = {"checking the colours", "quantizer, classifying",
                            "quantizer, assigning", "taking the indices"};
    double longest = 0, longestCpu = 0;
    for (int pass = 0; pass < 4; ++pass) {
        PackOptions options;
        options.model = model;
        options.original = DEMO_PACKAGE_PATH;
        options.out = work / "pack-cancel.pak";
        StopFlagDisplay display;
        options.display = &display;
        // Half way through the pass, where the quantizer's pauses (pruning its colour tree) come
        // as often as anywhere.
        const int64_t stopAt = int64_t{pass} * kSide + kSide / 2;
        std::atomic<bool> returned{false};
        std::chrono::steady_clock::time_point end;
        double cpuEnd = 0;
        std::string outcome = "finished without stopping";
        // The thread records its own end time and processor time before setting returned, so both
        // are taken where packModel came back.
        std::thread packing([&] {
            try {
                packModel(options);
            } catch (const PakError& error) {
                outcome = error.kind() == ErrorKind::Cancelled ? "stopped" : error.what();
            }
            end = std::chrono::steady_clock::now();
            cpuEnd = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            returned = true;
        });
        clockid_t packingClock{};
        // Lets the measuring thread read the packing thread's processor clock at the moment the
        // stop is asked.
        pthread_getcpuclockid(packing.native_handle(), &packingClock);
        // Polls every 200 µs and also leaves if packing returned before reaching the row.
        while (!returned && display.rows.load(std::memory_order_relaxed) < stopAt) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double cpuAsked = cpuSeconds(packingClock);
        const auto asked = std::chrono::steady_clock::now();
        display.stop = true;
        // After join, end and cpuEnd written by the thread can be read.
        packing.join();
        // If the thread finished before the stop was asked, end precedes asked and the difference
        // is clamped to 0.
        const double seconds = std::max(0.0, std::chrono::duration<double>(end - asked).count());
        const double cpu = std::max(0.0, cpuEnd - cpuAsked);
        longest = std::max(longest, seconds);
        longestCpu = std::max(longestCpu, cpu);
        std::printf(
            "  stop asked at row %5lld (%s): %s after %6.1f ms (%5.1f ms of its thread's "
            "processor time)\n",
            static_cast<long long>(stopAt), passes[pass], outcome.c_str(), seconds * 1000,
            cpu * 1000);
    }
    std::printf("  longest answer %.1f ms, %.1f ms of processor time (target at most 100 ms)\n",
                longest * 1000, longestCpu * 1000);
    fs::remove(work / "pack-cancel.pak");
}

void runPackBenchmark(int repetitions, const fs::path& package, const fs::path& work) {
    const fs::path exports = work / "pack-export";
    exportGlb(package, exports);
    fs::path glb;
    // If several .glb files exist, the last one the walk yields is kept.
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
    // Run once outside the timed loop, only for its peak memory.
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
    // For example a 20 MiB model gives a target of 3 × 20 + 64 = 124 MiB.
    std::printf("  peak memory of pack %.1f MiB (target at most 3 x %.1f + 64 = %.1f MiB)\n",
                memory.peakKiB / 1024.0, modelMiB, 3 * modelMiB + 64);
}

}  // namespace pak
