// Renders the splash window's logo: the most detailed group of a package, flat-shaded on black,
// as a 300 x 304 JPEG. Usage: render_logo PACKAGE.pak OUTPUT.jpg

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QVector3D>
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "model/PakInfo.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "util/Generic.h"
#include "util/RecordingDisplay.h"

namespace {

constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 304;
// Where the ship goes: clear of the title at the top and the version at the bottom.
const QRectF kShipArea(16, 78, 268, 180);

struct Triangle {
    std::array<QVector3D, 3> corners;
    QColor colour;
};

// The mean colour of a texture's run-length coded pixels, through its palette.
QColor meanColour(const std::string& imageData, const std::string& palette, int pixelCount) {
    double sum[3] = {0, 0, 0};
    int counted = 0;
    auto add = [&](unsigned char index, int times) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += static_cast<unsigned char>(palette[3 * index + c]) * times;
        }
        counted += times;
    };
    for (size_t i = 0; i < imageData.size() && counted < pixelCount; ++i) {
        auto byte = static_cast<unsigned char>(imageData[i]);
        if (byte >= 0xC0 && i + 1 < imageData.size()) {
            add(static_cast<unsigned char>(imageData[++i]), byte & 0x3F);
        } else {
            add(byte, 1);
        }
    }
    if (counted == 0) {
        return QColor(128, 128, 128);
    }
    return QColor(static_cast<int>(sum[0] / counted), static_cast<int>(sum[1] / counted),
                  static_cast<int>(sum[2] / counted));
}

std::map<std::string, QColor> textureColours(PakReader& reader, const PakHeader& header) {
    std::map<std::string, QColor> colours;
    reader.setPosition(header.textureListOffset);
    int32_t count = reader.readInt32();
    for (int32_t i = 0; i < count; ++i) {
        TextureEntry entry = readTextureEntry(reader);
        std::string imageData = reader.readChars(static_cast<size_t>(entry.imageSize));
        std::string palette = reader.readChars(pak::kPaletteSize);
        colours[std::string(cutAtNul(entry.nameField))] =
            meanColour(imageData, palette, entry.width * entry.height);
    }
    return colours;
}

// The triangles of the first object list, the most detailed group.
std::vector<Triangle> readGroup(PakReader& reader, const PakHeader& header,
                                const std::map<std::string, QColor>& colours) {
    reader.setPosition(header.startOfObjList);
    reader.readInt32();
    int32_t entries = textToLong(swapHex(reader.readInt32()), 16);
    reader.readInt32();
    std::vector<int32_t> objectOffsets;
    for (int32_t i = 0; i < entries; ++i) {
        objectOffsets.push_back(readObjectListEntry(reader).objectOffset());
    }

    std::vector<Triangle> triangles;
    for (int32_t objectOffset : objectOffsets) {
        reader.setPosition(objectOffset + pak::kObjectNameOffset + pak::kObjectNameSize);
        std::array<int32_t, pak::kObjectHeaderValues> values{};
        for (int32_t& value : values) {
            value = reader.readInt32();
        }
        std::vector<QColor> textureColour;
        for (int32_t t = 0; t < values[pak::kNoOfObjTextures - 1]; ++t) {
            ObjectTextureEntry entry = readObjectTextureEntry(reader);
            auto found = colours.find(std::string(cutAtNul(entry.nameField)));
            textureColour.push_back(found == colours.end() ? QColor(128, 128, 128) : found->second);
        }
        reader.setPosition(objectOffset + values[pak::kVertexOffset - 1]);
        std::vector<QVector3D> points;
        for (int32_t v = 0; v < values[pak::kNoOfVerts - 1]; ++v) {
            VertexRecord vertex = readVertexRecord(reader);
            points.emplace_back(static_cast<float>(vertex.x), static_cast<float>(vertex.y),
                                static_cast<float>(vertex.z));
        }
        reader.setPosition(objectOffset + values[pak::kPolyOffset - 1]);
        for (int32_t p = 0; p < values[pak::kNoOfPolys - 1]; ++p) {
            PolygonRecord polygon = readPolygonRecord(reader);
            Triangle triangle;
            bool valid = true;
            for (int c = 0; c < 3; ++c) {
                size_t index = static_cast<size_t>(polygon.vertexRefs[c] / pak::kVertexRecordSize);
                valid = valid && index < points.size();
                triangle.corners[c] = valid ? points[index] : QVector3D();
            }
            size_t textureIndex =
                static_cast<size_t>(polygon.textureRef / pak::kObjectTextureEntrySize);
            triangle.colour = textureIndex < textureColour.size() ? textureColour[textureIndex]
                                                                  : QColor(128, 128, 128);
            if (valid) {
                triangles.push_back(triangle);
            }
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

void drawStars(QImage& image) {
    uint32_t seed = 20231;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 70; ++i) {
        int x = static_cast<int>(next() % kLogoWidth);
        int y = static_cast<int>(next() % kLogoHeight);
        int shade = 40 + static_cast<int>(next() % 80);
        image.setPixelColor(x, y, QColor(shade, shade, shade + 10));
    }
}

QImage render(const std::vector<Triangle>& triangles) {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    drawStars(image);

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

    double scale =
        std::min(kShipArea.width() / bounds.width(), kShipArea.height() / bounds.height());
    QTransform fit;
    fit.translate(kShipArea.center().x(), kShipArea.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Projected& face : faces) {
        painter.setPen(QPen(face.colour, 0.6));
        painter.setBrush(face.colour);
        painter.drawPolygon(fit.map(face.outline));
    }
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
        PakHeader header;
        if (!getPAKinfo(argv[1], header, display)) {
            std::cerr << "render_logo: " << argv[1] << ": the package version is not supported\n";
            return 1;
        }
        PakReader reader(argv[1]);
        std::map<std::string, QColor> colours = textureColours(reader, header);
        std::vector<Triangle> triangles = readGroup(reader, header, colours);
        if (triangles.empty()) {
            std::cerr << "render_logo: " << argv[1] << ": the first group has no triangles\n";
            return 1;
        }
        if (!render(triangles).save(QString::fromLocal8Bit(argv[2]), "JPG", 85)) {
            std::cerr << "render_logo: cannot write " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "render_logo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
