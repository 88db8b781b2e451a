#include "util/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/common/RunFrame.h"
#include "tests/support/PakErrorCheck.h"
#include "tests/support/RecordingDisplay.h"

namespace pak {
namespace {

// Every kind keeps the message it was given, plain or placed, and a run ended by it is told
// apart by its kind alone: a cancelled run ends quietly, a refused size keeps its message for
// the caller, and every other kind is a failure with its message and file.
TEST(Errors, EachKindKeepsItsMessageAndEndsARunItsOwnWay) {
    struct Case {
        ErrorKind kind;
        bool cancelled;
        bool refused;
        std::string status;
    };
    const std::vector<Case> cases{
        {ErrorKind::DamagedPackage, false, false, "Export failed"},
        {ErrorKind::File, false, false, "Export failed"},
        {ErrorKind::FormatLimit, false, false, "Export failed"},
        {ErrorKind::WrongRequest, false, false, "Export failed"},
        {ErrorKind::Cancelled, true, false, "Export cancelled"},
        {ErrorKind::OutputRefused, false, true, "Export cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)));
        const PakError plain(c.kind, "Cannot open x.pak: No such file or directory");
        EXPECT_STREQ(plain.what(), "Cannot open x.pak: No such file or directory");
        EXPECT_EQ(plain.kind(), c.kind);
        const PakError placed(c.kind, {"demo.pak", "texture 2", 100}, "image size -1 is negative");
        EXPECT_STREQ(placed.what(), "demo.pak: texture 2 at offset 100: image size -1 is negative");
        EXPECT_EQ(placed.kind(), c.kind);

        RecordingDisplay display;
        const RunOutcome outcome =
            runExport(display, [&](RunOutcome&, WarningList&) -> std::string { throw placed; });
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(outcome.outputRefused, c.refused);
        EXPECT_EQ(outcome.error, c.cancelled ? "" : placed.what());
        EXPECT_EQ(outcome.errorFile, c.cancelled ? "" : "demo.pak");
        EXPECT_EQ(display.status, c.status);
    }
    EXPECT_EQ(runCancelled().kind(), ErrorKind::Cancelled);
}

}  // namespace
}  // namespace pak
