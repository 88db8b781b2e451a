#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <optional>

#include "model/PakInfo.h"
#include "ui/Form1.h"

namespace pak {

bool Form1::getPAKinfo(const std::string& fileOpened) {
    disableExport();
    cmdGo->setVisible(true);
    cmdGo->setEnabled(true);
    setBusyPointer(true);
    const auto arrowAgain = qScopeGuard([this] { setBusyPointer(false); });
    const PakHeader previous = state_.header;
    const HeaderReading reading = inspectPackage(fileOpened, *this, previous, &state_.header);
    if (reading.header.version != pak::kSupportedVersion) {
        showMessage(kUnsupportedVersion, kAppTitle);
        return false;
    }
    setLODoptions(reading.header.noOfGroups);
    cmdGo->setFocus();
    return true;
}

void Form1::setLODoptions(int32_t noOfGroups) {
    // Option i needs 4 - i groups, so the groups fill the options from "Unknown" upwards; the
    // first enabled one is selected, and with none enabled the selection stays where it was.
    std::optional<int> selected;
    for (int i = 0; i < kLodOptionCount; ++i) {
        const bool enabled = noOfGroups >= kLodOptionCount - i;
        Option1[i]->setEnabled(enabled);
        if (enabled && !selected) {
            selected = i;
        }
    }
    if (selected) {
        Option1[*selected]->setChecked(true);
    }
}

}  // namespace pak
