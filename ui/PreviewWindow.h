#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "render/GroupScene.h"

class QLabel;

namespace pak {

class ModelView;
class TextureStrip;
struct PakHeader;

// The 3D preview of a level-of-detail group: the model as the core renders it, the group's
// object, vertex and face counts, one line for each part that could not be drawn, and the
// package's textures as a strip of thumbnails. A window of its own, beside the main window.
class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // Reads group `groupNo` of the package at `path` (inspected into `header`) and shows it,
    // its counts under "Group <groupNo> (<optionLabel>)", the caption of the option that chose
    // it. A package that cannot be read shows the reason and an empty picture.
    void showGroup(const std::string& path, const PakHeader& header, int16_t groupNo,
                   const QString& optionLabel);
    // Shows no model, with `reason` as the only line.
    void showNothing(const QString& reason);

    ModelView* modelView() const { return view_; }
    TextureStrip* textureStrip() const { return strip_; }
    QLabel* countsLabel() const { return counts_; }
    QLabel* problemsLabel() const { return problems_; }

  private:
    void showScene(GroupScene group, const QString& groupName);

    ModelView* view_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* problems_ = nullptr;
    TextureStrip* strip_ = nullptr;
};

}  // namespace pak
