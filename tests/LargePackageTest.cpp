// The benchmark package, made small, must be one that the export takes whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "export/classic/ExportRun.h"
#include "model/PakInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/LargePackage.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Counts the lines that begin with `start` by jumping from one line start to the next, just past
// each '\n'. For example, "v 1\nvn 2\nv 3" with "v " gives 2. Empty text gives 0.
size_t linesStartingWith(const std::string& text, std::string_view start) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        // compare is zero only when the start.size() characters at `at` equal `start`. Near the
        // end of the text the compared part is shorter, and the result is nonzero.
        count += text.compare(at, start.size(), start) == 0;
        // This stop is needed because, on the last line, find returns npos and npos + 1 wraps to
        // 0, which would restart the scan from the top.
        if (text.find('\n', at) == std::string::npos) {
            break;
        }
    }
    return count;
}

// In a single file, the vertices are numbered on across objects and each object's faces count
// from 1 and name only its own vertices: whatever the objects' sizes, no line is lost, repeated
// or out of its place.
void expectNumberedInOrder(const std::string& obj, const LargePackageShape& shape) {
    // vertexNo runs across the whole file, while faceNo starts again at each "g " line. object
    // starts at -1, so the first group makes it 0.
    int64_t vertexNo = 0;
    int64_t faceNo = 0;
    int object = -1;
    int64_t badFaces = 0;
    for (size_t at = 0; at < obj.size();) {
        size_t end = obj.find("\r\n", at);
        // Every line, the last one included, must end in CRLF; a line without one fails the test.
        ASSERT_NE(end, std::string::npos);
        std::string_view line(obj.data() + at, end - at);
        at = end + 2;
        if (line.starts_with("g ")) {
            ++object;
            faceNo = 0;
        } else if (line.starts_with("v ")) {
            // Each vertex line ends in "# n", and find('#') + 2 skips "# " to read n. That n must
            // equal the running count of vertices.
            ASSERT_EQ(std::stoll(std::string(line.substr(line.find('#') + 2))), ++vertexNo);
        } else if (line.starts_with("f ")) {
            ASSERT_EQ(std::stoll(std::string(line.substr(line.find('#') + 2))), ++faceNo);
            // stoll stops at the first character that is not a digit, so this reads the vertex
            // index of the face's first corner only.
            int64_t first = std::stoll(std::string(line.substr(2)));
            // Object k owns vertices base+1 to base+vertices. For example, with 20 vertices per
            // object, object 1's faces must start within 21..40.
            int64_t base = int64_t{object} * shape.vertices;
            badFaces += first <= base || first > base + shape.vertices;
        }
    }
    // One group per object, and every object's vertices counted, with no face reaching outside its
    // object.
    EXPECT_EQ(object + 1, shape.objects);
    EXPECT_EQ(vertexNo, int64_t{shape.objects} * shape.vertices);
    EXPECT_EQ(badFaces, 0);
}

TEST(LargePackage, ExportsWholeInBothModes) {
    // Small objects, and objects large enough to be formatted on a second thread.
    for (LargePackageShape shape :
         {LargePackageShape{3, 20, 10, 30, 2, 4}, LargePackageShape{3, 2500, 2500, 5000, 2, 4}}) {
        // The trace names the vertex count, so a failure shows which of the two shapes it came
        // from.
        SCOPED_TRACE(shape.vertices);
        TempDir dir;
        const fs::path package = dir.path() / "small.pak";
        // The package is written once for each shape. Each mode then exports it into its own
        // subfolder.
        writeLargePackage(package, shape);

        for (ExportMode mode : {ExportMode::SingleFile, ExportMode::MultipleFiles}) {
            RecordingDisplay display;
            const HeaderReading reading = inspectPackage(package.string(), display);
            ASSERT_TRUE(reading.accepted());
            const fs::path out =
                dir.path() / (mode == ExportMode::SingleFile ? "single" : "multiple");
            fs::create_directory(out);
            // A fresh carry-over is built for each run, so both modes start from the same state.
            ExportCarryOver carryOver;
            RunOutcome outcome =
                doStuff(package.string(), reading.header, carryOver, 0, mode, out, display);
            ASSERT_TRUE(outcome.finished) << outcome.error;
            EXPECT_EQ(outcome.objects, shape.objects);
            EXPECT_EQ(outcome.vertices, shape.objects * shape.vertices);
            EXPECT_EQ(outcome.faces, shape.objects * shape.polygons);
            EXPECT_EQ(outcome.texturesWritten, shape.textures);
            EXPECT_EQ(outcome.modelFolder, out / kLargePackageObjName);

            std::string obj;
            // In MultipleFiles mode, every .obj is appended in directory order, which is
            // unspecified. Only line counts are checked on that text.
            for (const auto& entry : fs::directory_iterator(outcome.modelFolder)) {
                if (entry.path().extension() == ".obj") {
                    obj += readFileBytes(entry.path());
                }
            }
            EXPECT_EQ(linesStartingWith(obj, "v "), size_t(shape.objects * shape.vertices));
            EXPECT_EQ(linesStartingWith(obj, "vn "), size_t(shape.objects * shape.normals));
            EXPECT_EQ(linesStartingWith(obj, "f "), size_t(shape.objects * shape.polygons));
            // Each material of an object's table is used in turn.
            EXPECT_GE(linesStartingWith(obj, "usemtl SKIN"), size_t(shape.objects));
            // Numbering and order are checked only for the single file, whose order is fixed.
            if (mode == ExportMode::SingleFile) {
                expectNumberedInOrder(obj, shape);
            }
        }
    }
}

}  // namespace

}  // namespace pak
