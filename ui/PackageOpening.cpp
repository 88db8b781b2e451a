// File > Open's reading of a package: the core reads and reports the header, the window sets the
// options, Go and the pointer from what it returns.

#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "model/PakInfo.h"
#include "ui/Form1.h"

bool Form1::getPAKinfo(const std::string& fileOpened) {
    enableLodOptions({});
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
    const LodOptions options = lodOptionsFor(noOfGroups);
    enableLodOptions(options.enabled);
    // With no option enabled the selection stays where it was.
    if (options.selected) {
        Option1[*options.selected]->setChecked(true);
    }
}
