/*
 * Checks FormatAhead, which runs formatting jobs that write through a ChunkWriter and hands their
 * output to writeSectionTo one ended section at a time, in the order the sections were written.
 * Submit's size argument decides whether a job runs at once on the calling thread or on a second
 * thread, and each test runs both ways through kPlacements. The tests cover section order, a job
 * that throws partway, a job that runs far ahead of the writer, and destroying the pipeline while
 * a job waits.
 */
#include "export/classic/FormatAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "util/OutputFile.h"

namespace pak {

namespace {

constexpr size_t kChunk = ChunkWriter::kChunkSize;

// Jobs either run at once on the giving thread or on the second thread.
struct Placement {
    const char* name;
    // The size passed to submit. kSmallJobBytes itself already counts as large.
    size_t expectedBytes;
};
const Placement kPlacements[] = {
    {"small jobs on the giving thread", 1000},
    {"large jobs on the second thread", FormatAhead::kSmallJobBytes},
};

// `count` bytes that differ from place to place, so that a lost or repeated piece shows.
std::string patterned(size_t count, char first) {
    // The pattern repeats every 23 bytes, so a piece that is lost, repeated or moved mostly
    // changes the bytes at its place.
    std::string text(count, ' ');
    for (size_t i = 0; i < count; ++i) {
        text[i] = static_cast<char>(first + i % 23);
    }
    return text;
}

// Writes `text` line by line through room() and commit(), the way the OBJ lines are made.
void writeInPlace(ChunkWriter& out, std::string_view text) {
    while (!text.empty()) {
        // Pieces of 97 bytes keep straddling chunk boundaries, so room() must work when a chunk is
        // nearly full.
        size_t part = std::min<size_t>(text.size(), 97);
        char* at = out.room(part);
        std::memcpy(at, text.data(), part);
        out.commit(at + part);
        text.remove_prefix(part);
    }
}

// The next section of `ahead`, through an OutputFile.
std::string takeSection(FormatAhead& ahead, const TempDir& dir) {
    const auto path = dir.path() / "section";
    // Replace mode makes each call see only the section just taken.
    OutputFile file(path, OutputFile::Mode::Replace);
    ahead.writeSectionTo(file);
    file.close();
    return readFileBytes(path);
}

TEST(FormatAhead, SectionsComeOutWholeAndInTheOrderTheJobsWroteThem) {
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.name);
        TempDir dir;
        // Sections within one chunk, across several, empty, and written both ways.
        const std::vector<std::vector<std::string>> jobs = {
            {patterned(10, 'a'), patterned(3 * kChunk + 17, 'b'), ""},
            {patterned(kChunk, 'c')},
            {"", patterned(kChunk - 1, 'd'), patterned(kChunk + 1, 'e')},
        };
        FormatAhead ahead;
        for (const std::vector<std::string>& sections : jobs) {
            ahead.submit(
                [&sections](ChunkWriter& out) {
                    for (size_t s = 0; s < sections.size(); ++s) {
                        // Even sections go through room() and commit(), odd ones through write(),
                        // so both ways are checked in one sequence.
                        if (s % 2 == 0) {
                            writeInPlace(out, sections[s]);
                        } else {
                            out.write(sections[s]);
                        }
                        out.endSection();
                    }
                },
                placement.expectedBytes);
        }
        for (size_t j = 0; j < jobs.size(); ++j) {
            for (size_t s = 0; s < jobs[j].size(); ++s) {
                EXPECT_EQ(takeSection(ahead, dir), jobs[j][s]) << "job " << j << ", section " << s;
            }
        }
        // Taking one section more than the jobs ended is a logic error, not an empty section.
        EXPECT_THROW(takeSection(ahead, dir), std::logic_error);
    }
}

TEST(FormatAhead, AFailingJobEndsThePipelineAfterTheSectionsItCompleted) {
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.name);
        TempDir dir;
        bool laterJobRan = false;
        FormatAhead ahead;
        ahead.submit(
            [](ChunkWriter& out) {
                out.write("complete");
                out.endSection();
                out.write(patterned(2 * kChunk, 'x'));  // partly handed on, never ended
                throw std::runtime_error("no room");
            },
            placement.expectedBytes);
        ahead.submit([&laterJobRan](ChunkWriter&) { laterJobRan = true; }, placement.expectedBytes);

        // The ended section before the throw still comes out whole.
        EXPECT_EQ(takeSection(ahead, dir), "complete");
        OutputFile file(dir.path() / "partial", OutputFile::Mode::Replace);
        // The next take rethrows the job's own error rather than handing on the partly written
        // bytes.
        EXPECT_THROW(ahead.writeSectionTo(file), std::runtime_error);
        EXPECT_THROW(takeSection(ahead, dir), std::logic_error);
        // A failure drops the jobs queued after it.
        EXPECT_FALSE(laterJobRan);
    }
}

TEST(FormatAhead, AJobFarAheadWaitsForTheWriter) {
    constexpr size_t kSections = 40;
    TempDir dir;
    std::atomic<size_t> written{0};
    FormatAhead ahead;
    ahead.submit(
        [&written](ChunkWriter& out) {
            const std::string chunk(kChunk, 'q');
            for (size_t s = 0; s < kSections; ++s) {
                out.write(chunk);
                written += chunk.size();
                out.endSection();
            }
        },
        FormatAhead::kSmallJobBytes);
    // The queue fills up; then the job can run at most a chunk or two past it until the writer
    // takes something.
    while (written < 8 * kChunk) {
        std::this_thread::yield();
    }
    EXPECT_LE(written.load(), 10 * kChunk);
    for (size_t s = 0; s < kSections; ++s) {
        takeSection(ahead, dir);
        // Each section taken lets the job move on by roughly one more chunk, no more.
        EXPECT_LE(written.load(), (s + 1 + 10) * kChunk);
    }
    EXPECT_EQ(written.load(), kSections * kChunk);
}

TEST(FormatAhead, GoingAwayStopsAJobThatWaitsAndDropsTheJobsAfterIt) {
    std::atomic<bool> laterJobRan{false};
    std::atomic<bool> firstJobFinished{false};
    TempDir dir;
    {
        FormatAhead ahead;
        ahead.submit(
            [&firstJobFinished](ChunkWriter& out) {
                // 100 chunk-sized sections is far more than the pipeline lets a job run ahead, so
                // the job is still waiting when the scope ends.
                for (int s = 0; s < 100; ++s) {
                    out.write(std::string(kChunk, 'w'));
                    out.endSection();
                }
                firstJobFinished = true;
            },
            FormatAhead::kSmallJobBytes);
        ahead.submit([&laterJobRan](ChunkWriter&) { laterJobRan = true; },
                     FormatAhead::kSmallJobBytes);
        takeSection(ahead, dir);
    }
    // The destructor stopped the waiting job instead of letting it run to its end.
    EXPECT_FALSE(firstJobFinished);
    EXPECT_FALSE(laterJobRan);
}

}  // namespace

}  // namespace pak
