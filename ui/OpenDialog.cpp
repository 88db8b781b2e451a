#include "ui/OpenDialog.h"

const QStringList kOpenDialogFilters = {QStringLiteral("All Files (*.*)"),
                                        QStringLiteral("Zarnith PAK files (*.pak)")};

std::unique_ptr<QFileDialog> createOpenDialog(QWidget* parent, const QString& initialFolder) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open"), initialFolder);
    // The platform dialogs insist on an existing file when opening; Qt's own does not.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(kOpenDialogFilters);
    dialog->selectNameFilter(kOpenDialogFilters[1]);
    return dialog;
}
