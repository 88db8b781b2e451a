// Measures the export of a large generated package: through the core as pakexport runs it and
// through the viewer window, against the floor of plain buffered I/O; and the peak memory of a
// pakexport process.
// Also times pakexport over 400 copies of the demo package with -j 1 and -j 2 (--only many) and
// the software renderer (--only render), and pakexport pack of the package's own GLB (--only
// pack), how fast pack answers a stop while it codes a 4096 × 4096 texture (--only pack-cancel),
// and pakexport catalog over 1,000 packages (--only catalog); each alone times nothing else. --only
// takes a comma-separated list of runs (e.g. "classic,obj"), so that runs compared in a ratio are
// measured side by side. Usage: pak_bench [--repetitions N] [--objects N] [--only RUN[,RUN...]]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CatalogBenchmark.h"
#include "bench/IoFloor.h"
#include "bench/ManyPackages.h"
#include "bench/PackBenchmark.h"
#include "bench/PeakMemory.h"
#include "bench/RenderBenchmark.h"
#include "bench/WindowExport.h"
#include "cli/ExportCommand.h"
#include "export/ExportFormats.h"
#include "tests/support/LargePackage.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

constexpr double kMegabyte = 1e6;
constexpr double kMebibyte = 1024.0 * 1024.0;
constexpr int kSmallPackageObjects = 10;

struct Settings {
    int repetitions = 5;
    std::vector<std::string> only;  // measure only the runs of these names, for profiling

    bool measures(std::string_view run) const {
        return only.empty() || std::find(only.begin(), only.end(), run) != only.end();
    }
    bool alone(std::string_view run) const { return only.size() == 1 && only.front() == run; }
    LargePackageShape shape;
};

struct Timing {
    double seconds = 0;     // wall-clock time
    double cpuSeconds = 0;  // user and system time
};

double cpuSecondsSoFar() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One way of writing a mode's output into a folder, timed once per repetition.
struct Contender {
    const char* name;
    std::function<void(const fs::path& outFolder)> run;
    // Untimed, before and after each run (the window is made and closed).
    std::function<void(const fs::path& outFolder)> prepare = [](const fs::path&) {};
    std::function<void()> finish = [] {};
    std::vector<Timing> timings = {};

    Timing medianTiming() const {
        std::vector<double> seconds, cpuSeconds;
        for (const Timing& timing : timings) {
            seconds.push_back(timing.seconds);
            cpuSeconds.push_back(timing.cpuSeconds);
        }
        return {median(seconds), median(cpuSeconds)};
    }
};

// Runs every contender once per repetition, one after the other, so that all of them meet the
// same load of the machine. Before each run, untimed: the contender's previous output is removed
// and dirty pages are written back.
void measure(int repetitions, const fs::path& work, std::vector<Contender>& contenders) {
    for (int i = 0; i < repetitions; ++i) {
        for (Contender& contender : contenders) {
            const fs::path outFolder = work / contender.name;
            fs::remove_all(outFolder);
            contender.prepare(outFolder);
            ::sync();
            double cpuStart = cpuSecondsSoFar();
            auto start = std::chrono::steady_clock::now();
            contender.run(outFolder);
            std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            contender.timings.push_back({wall.count(), cpuSecondsSoFar() - cpuStart});
            contender.finish();
            fs::remove_all(outFolder);
        }
    }
}

// The median over the repetitions of the time of `a` divided by the time of `b`.
double medianRatio(const Contender& a, const Contender& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.timings.size(); ++i) {
        ratios.push_back(a.timings[i].seconds / b.timings[i].seconds);
    }
    return median(ratios);
}

void makePackage(const fs::path& path, const LargePackageShape& shape) {
    ChildRun run = runChild(MAKE_LARGE_PAK_PATH, {path.string(), std::to_string(shape.objects)});
    if (run.exitStatus != 0) {
        throw std::runtime_error("make_large_pak could not write " + path.string());
    }
}

// `pakexport export PACKAGE --out FOLDER [--multiple] [--format F]`, in this process.
void exportThroughCore(const fs::path& package, const fs::path& outFolder, ExportMode mode,
                       ExportFormat format = ExportFormat::Classic) {
    ExportOptions options;
    options.packages = {package.string()};
    options.outFolder = outFolder;
    options.mode = mode;
    options.format = format;
    std::ostringstream out;
    std::ostringstream err;
    if (exportPackages(options, out, err) != 0) {
        throw std::runtime_error("the export failed: " + err.str());
    }
}

struct ModeFigures {
    const char* name;
    std::vector<Contender> contenders;  // the floor, the core, then the window's views, if built
    uint64_t outputBytes = 0;
    uint64_t objBytes = 0;
};

