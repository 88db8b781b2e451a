/*
 * Reads a package header field by field into a HeaderReading and shows its values on the display.
 * readPakHeader starts from a previous header and sets the verdict from the length and version. It
 * keeps a 16-bit narrowing fault, or a texture list offset before the file, as a stored exception
 * along with the value's place. report then lists the values and rethrows that fault exactly where
 * the faulting value would have been shown. inspectPackage clears the panes, opens the package and
 * runs the two in that order.
 */
#include "model/PakInfo.h"

#include "model/PakReader.h"
#include "util/Errors.h"
#include "util/Narrow.h"
#include "util/RunDisplay.h"

namespace pak {

namespace {

// The reading jumps to the texture count and comes back here for the unused values; 68 is
// kTextureListEndField plus 4.
constexpr int64_t kTextureListEndEnd = 68;  // the header offset behind textureListEnd

// Reads the header into `reading` from the reader's start; a value that cannot be taken throws.
void readValues(PakReader& reader, HeaderReading& reading) {
    PakHeader& header = reading.header;
    header.tag = reader.readChars(pak::kTagSize);
    header.version = reader.readInt32();
    // An unsupported version stops the reading, so every later field keeps its value from
    // `previous`.
    if (header.version != pak::kSupportedVersion) {
        return;
    }
    header.modelName = reader.readChars(pak::kModelNameSize);
    header.objName = objNameFromModelName(header.modelName);
    header.unused40 = reader.readInt32();
    header.noOfGroups = reader.readInt32();
    header.unused48 = reader.readInt32();
    header.unused52 = reader.readInt32();
    header.headerInfoOffset = reader.readInt32();
    header.textureListOffset = reader.readInt32();
    header.textureListEnd = reader.readInt32();

    // faultAt is set before each value that can fail so readPakHeader's catch knows which one did;
    // a negative textureListOffset makes setPosition throw under TextureCount too.
    reading.faultAt = HeaderReading::FaultAt::TextureCount;
    reader.setPosition(header.textureListOffset);
    header.noOfTextures = narrowTo16(reader.readInt32(), "The texture count",
                                     FaultPlace{reader.path().string(), "", {}});
    reader.setPosition(kTextureListEndEnd);

    for (int32_t& value : header.unused68) {
        value = reader.readInt32();
    }
    // These are the first list descriptor's two 16-bit values; its 32-bit value, at offset 100 (96
    // + 2 + 2), is startOfObjList.
    reader.readInt16();
    reader.readInt16();
    reading.faultAt = HeaderReading::FaultAt::StartOfObjList;
    header.startOfObjList = narrowTo16(reader.readInt32(), "startOfObjList",
                                       FaultPlace{reader.path().string(), "", {}});
    // The other three 8-byte descriptors are skipped, 24 bytes, leaving the position at 128, the
    // end of the header.
    reader.skip((pak::kListDescriptorCount - 1) * pak::kListDescriptorSize);
    reading.faultAt = HeaderReading::FaultAt::Nothing;
}

// Reports `reading` as the inspection always has, up to its fault, which it then throws.
void report(const HeaderReading& reading, RunDisplay& display) {
    using FaultAt = HeaderReading::FaultAt;
    const PakHeader& header = reading.header;
    if (header.version != pak::kSupportedVersion) {
        return;
    }
    display.addInfo("Object name:" + header.objName);
    display.addInfo("No of object groups: " + std::to_string(header.noOfGroups));
    display.addInfo("Header info offset: " + std::to_string(header.headerInfoOffset));
    display.addInfo("Texture list offset: " + std::to_string(header.textureListOffset));
    display.addInfo("Texture list end: " + std::to_string(header.textureListEnd));
    // The fault is rethrown only after the values read before it are shown, so the Info pane keeps
    // them.
    if (reading.faultAt == FaultAt::TextureCount) {
        std::rethrow_exception(reading.fault);
    }
    display.addInfo("No of textures: " + std::to_string(header.noOfTextures));
    if (reading.faultAt == FaultAt::StartOfObjList) {
        std::rethrow_exception(reading.fault);
    }
    display.addInfo("startOfObjList: " + std::to_string(header.startOfObjList));
}

}  // namespace

std::string shortHeaderProblem(int64_t packageLength) {
    return "the package is damaged: it has " + std::to_string(packageLength) +
           " bytes, fewer than the " + std::to_string(pak::kHeaderSize) + " bytes of its header";
}

std::string HeaderReading::refusal() const {
    switch (verdict) {
        case HeaderVerdict::Accepted:
            return {};
        case HeaderVerdict::RefusedVersion:
            return std::string(kUnsupportedVersion) + " (version " +
                   std::to_string(header.version) + ")";
        case HeaderVerdict::Damaged:
            return shortHeaderProblem(packageLength);
    }
    return {};
}

HeaderReading readPakHeader(PakReader& reader, const PakHeader& previous) {
    HeaderReading reading;
    reading.header = previous;
    reading.packageLength = reader.length();
    reader.setPosition(0);
    try {
        readValues(reader, reading);
    } catch (const PakError& error) {
        // A value beyond 16 bits, or a texture list before the start of the file.
        const bool beforeStart = reading.faultAt == HeaderReading::FaultAt::TextureCount &&
                                 reading.header.textureListOffset < 0;
        if (error.kind() != ErrorKind::FormatLimit && !beforeStart) {
            throw;
        }
        reading.fault = std::current_exception();
    }
    // The length decides first, so a file shorter than the header is Damaged whatever version its
    // zero-filled or partial bytes gave.
    if (reading.packageLength < pak::kHeaderSize) {
        reading.verdict = HeaderVerdict::Damaged;
    } else if (reading.header.version != pak::kSupportedVersion) {
        reading.verdict = HeaderVerdict::RefusedVersion;
    }
    return reading;
}

std::string fileNameOf(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

HeaderReading inspectPackage(const PackageSource& fileOpened, RunDisplay& display,
                             const PakHeader& previous, PakHeader* readSoFar) {
    // The panes are cleared before the package is opened, so a failure to open leaves them empty.
    display.clearPane(Pane::Info);
    display.clearPane(Pane::Details);
    display.clearPane(Pane::Summary);
    display.setStatus(kIdleStatus);

    PakReader reader = openPackage(fileOpened);
    display.setStatusBarText("Opened " + fileNameOf(fileOpened.path) + " (" +
                             std::to_string(reader.length()) + " bytes)");
    HeaderReading reading = readPakHeader(reader, previous);
    // readSoFar is filled before report, because report can throw and the caller would otherwise
    // lose the partial header.
    if (readSoFar != nullptr) {
        *readSoFar = reading.header;
    }
    report(reading, display);
    return reading;
}

}  // namespace pak
