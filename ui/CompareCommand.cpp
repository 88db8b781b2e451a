/*
 * Compares the open package with another that the user picks, and shows what differs. The menu
 * handler asks for the other file and passes it to compareWith, which reads both packages, works
 * out their difference and shows it in one CompareWindow. That window is made on first use, reused
 * afterwards, and set to the main window's layout.
 */
#include <QFileDialog>

#include "model/PakReader.h"
#include "pack/PackageDiff.h"
#include "ui/CompareWindow.h"
#include "ui/Form1.h"
#include "ui/TextConversions.h"
#include "util/FailureText.h"

namespace pak {

void Form1::mnuFileCompare_Click() {
    if (isRunning() || state_.packagePath.empty()) {
        return;
    }
    const QString other =
        QFileDialog::getOpenFileName(this, QStringLiteral("Compare with"), fromPath(shipsFolder_),
                                     QStringLiteral("Zarnith PAK files (*.pak);;All Files (*)"));
    if (!other.isEmpty()) {
        compareWith(toPathText(other));
    }
}

bool Form1::compareWith(const std::filesystem::path& other) {
    if (isRunning() || state_.packagePath.empty()) {
        return false;
    }
    PackageDiff diff;
    setBusyPointer(true);
    try {
        PakReader before(state_.packagePath);
        PakReader after(other);
        diff = diffPackages(before, after, std::nullopt);
    } catch (const std::exception& failure) {
        // The busy pointer is reset before the message box, so that it does not stay on while the
        // box waits for the user.
        setBusyPointer(false);
        showMessage("Not compared: " + failureText(failure), kAppTitle);
        return false;
    }
    setBusyPointer(false);
    if (compare_ == nullptr) {
        // Its Qt parent is this window, which owns it; later comparisons reuse it and replace its
        // contents.
        compare_ = new CompareWindow(this);
    }
    compare_->setFullLayout(isFullLayout());
    compare_->showDiff(fromPath(state_.packagePath), fromPath(other), diff);
    compare_->show();
    compare_->raise();
    return true;
}

}  // namespace pak