ModeFigures measureMode(const Settings& settings, const fs::path& package, const fs::path& work,
                        ExportMode mode, const char* name, WindowExport* window) {
    ModeFigures figures{name, {}};
    const fs::path firstOut = work / "first";
    exportThroughCore(package, firstOut, mode);
    OutputImage image = captureOutput(firstOut / kLargePackageObjName);
    fs::remove_all(firstOut);
    figures.outputBytes = image.totalBytes();
    figures.objBytes = image.objBytes();

    figures.contenders = {
        {"floor",
         [&](const fs::path& out) { writeFloor(package, out / kLargePackageObjName, image); }},
        {"core", [&](const fs::path& out) { exportThroughCore(package, out, mode); }},
    };
    if (window) {
        const std::pair<const char*, WindowExport::View> views[] = {
            {"window", WindowExport::View::Compact},
            {"window+details", WindowExport::View::Details},
        };
        for (const auto& [viewName, view] : views) {
            figures.contenders.push_back(
                {viewName, [=](const fs::path&) { window->exportPackage(package, mode); },
                 [=](const fs::path& out) { window->open(out, view); }, [=] { window->close(); }});
        }
    }
    std::erase_if(figures.contenders,
                  [&](const Contender& contender) { return !settings.measures(contender.name); });
    measure(settings.repetitions, work, figures.contenders);
    return figures;
}

// The group in one file per format: the classic export against the modern formats.
ModeFigures measureFormats(const Settings& settings, const fs::path& package,
                           const fs::path& work) {
    ModeFigures figures{"formats", {}};
    for (ExportFormat format :
         {ExportFormat::Classic, ExportFormat::Obj, ExportFormat::Gltf, ExportFormat::Glb}) {
        figures.contenders.push_back(
            {exportFormatName(format).data(), [&package, format](const fs::path& out) {
                 exportThroughCore(package, out, ExportMode::SingleFile, format);
             }});
    }
    std::erase_if(figures.contenders,
                  [&](const Contender& contender) { return !settings.measures(contender.name); });
    measure(settings.repetitions, work, figures.contenders);
    return figures;
}

struct MemoryFigures {
    int64_t peakKiB = 0;
    int64_t smallPeakKiB = 0;
    uint64_t logBytes = 0;
    int64_t glbPeakKiB = 0;
    int64_t glbSmallPeakKiB = 0;
};

// The peak memory of `pakexport export PACKAGE --format glb`.
int64_t glbPeakKiB(const fs::path& package, const fs::path& out) {
    ChildRun run = runChild(PAKEXPORT_PATH,
                            {"export", package.string(), "--format", "glb", "--out", out.string()});
    if (run.exitStatus != 0) {
        throw std::runtime_error("pakexport export --format glb failed");
    }
    fs::remove_all(out);
    return run.peakKiB;
}

MemoryFigures measureMemory(const fs::path& package, const fs::path& smallPackage,
                            const fs::path& work) {
    MemoryFigures figures;
    const fs::path logs = work / "logs";
    ChildRun run =
        runChild(PAKEXPORT_PATH, {"export", package.string(), "--out", (work / "memory").string(),
                                  "--log-dir", logs.string()});
    ChildRun small = runChild(PAKEXPORT_PATH, {"export", smallPackage.string(), "--out",
                                               (work / "memory-small").string()});
    if (run.exitStatus != 0 || small.exitStatus != 0) {
        throw std::runtime_error("pakexport export failed");
    }
    figures.peakKiB = run.peakKiB;
    figures.smallPeakKiB = small.peakKiB;
    for (const auto& entry : fs::directory_iterator(logs)) {
        figures.logBytes += entry.file_size();
    }
    fs::remove_all(work / "memory");
    fs::remove_all(work / "memory-small");
    figures.glbPeakKiB = glbPeakKiB(package, work / "memory-glb");
    figures.glbSmallPeakKiB = glbPeakKiB(smallPackage, work / "memory-glb-small");
    return figures;
}

const Contender* find(const ModeFigures& mode, std::string_view name) {
    for (const Contender& contender : mode.contenders) {
        if (contender.name == name) {
            return &contender;
        }
    }
    return nullptr;
}

void printRatio(const ModeFigures& mode, std::string_view a, std::string_view b,
                const char* target) {
    const Contender* first = find(mode, a);
    const Contender* second = find(mode, b);
    if (first && second) {
        std::printf("%-15s %s/%s %.2fx (target <= %s)\n", mode.name, first->name, second->name,
                    medianRatio(*first, *second), target);
    }
}

void printRows(const ModeFigures& mode) {
    for (const Contender& contender : mode.contenders) {
        Timing timing = contender.medianTiming();
        std::printf("%-15s %-15s %9.3f %9.3f %12.0f %10.0f\n", mode.name, contender.name,
                    timing.seconds, timing.cpuSeconds,
                    mode.outputBytes / kMegabyte / timing.seconds,
                    mode.objBytes / kMegabyte / timing.seconds);
    }
}

// A count from 1 to 10000, or 0 when `text` is none.
int countFrom(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool whole = error == std::errc() && end == text.data() + text.size();
    return whole && value >= 1 && value <= 10000 ? value : 0;
}

