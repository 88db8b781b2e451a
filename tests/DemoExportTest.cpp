// The demo package exported whole, read back by our own checks and by assimp.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/classic/ExportRun.h"
#include "model/PakInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Group 0 of the demo: four objects with 78 vertices and 132 triangles in all.
constexpr int kDemoVertices = 78;
constexpr int kDemoFaces = 132;

// Splits text into lines and drops a trailing CR, so files with CR LF endings compare like LF
// ones.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

class DemoExport : public ::testing::Test {
  protected:
    // Reads the sample package's header and exports it in the given mode into the temporary
    // folder, checking the vertex and face totals. Returns the folder the model was written to.
    fs::path exportDemo(ExportMode mode) {
        const std::string packagePath = std::string(PAK_SAMPLES_DIR) + "/demo.pak";
        RecordingDisplay display;
        const HeaderReading reading = inspectPackage(packagePath, display);
        EXPECT_TRUE(reading.accepted());
        RunOutcome outcome =
            doStuff(packagePath, reading.header, carryOver, 0, mode, dir.path(), display);
        EXPECT_TRUE(outcome.finished) << outcome.error;
        EXPECT_EQ(outcome.vertices, kDemoVertices);
        EXPECT_EQ(outcome.faces, kDemoFaces);
        return outcome.modelFolder;
    }

    TempDir dir;
    ExportCarryOver carryOver;
};

TEST_F(DemoExport, EveryFaceOfTheSingleFileNamesItsOwnObjectsElements) {
    fs::path folder = exportDemo(ExportMode::SingleFile);
    std::vector<std::string> lines = linesOf(readFileBytes(folder / "Demo Skiff_lod0.obj"));
    // The vertex and normal numbers that belong to the object in hand: first and last.
    int vertices = 0, normals = 0, firstVertex = 1, firstNormal = 1, faces = 0, groups = 0;
    // A face is three vertex/texture/normal triples, followed by a # comment that holds a number.
    const std::regex face(R"(f (\d+)/(\d+)/(\d+) (\d+)/(\d+)/(\d+) (\d+)/(\d+)/(\d+) +# \d+)");
    for (const std::string& line : lines) {
        if (line.starts_with("g ")) {
            ++groups;
            // A g line starts a new object, whose vertices and normals are numbered from one past
            // those already seen.
            firstVertex = vertices + 1;
            firstNormal = normals + 1;
        } else if (line.starts_with("v ")) {
            ++vertices;
        } else if (line.starts_with("vn ")) {
            ++normals;
        } else if (line.starts_with("f ")) {
            std::smatch corners;
            ASSERT_TRUE(std::regex_match(line, corners, face)) << line;
            for (int c = 0; c < 3; ++c) {
                int vertexNo = std::stoi(corners[3 * c + 1]);
                // The texture number must equal the vertex number. Vertex and normal numbers must
                // lie between the object's first and the last one read so far, so no face reaches
                // into another object or ahead of its data.
                EXPECT_EQ(std::stoi(corners[3 * c + 2]), vertexNo) << line;
                EXPECT_GE(vertexNo, firstVertex) << line;
                EXPECT_LE(vertexNo, vertices) << line;
                int normalNo = std::stoi(corners[3 * c + 3]);
                EXPECT_GE(normalNo, firstNormal) << line;
                EXPECT_LE(normalNo, normals) << line;
            }
            ++faces;
        }
    }
    // Four objects, each under its own g line.
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(vertices, kDemoVertices);
    EXPECT_EQ(faces, kDemoFaces);
}

// The text that `assimp info` prints for a file, without post-processing.
std::string assimpInfo(const fs::path& file) {
    // The path is single-quoted because the file name holds a space. Standard error is joined to
    // the output, so an error message is returned too.
    std::string command = "assimp info '" + file.string() + "' -r 2>&1";
    // The pipe is closed with pclose when the pointer goes away. If popen fails, the loop reads
    // nothing and an empty string is returned.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

int countAfter(const std::string& info, const std::string& label) {
    std::smatch match;
    // Takes the first number after the label, with any whitespace in between. It returns -1 when
    // the label is missing, which the caller's ASSERT_GT turns into a failure.
    if (!std::regex_search(info, match, std::regex(label + R"(\s+(\d+))"))) {
        return -1;
    }
    return std::stoi(match[1]);
}

// assimp's OBJ reader takes the comment behind the numbers of a "v" or "f" line for more
// numbers and refuses the file, so it reads a copy without those comments.
fs::path withoutLineEndComments(const fs::path& obj) {
    std::string text;
    for (const std::string& line : linesOf(readFileBytes(obj))) {
        bool numbered = line.starts_with("v ") || line.starts_with("f ");
        // On a v or f line, everything from the first " #" onward is cut; other lines are kept
        // whole. Every line is rewritten with a CR LF ending.
        text += (numbered ? line.substr(0, line.find(" #")) : line) + "\r\n";
    }
    fs::path copy = obj;
    // The copy sits next to the original with "plain " before its name. That prefix lets the
    // counting loop skip the copies.
    copy.replace_filename("plain " + obj.filename().string());
    std::ofstream(copy, std::ios::binary) << text;
    return copy;
}

TEST_F(DemoExport, LoadsInAssimpWithAllItsFacesInBothModes) {
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "assimp is not installed";
    }
    for (ExportMode mode : {ExportMode::SingleFile, ExportMode::MultipleFiles}) {
        fs::path folder = exportDemo(mode);
        std::vector<fs::path> objFiles;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".obj" &&
                !entry.path().filename().string().starts_with("plain ")) {
                objFiles.push_back(entry.path());
            }
        }
        // Single-file mode writes one file; the other mode writes one file per object.
        EXPECT_EQ(objFiles.size(), mode == ExportMode::SingleFile ? 1u : 4u);
        int faces = 0;
        for (const fs::path& obj : objFiles) {
            std::string info = assimpInfo(withoutLineEndComments(obj));
            int fileFaces = countAfter(info, "Faces:");
            ASSERT_GT(fileFaces, 0) << obj << "\n" << info;
            // a raw import gives every corner its own vertex: all corners were found
            EXPECT_EQ(countAfter(info, "Vertices:"), 3 * fileFaces) << obj;
            faces += fileFaces;
        }
        // In both modes, the faces summed over all files equal the demo's total.
        EXPECT_EQ(faces, kDemoFaces);
        fs::remove_all(folder);
    }
}

}  // namespace

}  // namespace pak
