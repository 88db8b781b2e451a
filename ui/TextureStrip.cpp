/*
 * Builds a horizontal row of tool buttons, one per texture, and keeps three parallel vectors of
 * buttons, full-size images and names, all indexed alike. setTextures rebuilds all three from
 * scratch, and each button's click lambda captures its index and passes it to showLarge, which
 * reads the image and name at that index. The large window is made on the first click that has an
 * image and is reused after that. After each rebuild, setTextures finds it again by the remembered
 * name.
 */
#include "ui/TextureStrip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "ui/TextConversions.h"

namespace pak {

namespace {

constexpr int kThumbnailPixels = 64;
// The large view shows small textures enlarged to at least this side, pixels kept square.
constexpr int kLargePixels = 384;

// Copies pixel by pixel into a packed image of 3 bytes per pixel; writing row by row through
// scanLine keeps clear of the padding that QImage may add at the end of each row.
QImage imageOf(const TextureImage& texture) {
    QImage image(texture.width, texture.height, QImage::Format_RGB888);
    for (int y = 0; y < texture.height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < texture.width; ++x) {
            const auto rgb = texture.rgb(x, y);
            line[3 * x] = rgb[0];
            line[3 * x + 1] = rgb[1];
            line[3 * x + 2] = rgb[2];
        }
    }
    return image;
}

// The large view of a texture: a window that Esc or a click closes.
class LargeTextureView : public QLabel {
  public:
    explicit LargeTextureView(QWidget* parent) : QLabel(parent, Qt::Window) {
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent*) override { close(); }
};

}  // namespace

TextureStrip::TextureStrip(QWidget* parent) : QScrollArea(parent) {
    auto* row = new QWidget(this);
    rowLayout_ = new QHBoxLayout(row);
    rowLayout_->setContentsMargins(4, 4, 4, 4);
    rowLayout_->addStretch(1);
    setWidget(row);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed height: the 64-pixel icon plus 64 pixels for the margins and the caption lines under
    // the icon.
    setFixedHeight(kThumbnailPixels + 64);
}

void TextureStrip::setTextures(const std::vector<SceneTexture>& textures) {
    // Deleting a button also drops its click connection, so no old index can reach showLarge.
    for (QToolButton* button : buttons_) {
        delete button;
    }
    buttons_.clear();
    images_.clear();
    names_.clear();
    for (const SceneTexture& texture : textures) {
        const int index = static_cast<int>(buttons_.size());
        auto* button = new QToolButton(widget());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(kThumbnailPixels, kThumbnailPixels));
        QString caption = fromBytes(texture.name) +
                          QStringLiteral("\n%1 x %2").arg(texture.width).arg(texture.height);
        QImage image;
        if (texture.image) {
            image = imageOf(*texture.image);
            button->setIcon(QPixmap::fromImage(image.scaled(
                kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio, Qt::FastTransformation)));
        } else {
            caption += QStringLiteral("\nnot decoded");
            button->setToolTip(fromBytes(texture.problem));
        }
        button->setText(caption);
        connect(button, &QToolButton::clicked, this, [this, index] { showLarge(index); });
        // Inserted at the position of the stretch added in the constructor, so the stretch stays
        // last and the thumbnails stay packed at the left.
        rowLayout_->insertWidget(index, button);
        buttons_.push_back(button);
        // A texture that was not decoded keeps a null image here, and showLarge ignores clicks on
        // it.
        images_.push_back(image);
        names_.push_back(texture.name);
    }
    // The new list may move the shown texture to another index or drop it: a match by name redraws
    // it at its new index, and no match or a null image closes the window.
    if (largeView_ != nullptr && largeView_->isVisible()) {
        const auto same = std::find(names_.begin(), names_.end(), largeName_);
        if (same == names_.end() || images_[static_cast<size_t>(same - names_.begin())].isNull()) {
            largeView_->close();
        } else {
            showLarge(static_cast<int>(same - names_.begin()));
        }
    }
}

void TextureStrip::showLarge(int index) {
    const QImage& image = images_.at(static_cast<size_t>(index));
    if (image.isNull()) {
        return;
    }
    if (largeView_ == nullptr) {
        largeView_ = new LargeTextureView(this);
    }
    largeName_ = names_.at(static_cast<size_t>(index));
    // Enlarges by whole factors only: a 32 x 16 image gives 384 / 32 = 12 and is shown at 384 x
    // 192. A longer side of more than 384 gives 0, which is raised to 1, so an image is never
    // shrunk.
    const int factor = std::max(1, kLargePixels / std::max(image.width(), image.height()));
    largeView_->setPixmap(QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation)));
    // The title reuses the button's caption, with its line breaks turned into commas.
    largeView_->setWindowTitle(buttons_.at(static_cast<size_t>(index))
                                   ->text()
                                   .replace(QLatin1Char('\n'), QStringLiteral(", ")));
    largeView_->adjustSize();
    largeView_->show();
    largeView_->raise();
}

}  // namespace pak