bool parseSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        bool known = i + 1 < argc;
        if (known && word == "--repetitions") {
            settings.repetitions = countFrom(argv[++i]);
            known = settings.repetitions > 0;
        } else if (known && word == "--objects") {
            settings.shape.objects = countFrom(argv[++i]);
            known = settings.shape.objects > 0;
        } else if (known && word == "--only") {
            std::istringstream runs(argv[++i]);
            for (std::string run; std::getline(runs, run, ',');) {
                settings.only.push_back(run);
            }
        } else {
            known = false;
        }
        if (!known) {
            std::cerr << "Usage: pak_bench [--repetitions N] [--objects N] [--only RUN[,RUN...]]\n";
            return false;
        }
    }
    return true;
}

constexpr int kRenderFrames = 60;

void runBenchmark(const Settings& settings) {
    if (settings.alone("render")) {
        runRenderBenchmark(kRenderFrames);
        return;
    }
    if (settings.alone("catalog")) {
        TempDir work;
        runCatalogBenchmark(DEMO_PACKAGE_PATH, work.path());
        return;
    }
    if (settings.alone("many")) {
        TempDir work;
        runManyPackagesBenchmark(settings.repetitions, DEMO_PACKAGE_PATH, work.path());
        return;
    }
    if (settings.alone("pack-cancel")) {
        TempDir work;
        runPackCancelBenchmark(work.path());
        return;
    }
    const LargePackageShape& shape = settings.shape;
    if (settings.alone("pack")) {
        TempDir work;
        makePackage(work.path() / "freighter.pak", shape);
        runPackBenchmark(settings.repetitions, work.path() / "freighter.pak", work.path());
        return;
    }
    LargePackageShape smallShape = shape;
    smallShape.objects = kSmallPackageObjects;
    TempDir work;
    const fs::path package = work.path() / "freighter.pak";
    const fs::path smallPackage = work.path() / "freighter-small.pak";
    // Made by a child process, so that this one is still small when it starts pakexport: a
    // child's peak memory counts what it shared with its parent before it began the program.
    makePackage(package, shape);
    makePackage(smallPackage, smallShape);
    MemoryFigures memory = measureMemory(package, smallPackage, work.path());

    std::printf(
        "Package: %d objects of %d vertices, %d normals and %d polygons, %d textures of "
        "%d x %d: %.1f MB\n",
        shape.objects, shape.vertices, shape.normals, shape.polygons, shape.textures,
        shape.textureSide, shape.textureSide, fs::file_size(package) / kMegabyte);
    std::printf(
        "Medians of %d runs; MB = 10^6 bytes; output = all files, OBJ = the .obj files.\n\n",
        settings.repetitions);
    std::printf("%-15s %-15s %9s %9s %12s %10s\n", "mode", "run", "seconds", "cpu s", "output MB/s",
                "OBJ MB/s");

    std::unique_ptr<WindowExport> window;
#ifdef PAK_BENCH_WINDOW
    window = std::make_unique<WindowExport>();
#endif
    std::vector<ModeFigures> modes = {
        measureMode(settings, package, work.path(), ExportMode::SingleFile, "single file",
                    window.get()),
        measureMode(settings, package, work.path(), ExportMode::MultipleFiles, "multiple files",
                    window.get()),
        measureFormats(settings, package, work.path()),
    };
    for (const ModeFigures& mode : modes) {
        printRows(mode);
    }
    std::printf("\nRatios, the median of the repetitions' ratios:\n");
    for (const ModeFigures& mode : modes) {
        printRatio(mode, "core", "floor", "3x");
        printRatio(mode, "window", "core", "1.3x");
        printRatio(mode, "window+details", "core", "1.4x");
        printRatio(mode, "glb", "classic", "3x");
        printRatio(mode, "obj", "classic", "6x");
    }

    std::printf(
        "\nPeak memory of pakexport export: %.1f MiB with %d objects, %.1f MiB with %d "
        "(target <= 64 MiB, flat in the objects; one object is %.1f MiB); pane logs %.1f KiB\n",
        memory.peakKiB / 1024.0, shape.objects, memory.smallPeakKiB / 1024.0, smallShape.objects,
        largePackageObjectBytes(shape) / kMebibyte, memory.logBytes / 1024.0);
    std::printf(
        "Peak memory of pakexport export --format glb: %.1f MiB with %d objects, %.1f MiB with "
        "%d (target <= 64 MiB, flat in the objects)\n",
        memory.glbPeakKiB / 1024.0, shape.objects, memory.glbSmallPeakKiB / 1024.0,
        smallShape.objects);
    if (!settings.only.empty()) {
        return;
    }
    std::printf("\n");
    runManyPackagesBenchmark(settings.repetitions, DEMO_PACKAGE_PATH, work.path());
    std::printf("\n");
    runRenderBenchmark(kRenderFrames);
    std::printf("\n");
    runPackBenchmark(settings.repetitions, package, work.path());
    std::printf("\n");
    runPackCancelBenchmark(work.path());
    std::printf("\n");
    runCatalogBenchmark(DEMO_PACKAGE_PATH, work.path());
}

}  // namespace

}  // namespace pak

using namespace pak;

int main(int argc, char** argv) {
    Settings settings;
    if (!parseSettings(argc, argv, settings)) {
        return 2;
    }
    try {
        runBenchmark(settings);
    } catch (const std::exception& error) {
        std::cerr << "pak_bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
