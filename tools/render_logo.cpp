// Renders the splash window's logo: the most detailed group of a package, drawn by the core's
// software renderer with smooth edges on black with a few stars, as a 300 x 304 JPEG. With --icon
// SIZE, the application icon instead: the same ship on a rounded square of night sky, SIZE x SIZE
// pixels, as a PNG. Usage: render_logo PACKAGE.pak OUTPUT.jpg
//        render_logo --icon SIZE PACKAGE.pak OUTPUT.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "render/GroupScene.h"
#include "render/SmoothRender.h"
#include "render/SoftwareRenderer.h"

namespace pak {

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
// Icons are drawn this many times larger, then scaled down, so that small ones stay smooth.
constexpr int kIconOversampling = 4;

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

// The ship as large as fits into width x height, centred, on a transparent ground.
QImage shipInArea(const RenderScene& scene, int width, int height) {
    RenderSettings settings;
    settings.background = {0, 0, 0, 255};
    // The camera fits the model's box, which a ship seen at an angle fills only in part. It is
    // drawn on a canvas twice the area's size, with the camera of the area, and comes closer
    // while it still fits the area; then it is moved to the area's centre.
    const SceneBounds bounds = boundsOf(scene);
    ViewAngles view = kLogoView;
    for (view.zoom = 2.5; view.zoom > 1.0; view.zoom -= 0.05) {
        const QRect drawn = drawnArea(renderScene(scene, frameView(bounds, view, width, height),
                                                  2 * width, 2 * height, settings));
        if (drawn.width() < width - 4 && drawn.height() < height - 4 && drawn.left() > 0 &&
            drawn.top() > 0 && drawn.right() < 2 * width - 1 && drawn.bottom() < 2 * height - 1) {
            break;
        }
    }
    const RgbaImage ship = renderSmoothed(scene, frameView(bounds, view, width, height), 2 * width,
                                          2 * height, settings);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRect drawn = drawnArea(ship);
    const QPoint offset =
        QPoint((width - drawn.width()) / 2, (height - drawn.height()) / 2) - drawn.topLeft();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            const auto rgba = ship.pixel(x, y);
            const QPoint at = QPoint(x, y) + offset;
            if ((rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0) && image.rect().contains(at)) {
                image.setPixelColor(at, QColor(rgba[0], rgba[1], rgba[2]));
            }
        }
    }
    return image;
}

QImage logo(const RenderScene& scene) {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter(&image).drawImage(kShipLeft, kShipTop, shipInArea(scene, kShipWidth, kShipHeight));
    drawStars(image);
    return image;
}

// A rounded square of night sky on a transparent ground.
QImage iconBackground(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, QColor(22, 30, 58));
    sky.setColorAt(1, QColor(2, 3, 10));
    QPainterPath square;
    const double margin = size / 32.0;
    square.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size * 0.18,
                          size * 0.18);
    painter.fillPath(square, sky);
    return image;
}

QImage icon(const RenderScene& scene, int size) {
    const int drawn = size * kIconOversampling;
    QImage image = iconBackground(drawn);
    const int margin = drawn * 12 / 100;
    QPainter(&image).drawImage(margin, margin,
                               shipInArea(scene, drawn - 2 * margin, drawn - 2 * margin));
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

}  // namespace pak

using namespace pak;

int main(int argc, char** argv) {
    int iconSize = 0;
    bool badSize = false;
    if (argc == 5 && std::string(argv[1]) == "--icon") {
        iconSize = std::atoi(argv[2]);
        badSize = iconSize < 1 || iconSize > 1024;
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || badSize) {
        std::cerr << "Usage: render_logo PACKAGE.pak OUTPUT.jpg\n"
                     "       render_logo --icon SIZE PACKAGE.pak OUTPUT.png (SIZE 1 to 1024)\n";
        return 2;
    }
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    try {
        PakReader reader(argv[1]);
        const HeaderReading reading = readPakHeader(reader);
        if (!reading.accepted()) {
            std::cerr << "render_logo: " << argv[1] << ": " << reading.refusal() << '\n';
            return 1;
        }
        if (reading.fault) {
            std::rethrow_exception(reading.fault);
        }
        reader.setStrict(true);
        const GroupScene group = loadGroupScene(reader, reading.header, 0);
        for (const std::string& problem : group.problems.lines()) {
            std::cerr << "render_logo: left out: " << problem << '\n';
        }
        if (group.scene.triangles.empty()) {
            std::cerr << "render_logo: " << argv[1] << ": the first group has no triangles\n";
            return 1;
        }
        const bool saved =
            iconSize > 0 ? icon(group.scene, iconSize).save(QString::fromLocal8Bit(argv[2]), "PNG")
                         : logo(group.scene).save(QString::fromLocal8Bit(argv[2]), "JPG", 85);
        if (!saved) {
            std::cerr << "render_logo: cannot write " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "render_logo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
