/*
 * Lays out the preview window and fills it from one level-of-detail group. showGroup reads the
 * group through a strict PakReader and passes it to showScene. showScene writes the counts and up
 * to six problem lines, then gives the textures to the strip and the scene to the model view.
 * showNothing clears the counts, textures and picture and shows only its reason.
 */
#include "ui/PreviewWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include "export/common/RunSummary.h"
#include "model/PakReader.h"
#include "ui/ModelView.h"
#include "ui/TextConversions.h"
#include "ui/TextureStrip.h"
#include "util/Errors.h"

namespace pak {

namespace {

// More lines than this are summed up in one more line.
constexpr size_t kMaxProblemLines = 6;

}  // namespace

// The Qt::Window flag makes it a top-level window even though it has a parent.
PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    view_ = new ModelView(this);
    // Stretch 1 gives the model view all spare height; the labels and the strip keep their natural
    // sizes.
    layout->addWidget(view_, 1);
    counts_ = new QLabel(this);
    layout->addWidget(counts_);
    problems_ = new QLabel(this);
    problems_->setWordWrap(true);
    // Plain text keeps characters such as < or & in problem lines from being read as markup.
    problems_->setTextFormat(Qt::PlainText);
    problems_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(problems_);
    strip_ = new TextureStrip(this);
    layout->addWidget(strip_);
    resize(560, 600);
}

void PreviewWindow::showGroup(const std::string& path, const PakHeader& header, int16_t groupNo,
                              const QString& optionLabel) {
    const QString groupName = QStringLiteral("Group %1 (%2)").arg(groupNo).arg(optionLabel);
    // Only a PakError becomes the reason line; other exceptions pass on to the caller.
    try {
        PakReader pak(path);
        pak.setStrict(true);
        showScene(loadGroupScene(pak, header, groupNo), groupName);
    } catch (const PakError& error) {
        showNothing(
            QStringLiteral("%1 cannot be shown: %2").arg(groupName, fromBytes(error.what())));
    }
}

void PreviewWindow::showNothing(const QString& reason) {
    view_->setScene({});
    counts_->clear();
    problems_->setText(reason);
    strip_->setTextures({});
}

void PreviewWindow::showScene(GroupScene group, const QString& groupName) {
    counts_->setText(QStringLiteral("%1: %2").arg(
        groupName, QString::fromStdString(countOf(group.objects, "object", "objects") + ", " +
                                          countOf(group.vertices, "vertex", "vertices") + ", " +
                                          countOf(group.faces, "face", "faces"))));
    QStringList lines;
    const std::vector<std::string> problems = group.problems.lines();
    // With 9 problems, six lines are shown followed by "... and 3 more".
    for (size_t i = 0; i < problems.size() && i < kMaxProblemLines; ++i) {
        lines << fromBytes(problems[i]);
    }
    if (problems.size() > kMaxProblemLines) {
        lines << QStringLiteral("... and %1 more").arg(problems.size() - kMaxProblemLines);
    }
    problems_->setText(lines.join(QLatin1Char('\n')));
    // The textures are handed to the strip before the scene is moved into the view, since the move
    // leaves group.scene unspecified.
    strip_->setTextures(group.scene.textures);
    view_->setScene(std::move(group.scene));
}

}  // namespace pak
