#pragma once

#include <QScrollArea>
#include <string>
#include <vector>

#include "render/RenderScene.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace pak {

// A row of thumbnails of a package's textures, each with its name and size; a click shows the
// texture large in a window of its own, which Esc or a click closes. A texture that could not be
// decoded shows its name, its size and "not decoded". The large window follows the strip: given
// new textures, it shows the one of the same name, or closes when there is none.
class TextureStrip : public QScrollArea {
    Q_OBJECT

  public:
    explicit TextureStrip(QWidget* parent = nullptr);

    void setTextures(const std::vector<SceneTexture>& textures);
    int count() const { return static_cast<int>(buttons_.size()); }
    QToolButton* thumbnail(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    // The window that shows a texture large, once one was clicked.
    QLabel* largeView() const { return largeView_; }

  private:
    void showLarge(int index);

    QHBoxLayout* rowLayout_ = nullptr;
    std::vector<QToolButton*> buttons_;
    std::vector<QImage> images_;
    std::vector<std::string> names_;
    QLabel* largeView_ = nullptr;
    std::string largeName_;  // the texture the large window shows
};

}  // namespace pak
