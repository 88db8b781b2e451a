#include "model/PakInfo.h"

#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Narrow.h"
#include "util/ViewerDisplay.h"

namespace {

// Each option is enabled when the package has at least this many groups.
constexpr int kGroupsNeeded[kLodOptionCount] = {4, 3, 2, 1};

void inspect(const std::string& fileOpened, PakHeader& header, ViewerDisplay& display,
             bool& accepted) {
    PakReader reader(fileOpened);
    display.setStatusBarText("Opened " + fileNameOf(fileOpened) + " (" +
                             std::to_string(reader.length()) + " bytes)");

    header.tag = reader.readChars(pak::kTagSize);
    header.version = reader.readInt32();
    if (header.version != pak::kSupportedVersion) {
        display.showMessage(kUnsupportedVersion, kAppTitle);
        display.setBusyPointer(false);
        accepted = false;
        return;
    }

    header.modelName = reader.readChars(pak::kModelNameSize);
    header.objName = objNameFromModelName(header.modelName);
    display.addInfo("Object name:" + header.objName);

    header.unused40 = reader.readInt32();
    setLODoptions(reader, header, display);
    header.unused48 = reader.readInt32();
    header.unused52 = reader.readInt32();

    header.headerInfoOffset = reader.readInt32();
    display.addInfo("Header info offset: " + std::to_string(header.headerInfoOffset));

    header.textureListOffset = reader.readInt32();
    header.textureListEnd = reader.readInt32();
    display.addInfo("Texture list offset: " + std::to_string(header.textureListOffset));
    display.addInfo("Texture list end: " + std::to_string(header.textureListEnd));

    int64_t resumeAt = reader.position();
    reader.setPosition(header.textureListOffset);
    header.noOfTextures = narrowTo16(reader.readInt32(), "The texture count");
    reader.setPosition(resumeAt);
    display.addInfo("No of textures: " + std::to_string(header.noOfTextures));

    for (int32_t& value : header.unused68) {
        value = reader.readInt32();
    }
    reader.readInt16();
    reader.readInt16();
    header.startOfObjList = narrowTo16(reader.readInt32(), "startOfObjList");
    display.addInfo("startOfObjList: " + std::to_string(header.startOfObjList));
    reader.skip((pak::kListDescriptorCount - 1) * pak::kListDescriptorSize);

    display.setBusyPointer(false);
    display.focusGo();
    accepted = true;
}

}  // namespace

std::string fileNameOf(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool getPAKinfo(const std::string& fileOpened, PakHeader& header, ViewerDisplay& display) {
    display.clearPane(Pane::Info);
    display.clearPane(Pane::Details);
    display.clearPane(Pane::Summary);
    for (int option = 0; option < kLodOptionCount; ++option) {
        display.setLodOptionEnabled(option, false);
    }
    display.setGoVisible(true);
    display.setGoEnabled(true);
    display.setStatus(kIdleStatus);
    display.setBusyPointer(true);

    bool accepted = false;
    try {
        inspect(fileOpened, header, display, accepted);
    } catch (...) {
        display.setBusyPointer(false);
        throw;
    }
    return accepted;
}

void setLODoptions(PakReader& reader, PakHeader& header, ViewerDisplay& display) {
    header.noOfGroups = reader.readInt32();
    display.addInfo("No of object groups: " + std::to_string(header.noOfGroups));
    for (int option = 0; option < kLodOptionCount; ++option) {
        if (header.noOfGroups >= kGroupsNeeded[option]) {
            display.setLodOptionEnabled(option, true);
        }
    }
    for (int option = 0; option < kLodOptionCount; ++option) {
        if (display.isLodOptionEnabled(option)) {
            display.selectLodOption(option);
            break;
        }
    }
}
