/*
 * Builds the plan dialog. A word-wrapped heading comes first. Below it sits a read-only text area
 * holding one plan line per row, then a blank line and the summary. Pack and Cancel buttons close
 * it. Every child widget is parented to the dialog.
 */
#include "ui/PackPlanDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pak {

PackPlanDialog::PackPlanDialog(const QString& heading, const std::vector<std::string>& lines,
                               const std::string& summary, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Pack from glTF"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setWordWrap(true);
    layout->addWidget(label);

    planText = new QPlainTextEdit(this);
    planText->setReadOnly(true);
    // With NoWrap each plan line stays on one row, scrolled sideways when long.
    planText->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    // The blank line parts the summary from the plan; with no plan lines the text starts with it.
    text += QLatin1Char('\n') + QString::fromStdString(summary);
    planText->setPlainText(text);
    layout->addWidget(planText);

    auto* buttons = new QDialogButtonBox(this);
    packButton = buttons->addButton(QStringLiteral("&Pack"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    // Pack is the default button, so Enter accepts.
    packButton->setDefault(true);
    // Accepting makes exec() return Accepted, the only result that packFromGltfWithPlan goes on
    // with.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
}

}  // namespace pak
