// Renders the splash window's logo: the most detailed group of a package, flat-shaded on black,
// as a 300 x 304 JPEG. With --icon SIZE, the application icon instead: the same ship on a
// rounded square of night sky, SIZE x SIZE pixels, as a PNG.
// Usage: render_logo PACKAGE.pak OUTPUT.jpg
//        render_logo --icon SIZE PACKAGE.pak OUTPUT.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVector3D>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "model/ObjectMesh.h"
#include "model/ObjectTable.h"
#include "model/ObjectTableLoading.h"
#include "model/PakInfo.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/RecordingDisplay.h"

namespace {

constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 304;
// Where the ship goes: clear of the title at the top and the version at the bottom.
const QRectF kShipArea(16, 78, 268, 180);
// Icons are drawn this many times larger, then scaled down, so that small ones stay smooth.
constexpr int kIconOversampling = 4;

struct Triangle {
    std::array<QVector3D, 3> corners;
    QColor colour;
};

// The mean colour of a texture's pixels, through its palette.
QColor meanColour(const TextureImage& image) {
    double sum[3] = {0, 0, 0};
    for (uint8_t index : image.pixels) {
        for (size_t c = 0; c < 3; ++c) {
            sum[c] += image.palette[3 * size_t{index} + c];
        }
    }
    if (image.pixels.empty()) {
        return QColor(128, 128, 128);
    }
    const auto counted = static_cast<double>(image.pixels.size());
    return QColor(static_cast<int>(sum[0] / counted), static_cast<int>(sum[1] / counted),
                  static_cast<int>(sum[2] / counted));
}

std::map<std::string, QColor> textureColours(PakReader& reader, const PakHeader& header) {
    std::map<std::string, QColor> colours;
    TextureList list = TextureList::read(reader, header.textureListOffset);
    for (const TextureListEntry& entry : list.entries()) {
        colours.emplace(entry.name, meanColour(readTexture(reader, entry)));
    }
    return colours;
}

// The triangles of the first object list, the most detailed group. A polygon whose references
// are not whole records of its object is left out.
std::vector<Triangle> readGroup(PakReader& reader, const PakHeader& header,
                                const std::map<std::string, QColor>& colours) {
    RecordingDisplay display;
    ObjectTable table;
    ObjectTableLoader loader(reader, header, table, display);
    loader.scanObjectLists(0);

    std::vector<Triangle> triangles;
    for (int rowNo = 1; rowNo <= table.rowCount(); ++rowNo) {
        ObjectMesh mesh = readObjectMesh(reader, table.row(rowNo).number(kObjectOffsetCell),
                                         "object row " + std::to_string(rowNo));
        for (size_t p = 0; p < mesh.polygons.size(); ++p) {
            PolygonIndices indices;
            try {
                indices = polygonIndices(mesh, p);
            } catch (const PolygonReferenceError& error) {
                std::cerr << "render_logo: left out: " << error.what() << '\n';
                continue;
            }
            Triangle triangle;
            for (size_t c = 0; c < 3; ++c) {
                const VertexRecord& vertex =
                    mesh.vertices[static_cast<size_t>(indices.vertices[c])];
                triangle.corners[c] =
                    QVector3D(static_cast<float>(vertex.x), static_cast<float>(vertex.y),
                              static_cast<float>(vertex.z));
            }
            auto found = colours.find(
                std::string(mesh.textureName(static_cast<size_t>(indices.materialSlot))));
            triangle.colour = found == colours.end() ? QColor(128, 128, 128) : found->second;
            triangles.push_back(triangle);
        }
    }
    return triangles;
}

// A view from behind, left and above, so that the engines and the swept wings show.
struct Camera {
    QVector3D position;
    QVector3D right, up, forward;

