#include "export/mesh/TexturePngs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "tests/support/OpenedHeader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"

namespace pak {

namespace {

// Six textures: 160 x 160 patterns (large enough for the second thread), the third damaged,
// the fifth said to be 8192 x 4096 pixels, more than may be kept ahead.
builder::Package sixTextures() {
    builder::Package package;
    package.modelName = " Textures";
    for (int t = 1; t <= 6; ++t) {
        builder::Texture texture;
        texture.name = "SKIN00" + std::to_string(t) + ".PCX";
        texture.width = 160;
        texture.height = 160;
        for (int i = 0; i < 160 * 160; ++i) {
            texture.imageData.push_back(static_cast<char>((i * t + i / 160) % 192));
        }
        texture.palette = builder::greyPalette();
        package.textures.push_back(texture);
    }
    package.textures[2].imageData.resize(500);
    package.textures[4].width = 8192;
    package.textures[4].height = 4096;
    return package;
}

class TexturePngsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        builder::writeFile(dir.file("t.pak"), builder::build(sixTextures()));
        RecordingDisplay display;
        ASSERT_TRUE(inspectHeader(dir.file("t.pak"), header, display));
        pak.emplace(dir.file("t.pak"));
        pak->setStrict(true);
        list = TextureList::read(*pak, header.textureListOffset);
        ASSERT_EQ(list.entries().size(), 6u);
    }

    // Every texture's PNG through `encoder`, asked for in list order, each naming the next.
    std::vector<std::optional<std::string>> askInOrder(TexturePngs& encoder,
                                                       WarningList& problems) {
        std::vector<std::optional<std::string>> pngs;
        const std::vector<TextureListEntry>& entries = list.entries();
        for (size_t t = 0; t < entries.size(); ++t) {
            const TextureListEntry* next = t + 1 < entries.size() ? &entries[t + 1] : nullptr;
            pngs.push_back(encoder.png(entries[t], next, problems));
        }
        return pngs;
    }

    TempDir dir;
    PakHeader header;
    std::optional<PakReader> pak;
    TextureList list;
};

// Textures encoded ahead give the same PNGs as those encoded in turn, and a damaged one's warning
// comes when its PNG is asked for, in its place; one too large to keep is refused and left to its
// turn. The package's own reader is not moved.
TEST_F(TexturePngsTest, TexturesEncodedAheadComeOutAsIfEncodedInTheirTurn) {
    WarningList inTurnProblems;
    TexturePngs inTurn(*pak);
    const std::vector<std::optional<std::string>> expected = askInOrder(inTurn, inTurnProblems);
    ASSERT_EQ(inTurnProblems.lines().size(), 2u);
    EXPECT_NE(inTurnProblems.lines()[0].find("SKIN003.PCX"), std::string::npos);
    EXPECT_NE(inTurnProblems.lines()[1].find("SKIN005.PCX"), std::string::npos);

    pak->setPosition(1234);
    const std::vector<TextureListEntry>& entries = list.entries();
    TexturePngs ahead(*pak);
    EXPECT_TRUE(ahead.encodeAhead(entries[3]));
    EXPECT_TRUE(ahead.encodeAhead(entries[2]));
    EXPECT_TRUE(ahead.encodeAhead(entries[1]));
    EXPECT_FALSE(ahead.encodeAhead(entries[4]));
    EXPECT_TRUE(ahead.encodedAhead(entries[2]));
    EXPECT_FALSE(ahead.encodedAhead(entries[4]));
    EXPECT_EQ(pak->position(), 1234);

    WarningList aheadProblems;
    EXPECT_EQ(askInOrder(ahead, aheadProblems), expected);
    EXPECT_EQ(aheadProblems.lines(), inTurnProblems.lines());
    EXPECT_FALSE(ahead.encodedAhead(entries[2]));
}

}  // namespace

}  // namespace pak
