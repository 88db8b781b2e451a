/*
 * File > Pack from glTF works in two passes. First a model is picked and packed as a dry run to
 * get a plan. The plan is shown in PackPlanDialog, and only after Pack is the save location asked
 * and the real pack run. packOptionsFor gates both passes, so nothing happens while a run is busy,
 * with no package open or with no group chosen. On success the new package is opened with the same
 * option chosen, and the preview is shown.
 */
#include <QButtonGroup>
#include <QFileDialog>
#include <QRadioButton>

#include "pack/PackPlanText.h"
#include "pack/PackRun.h"
#include "ui/Form1.h"
#include "ui/PackPlanDialog.h"
#include "ui/TextConversions.h"
#include "util/FailureText.h"

namespace pak {

void Form1::mnuFilePackGltf_Click() {
    // The same checks as packOptionsFor, made here before any dialog opens.
    if (isRunning() || state_.packagePath.empty() || !chosenGroupNo()) {
        return;
    }
    const QString model =
        QFileDialog::getOpenFileName(this, QStringLiteral("Pack from glTF"), fromPath(shipsFolder_),
                                     QStringLiteral("glTF models (*.glb *.gltf)"));
    if (model.isEmpty()) {
        return;
    }
    // The callback takes `model` by reference; it is only called from inside packFromGltfWithPlan,
    // before this function returns. A cancelled save dialog gives an empty optional, which ends
    // the command.
    packFromGltfWithPlan(toPathText(model), [this, &model]() {
        const QString out =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save the new package as"),
                                         fromPath(defaultPackedPath(toPathText(model))),
                                         QStringLiteral("Model packages (*.pak)"));
        return out.isEmpty() ? std::optional<std::filesystem::path>()
                             : std::optional<std::filesystem::path>(toPathText(out));
    });
}

std::optional<PackOptions> Form1::packOptionsFor(const std::filesystem::path& model,
                                                 const std::filesystem::path& out) const {
    const std::optional<int16_t> groupNo = chosenGroupNo();
    if (isRunning() || state_.packagePath.empty() || !groupNo) {
        return std::nullopt;
    }
    PackOptions options;
    options.model = model;
    options.original = state_.packagePath;
    options.groupNo = *groupNo;
    options.out = out;
    return options;
}

bool Form1::packFromGltfWithPlan(
    const std::filesystem::path& model,
    const std::function<std::optional<std::filesystem::path>()>& askWhere) {
    // Where it goes is asked after Pack; the plan's checks take the name it would have.
    std::optional<PackOptions> options = packOptionsFor(model, defaultPackedPath(model));
    if (!options) {
        return false;
    }
    // The dry run's summary carries the plan that the dialog lists.
    options->dryRun = true;
    PackSummary planned;
    setBusyPointer(true);
    try {
        planned = packModel(*options);
    } catch (const std::exception& failure) {
        // A refusal, out of memory, or a failure outside the program's own checks.
        setBusyPointer(false);
        const std::string text = "Not packed: " + failureText(failure);
        setStatusBarText(text);
        showMessage(text, kAppTitle);
        return false;
    }
    setBusyPointer(false);
    std::string summary = planned.line();
    // The summary is cut before its last " -> ", since the destination is not chosen yet: "A -> B"
    // becomes "A". When " -> " is absent, rfind gives npos and min keeps the whole line.
    summary.erase(std::min(summary.size(), summary.rfind(" -> ")));
    const QString heading =
        QStringLiteral("Packing %1 into group %2 of %3 will do this:")
            .arg(fromPath(model.filename()), QString::number(planned.plan.groupNo),
                 fromPath(std::filesystem::path(state_.packagePath).filename()));
    PackPlanDialog dialog(heading, planLines(planned.plan), summary, this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Cancelling the save dialog returns false without packing.
    const std::optional<std::filesystem::path> out = askWhere();
    return out && packFromGltf(model, *out);
}

bool Form1::packFromGltf(const std::filesystem::path& model, const std::filesystem::path& out) {
    // The save dialog has asked before a file is replaced.
    const std::optional<PackOptions> options = packOptionsFor(model, out);
    if (!options) {
        return false;
    }
    PackSummary summary;
    setBusyPointer(true);
    try {
        summary = packModel(*options);
    } catch (const PakError& error) {
        setBusyPointer(false);
        setStatusBarText(std::string("Not packed: ") + error.what());
        return false;
    } catch (const std::exception& failure) {
        // Out of memory, or a failure outside the program's own checks.
        setBusyPointer(false);
        showMessage("Not packed: " + failureText(failure), kAppTitle);
        return false;
    }
    setBusyPointer(false);
    // Read before openPackage loads the new package, so the same option can be checked again after
    // it.
    const int option = optionGroup_->checkedId();
    openPackage(fromPath(out));
    // The new package has the original's groups: the packed one stays chosen.
    Option1[option]->setChecked(true);
    // The written path is put in its shown form before the status line is built from the summary.
    summary.written = shownPath(summary.written);
    setStatusBarText(summary.line());
    // The preview window is opened only when it is not already open.
    if (preview_ == nullptr) {
        mnuViewPreview_Click();
    }
    return true;
}

}  // namespace pak