    explicit Camera(float distance) {
        position = QVector3D(-0.55f, -1.0f, 0.75f).normalized() * distance;
        forward = (-position).normalized();
        right = QVector3D::crossProduct(forward, QVector3D(0, 0, 1)).normalized();
        up = QVector3D::crossProduct(right, forward);
    }
    // Screen x, screen y (up) and depth.
    QVector3D project(const QVector3D& p) const {
        QVector3D relative = p - position;
        float depth = QVector3D::dotProduct(relative, forward);
        return QVector3D(QVector3D::dotProduct(relative, right) / depth,
                         QVector3D::dotProduct(relative, up) / depth, depth);
    }
};

void drawStars(QImage& image, int count) {
    uint32_t seed = 20231;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
        int x = static_cast<int>(next() % static_cast<uint32_t>(image.width()));
        int y = static_cast<int>(next() % static_cast<uint32_t>(image.height()));
        int shade = 40 + static_cast<int>(next() % 80);
        image.setPixelColor(x, y, QColor(shade, shade, shade + 10));
    }
}

QImage logoBackground() {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    drawStars(image, 70);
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

// Draws `triangles` into `area` of `image`.
void drawShip(QImage& image, const QRectF& area, const std::vector<Triangle>& triangles) {
    float extent = 1;
    for (const Triangle& t : triangles) {
        for (const QVector3D& c : t.corners) {
            extent = std::max(extent, c.length());
        }
    }
    Camera camera(extent * 3.2f);

    struct Projected {
        QPolygonF outline;
        float depth;
        QColor colour;
    };
    std::vector<Projected> faces;
    QRectF bounds;
    const QVector3D light = QVector3D(0.6f, -0.2f, 1.0f).normalized();
    for (const Triangle& t : triangles) {
        QVector3D normal = QVector3D::normal(t.corners[0], t.corners[1], t.corners[2]);
        float lit = 0.22f + 0.78f * std::abs(QVector3D::dotProduct(normal, light));
        Projected face;
        face.depth = 0;
        for (const QVector3D& corner : t.corners) {
            QVector3D p = camera.project(corner);
            face.outline << QPointF(p.x(), -p.y());
            face.depth += p.z() / 3;
        }
        face.colour = QColor(std::min(255, static_cast<int>(t.colour.red() * lit * 1.15f)),
                             std::min(255, static_cast<int>(t.colour.green() * lit * 1.15f)),
                             std::min(255, static_cast<int>(t.colour.blue() * lit * 1.15f)));
        bounds = bounds.isNull() ? face.outline.boundingRect()
                                 : bounds.united(face.outline.boundingRect());
        faces.push_back(face);
    }
    // Far faces first, so that near ones cover them.
    std::sort(faces.begin(), faces.end(),
              [](const Projected& a, const Projected& b) { return a.depth > b.depth; });

    double scale = std::min(area.width() / bounds.width(), area.height() / bounds.height());
    QTransform fit;
    fit.translate(area.center().x(), area.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Projected& face : faces) {
        painter.setPen(QPen(face.colour, 0.6));
        painter.setBrush(face.colour);
        painter.drawPolygon(fit.map(face.outline));
    }
}

QImage renderLogo(const std::vector<Triangle>& triangles) {
    QImage image = logoBackground();
    drawShip(image, kShipArea, triangles);
    return image;
}

QImage renderIcon(const std::vector<Triangle>& triangles, int size) {
    const int drawn = size * kIconOversampling;
    QImage image = iconBackground(drawn);
    const double margin = drawn * 0.12;
    drawShip(image, QRectF(margin, margin, drawn - 2 * margin, drawn - 2 * margin), triangles);
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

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
        RecordingDisplay display;
        PakHeader header;
        if (!getPAKinfo(argv[1], header, display)) {
            std::cerr << "render_logo: " << argv[1] << ": the package version is not supported\n";
            return 1;
        }
        PakReader reader(argv[1]);
        reader.setStrict(true);
        std::map<std::string, QColor> colours = textureColours(reader, header);
        std::vector<Triangle> triangles = readGroup(reader, header, colours);
        if (triangles.empty()) {
            std::cerr << "render_logo: " << argv[1] << ": the first group has no triangles\n";
            return 1;
        }
        const bool saved =
            iconSize > 0
                ? renderIcon(triangles, iconSize).save(QString::fromLocal8Bit(argv[2]), "PNG")
                : renderLogo(triangles).save(QString::fromLocal8Bit(argv[2]), "JPG", 85);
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
