// File > Pack from glTF...: an edited model packed into the open package's chosen group, saved
// as a new package, which is then opened and shown.

#include <QFileDialog>

#include "pack/PackRun.h"
#include "ui/Form1.h"

void Form1::mnuFilePackGltf_Click() {
    if (isRunning() || state_.packagePath.empty() || !chosenGroupNo()) {
        return;
    }
    const QString model = QFileDialog::getOpenFileName(
        this, QStringLiteral("Pack from glTF"), QString::fromStdString(shipsFolder_.string()),
        QStringLiteral("glTF models (*.glb *.gltf)"));
    if (model.isEmpty()) {
        return;
    }
    const QString out = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the new package as"),
        QString::fromStdString(defaultPackedPath(model.toStdString()).string()),
        QStringLiteral("Model packages (*.pak)"));
    if (out.isEmpty()) {
        return;
    }
    packFromGltf(model.toStdString(), out.toStdString());
}

bool Form1::packFromGltf(const std::filesystem::path& model, const std::filesystem::path& out) {
    const std::optional<int16_t> groupNo = chosenGroupNo();
    if (isRunning() || state_.packagePath.empty() || !groupNo) {
        return false;
    }
    PackOptions options;
    options.model = model;
    options.original = state_.packagePath;
    options.groupNo = *groupNo;
    // The save dialog has asked before a file is replaced.
    options.out = out;
    setBusyPointer(true);
    PackSummary summary;
    try {
        summary = packModel(options);
    } catch (const PakError& error) {
        setBusyPointer(false);
        setStatusBarText(std::string("Not packed: ") + error.what());
        return false;
    }
    setBusyPointer(false);
    int option = 0;
    while (option + 1 < kLodOptionCount && !isLodOptionSelected(option)) {
        ++option;
    }
    openPackage(QString::fromStdString(out.string()));
    // The new package has the original's groups: the packed one stays chosen.
    selectLodOption(option);
    summary.written = shownPath(summary.written);
    setStatusBarText(summary.line());
    if (preview_ == nullptr) {
        mnuViewPreview_Click();
    }
    return true;
}
