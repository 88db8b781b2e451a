/*
 * Lays out the comparison window: a plain-text title naming both packages above two tabs, Changes
 * and then Details. showDiff replaces the text in both panes and returns to Changes, and
 * setFullLayout hides or shows Details by its index.
 */
#include "ui/CompareWindow.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "pack/PackageDiff.h"
#include "pack/PackageDiffText.h"
#include "ui/LogPane.h"

namespace pak {

namespace {

// Details is the second tab the constructor adds, so adding the tabs in another order would make
// this hide the wrong one.
constexpr int kDetailsTab = 1;

void showLines(LogPane* pane, const std::vector<std::string>& lines) {
    // Clearing first makes each diff replace the pane's text instead of adding to it.
    pane->clearText();
    for (const std::string& line : lines) {
        pane->appendLine(QString::fromStdString(line));
    }
}

}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Compare packages"));
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    // Plain text, so a path that holds characters such as < shows as it is and is not read as
    // markup.
    title_->setTextFormat(Qt::PlainText);
    tabs_ = new QTabWidget(this);
    changes_ = new LogPane;
    details_ = new LogPane;
    tabs_->addTab(changes_, QStringLiteral("Changes"));
    tabs_->addTab(details_, QStringLiteral("Details"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(tabs_, 1);
    resize(640, 420);
}

void CompareWindow::showDiff(const QString& before, const QString& after, const PackageDiff& diff) {
    title_->setText(QStringLiteral("Open package: ") + before +
                    QStringLiteral("\nCompared with: ") + after);
    showLines(changes_, diffLines(diff));
    showLines(details_, diffDetailLines(diff));
    tabs_->setCurrentIndex(0);
}

void CompareWindow::setFullLayout(bool full) {
    tabs_->setTabVisible(kDetailsTab, full);
}

}  // namespace pak
