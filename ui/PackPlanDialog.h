#pragma once

// File > Pack from glTF...'s question before anything is written: the plan of the pack, a line
// for each object and texture, with Pack and Cancel.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace pak {

class PackPlanDialog : public QDialog {
    Q_OBJECT

  public:
    // `heading` says what is packed into what; `lines` are the plan's, `summary` the line the
    // pack would write.
    PackPlanDialog(const QString& heading, const std::vector<std::string>& lines,
                   const std::string& summary, QWidget* parent);

    QPlainTextEdit* planText = nullptr;
    QPushButton* packButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

}  // namespace pak
