// File > Open's reading of a package: the core reads and reports the header, the window sets the
// options, Go and the pointer from what it returns.

#include "model/PakInfo.h"
#include "ui/Form1.h"

bool Form1::getPAKinfo(const std::string& fileOpened) {
    for (int i = 0; i < kLodOptionCount; ++i) {
        setLodOptionEnabled(i, false);
    }
    setGoVisible(true);
    setGoEnabled(true);
    setBusyPointer(true);
    const PakHeader previous = state_.header;
    HeaderReading reading;
    try {
        reading = inspectPackage(fileOpened, *this, previous, &state_.header);
    } catch (...) {
        setBusyPointer(false);
        throw;
    }
    if (reading.header.version != pak::kSupportedVersion) {
        showMessage(kUnsupportedVersion, kAppTitle);
        setBusyPointer(false);
        return false;
    }
    setLODoptions(reading.header.noOfGroups);
    setBusyPointer(false);
    focusGo();
    return true;
}

void Form1::setLODoptions(int32_t noOfGroups) {
    const LodOptions options = lodOptionsFor(noOfGroups);
    for (int i = 0; i < kLodOptionCount; ++i) {
        setLodOptionEnabled(i, options.enabled[i]);
    }
    // With no option enabled the selection stays where it was.
    if (options.selected) {
        selectLodOption(*options.selected);
    }
}
