// A texture painted over at many times its original's size: its rows show as progress, a stop
// is answered within a row of any pass (the quantizer's own too) with nothing written, and the
// summary says that it grew.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "model/TextureImage.h"
#include "pack/PackRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LargeTexture.h"
#include "tests/support/PackCases.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "util/Errors.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(PAK_SAMPLES_DIR) / "demo.pak";

// The demo's group 0 as .gltf with HULL.PCX painted over by a `size` × `size` image of colours
// its palette lacks: packing it quantizes a new palette.
fs::path demoWithLargeHull(const TempDir& dir, int size) {
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    writeLargeTexturePng(model.parent_path() / "HULL.PCX.png", size);
    return model;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Counts the rows the progress bars advance, and asks to stop once `stopAfter` are shown.
class StoppingDisplay : public RecordingDisplay {
  public:
    explicit StoppingDisplay(int64_t stopAfter) : stopAfter_(stopAfter) {}

    void advanceProgress(ProgressBar bar) override {
        RecordingDisplay::advanceProgress(bar);
        ++rows;
    }
    void advanceProgressBy(ProgressBar bar, int64_t steps) override {
        RecordingDisplay::advanceProgressBy(bar, steps);
        rows += steps;
    }
    void checkCancel() override {
        RecordingDisplay::checkCancel();
        if (rows >= stopAfter_) {
            throw runCancelled();
        }
    }

    int64_t rows = 0;

  private:
    int64_t stopAfter_;
};

// The image is coded in four passes of its rows: the colours checked against the original's
// palette, the quantizer's classifying and assigning, and the pixels taken to the new palette's
// indices. A stop in any of them ends the run at that row, before a byte is written.
TEST(PackLargeTexture, AStopInAnyPassEndsTheRunAtThatRowAndWritesNothing) {
    constexpr int kSize = 512;
    TempDir dir;
    const fs::path model = demoWithLargeHull(dir, kSize);
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    PackOptions options;
    options.model = model;
    options.original = kDemo;
    options.out = out / "packed.pak";
    for (const int64_t stopAfter : {10, kSize + 10, 2 * kSize + 10, 3 * kSize + 10}) {
        SCOPED_TRACE("stop after row " + std::to_string(stopAfter));
        StoppingDisplay display(stopAfter);
        options.display = &display;
        EXPECT_PAK_ERROR(packModel(options), ErrorKind::Cancelled);
        EXPECT_EQ(display.rows, stopAfter);
        EXPECT_FALSE(display.bar(ProgressBar::Bar1).visible);
        EXPECT_EQ(filesIn(out), std::vector<std::string>{});
    }

    StoppingDisplay display(INT64_MAX);
    options.display = &display;
    const PackSummary summary = packModel(options);
    EXPECT_EQ(display.rows, 4 * kSize);
    EXPECT_EQ(display.bar(ProgressBar::Bar1).max, 4 * kSize);
    EXPECT_EQ(summary.line(),
              "objects 4 kept, 0 replaced, 0 added, 0 removed; textures 2 kept, 1 replaced, 0 "
              "added; HULL.PCX grows from 64 × 64 to 512 × 512 -> " +
                  options.out->string());
    EXPECT_EQ(readPackageGroup(*options.out).texture("HULL.PCX")->width, kSize);
}

// The bytes a child writes to the terminal `master` until `seen` is among them or the child has
// closed it; every byte read is added to `text`.
bool readUntil(int master, const std::string& seen, std::string& text) {
    char buffer[4096];
    while (text.find(seen) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 30000) <= 0) {
            return false;
        }
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// On a terminal pack draws the rows of a large texture's coding as a bar; Ctrl-C meanwhile
// ends it with 130 and leaves the folder as it was.
TEST(PackLargeTexture, SigintWhileCodingATextureExits130AndWritesNothing) {
    TempDir dir;
    const fs::path model = demoWithLargeHull(dir, 2048);
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);

    PakexportChild child(
        {"pack", model.string(), "--into", kDemo.string(), "--out", (out / "new.pak").string()},
        dir.file("stdout"), terminal);
    std::string shown;
    const bool drawn = readUntil(master, "%", shown);
    child.signal(SIGINT);
    const int status = child.wait();
    readUntil(master, "\n", shown);
    close(master);
    ASSERT_TRUE(drawn) << "no progress before the end: " << shown;
    EXPECT_EQ(status, 128 + SIGINT) << shown;
    EXPECT_NE(shown.find("stopped by SIGINT"), std::string::npos) << shown;
    EXPECT_EQ(filesIn(out), std::vector<std::string>{});
}

}  // namespace

}  // namespace pak
