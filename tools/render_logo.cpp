// Renders the splash window's logo: the most detailed group of a package, drawn by the core's
// software renderer on black with a few stars, as a 300 x 304 JPEG.
// Usage: render_logo PACKAGE.pak OUTPUT.jpg

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <iostream>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "render/GroupScene.h"
#include "render/SoftwareRenderer.h"
#include "util/RecordingDisplay.h"

namespace {

constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 304;
// Where the ship goes: clear of the title at the top and the version at the bottom.
constexpr int kShipLeft = 16;
constexpr int kShipTop = 78;
constexpr int kShipWidth = 268;
constexpr int kShipHeight = 180;
// From behind, left and above, so that the engines and the swept wings show.
constexpr ViewAngles kLogoView{215, 24, 1};

void drawStars(QImage& image) {
    uint32_t seed = 20231;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 70; ++i) {
        const int x = static_cast<int>(next() % kLogoWidth);
        const int y = static_cast<int>(next() % kLogoHeight);
        const int shade = 40 + static_cast<int>(next() % 80);
        // Only on the black sky, never over the ship.
        if (image.pixelColor(x, y) == QColor(Qt::black)) {
            image.setPixelColor(x, y, QColor(shade, shade, shade + 10));
        }
    }
}

// The picture's drawn pixels (all but the black background), or the whole picture.
QRect drawnArea(const RgbaImage& picture) {
    QRect area;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto rgba = picture.pixel(x, y);
            if (rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area.isEmpty() ? QRect(0, 0, picture.width, picture.height) : area;
}

QImage logo(const RenderScene& scene) {
    RenderSettings settings;
    settings.background = {0, 0, 0, 255};
    // The camera fits the model's box, which a ship seen at an angle fills only in part. It is
    // drawn on a canvas twice the area's size, with the camera of the area, and comes closer
    // while it still fits the area; then it is moved to the area's centre.
    const SceneBounds bounds = boundsOf(scene);
    RgbaImage ship;
    for (double zoom = 2.5; zoom >= 1.0; zoom -= 0.05) {
        ViewAngles view = kLogoView;
        view.zoom = zoom;
        ship = renderScene(scene, frameView(bounds, view, kShipWidth, kShipHeight), 2 * kShipWidth,
                           2 * kShipHeight, settings);
        const QRect drawn = drawnArea(ship);
        if (drawn.width() < kShipWidth - 4 && drawn.height() < kShipHeight - 4 &&
            drawn.left() > 0 && drawn.top() > 0 && drawn.right() < 2 * kShipWidth - 1 &&
            drawn.bottom() < 2 * kShipHeight - 1) {
            break;
        }
    }
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect drawn = drawnArea(ship);
    const QPoint offset = QPoint(kShipLeft + (kShipWidth - drawn.width()) / 2,
                                 kShipTop + (kShipHeight - drawn.height()) / 2) -
                          drawn.topLeft();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            const auto rgba = ship.pixel(x, y);
            image.setPixelColor(QPoint(x, y) + offset, QColor(rgba[0], rgba[1], rgba[2]));
        }
    }
    drawStars(image);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: render_logo PACKAGE.pak OUTPUT.jpg\n";
        return 2;
    }
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    try {
        RecordingDisplay display;
        const HeaderReading reading = inspectPackage(argv[1], display);
        if (!reading.accepted()) {
            std::cerr << "render_logo: " << argv[1] << ": " << reading.refusal() << '\n';
            return 1;
        }
        PakReader reader(argv[1]);
        reader.setStrict(true);
        const GroupScene group = loadGroupScene(reader, reading.header, 0);
        for (const std::string& problem : group.problems) {
            std::cerr << "render_logo: left out: " << problem << '\n';
        }
        if (group.scene.triangles.empty()) {
            std::cerr << "render_logo: " << argv[1] << ": the first group has no triangles\n";
            return 1;
        }
        if (!logo(group.scene).save(QString::fromLocal8Bit(argv[2]), "JPG", 85)) {
            std::cerr << "render_logo: cannot write " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "render_logo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
