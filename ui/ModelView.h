#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "render/Camera.h"
#include "render/RenderScene.h"
#include "render/SoftwareRenderer.h"

namespace pak {

// Shows a scene through the core's software renderer at the widget's size: drag to turn it,
// the wheel to zoom, a double click to go back to the start view. The picture is rendered
// again only when the scene, the view or the size changes.
class ModelView : public QWidget {
    Q_OBJECT

  public:
    explicit ModelView(QWidget* parent = nullptr);

    void setScene(RenderScene scene);
    const RenderScene& scene() const { return scene_; }
    const ViewAngles& view() const { return view_; }
    void setView(const ViewAngles& view);
    // The picture as last painted (rendered first when out of date).
    const QImage& picture();

    QSize sizeHint() const override { return {480, 360}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    RenderScene scene_;
    SceneBounds bounds_;
    SceneRenderer renderer_;
    ViewAngles view_ = kStartView;
    QImage picture_;
    bool pictureIsCurrent_ = false;
    QPoint dragFrom_;
};

}  // namespace pak
