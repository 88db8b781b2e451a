#pragma once

#include <QFileDialog>
#include <QStringList>
#include <memory>

// The file-open dialog of File > Open: both filters, the package filter shown first, opening in
// `initialFolder`. The chosen file need not exist: a typed name is passed on as it stands.
std::unique_ptr<QFileDialog> createOpenDialog(QWidget* parent, const QString& initialFolder);

extern const QStringList kOpenDialogFilters;
