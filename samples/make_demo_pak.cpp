// Writes the demo package: a small spaceship in three levels of detail with three textures.
// Usage: make_demo_pak OUTPUT.pak

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/PackageBuilder.h"

namespace pak {

namespace {

using builder::Normal;
using builder::Object;
using builder::ObjectTexture;
using builder::Vertex;

// Coordinates are whole numbers, so the texture coordinates that mesh derives from them use
// integer division.
struct Point {
    int32_t x, y, z;  // z is up, y points forward
};

// The corners are converted to the package's 1-based vertex numbers only when mesh builds the
// polygon.
struct Face {
    std::array<int, 3> corners;  // 0-based
    int textureNo;               // 1-based entry of the object's texture table
};

// An object from positions and triangles: one vertex record per corner position, a flat
// normal per triangle, and planar texture coordinates from x and y.
Object mesh(const std::string& name, const std::vector<Point>& points,
            const std::vector<Face>& faces, const std::vector<std::string>& textureNames) {
    // Every texture entry gets the same fixed bytes and f value; only the name tells them apart.
    Object object;
    object.name = name;
    for (const std::string& textureName : textureNames) {
        ObjectTexture texture;
        texture.name = textureName;
        texture.bytes = {1, 0, 0, 255};
        texture.f = 1.0f;
        object.textures.push_back(texture);
    }
    // Reads points[0] before the loop, so points must not be empty. The x and y bounds of all
    // points feed the planar texture mapping below.
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    for (const Point& p : points) {
        Vertex vertex{p.x, p.y, p.z, 0, 0};
        // Maps minX..maxX onto 0..255, rounding down. For example, with x from -260 to 260, a
        // point at x 0 gets 260 * 255 / 520 = 127. A flat extent gives 0 instead of dividing by
        // zero.
        vertex.u = maxX == minX ? 0 : (p.x - minX) * 255 / (maxX - minX);
        vertex.v = maxY == minY ? 0 : (p.y - minY) * 255 / (maxY - minY);
        object.vertices.push_back(vertex);
    }
    for (const Face& face : faces) {
        const Point& a = points[face.corners[0]];
        const Point& b = points[face.corners[1]];
        const Point& c = points[face.corners[2]];
        // Computes the cross product of the edges a→b and a→c, so the corner order of the face
        // decides which way the normal points.
        double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A degenerate triangle has a zero-length cross product. Dividing by 1 then stores the
        // normal (0, 0, 0) rather than NaN.
        if (length == 0) {
            length = 1;
        }
        // The unit normal is scaled so that length 1 becomes 16384. For example, (0, 0, 1) is
        // stored as (0, 0, 16384).
        object.normals.push_back(Normal{static_cast<int32_t>(std::lround(nx / length * 16384)),
                                        static_cast<int32_t>(std::lround(ny / length * 16384)),
                                        static_cast<int32_t>(std::lround(nz / length * 16384))});
        // Normals are numbered from 1, so the size right after the push is the number of the one
        // just added. All three corners share it, which gives flat shading.
        int normalNo = static_cast<int>(object.normals.size());
        object.polygons.push_back(builder::triangle(
            face.textureNo, {face.corners[0] + 1, face.corners[1] + 1, face.corners[2] + 1},
            {normalNo, normalNo, normalNo}));
    }
    object.headerValues[0] = 1;  // values shown in the object table only
    object.headerValues[1] = static_cast<int32_t>(points.size() * 10);
    return object;
}

// The fuselage: an eight-sided body from nose to tail; `rings` cross sections.
Object hull(int rings) {
    std::vector<Point> points;
    std::vector<Face> faces;
    // At fewer than four rings the body has only four sides, so hull(2) for the lowest detail is a
    // coarser box.
    const int sides = rings >= 4 ? 8 : 4;
    const double pi = std::acos(-1.0);
    points.push_back({0, 1200, 0});  // nose
    for (int ring = 0; ring < rings; ++ring) {
        // Rings are spaced evenly from y 700 down to y -1000. With 6 rings the step is 1700 / 5 =
        // 340, giving 700, 360, 20, -320, -660 and -1000. The max(1, …) avoids dividing by zero
        // when rings is 1.
        int32_t y = 700 - ring * 1700 / std::max(1, rings - 1);
        // The first ring is narrower than the second, and then the body tapers by 20 per ring.
        // With 6 rings the radii are 180, 240, 220, 200, 180 and 160. The 0.7 factor on z flattens
        // each cross section.
        double radius = ring == 0 ? 180 : 260 - ring * 20;
        for (int side = 0; side < sides; ++side) {
            // The half-step offset keeps every corner off the axes. With 8 sides the corners lie
            // at 22.5°, 67.5° and so on.
            double angle = 2 * pi * side / sides + pi / sides;
            points.push_back({static_cast<int32_t>(std::lround(radius * std::cos(angle))), y,
                              static_cast<int32_t>(std::lround(radius * 0.7 * std::sin(angle)))});
        }
    }
    points.push_back({0, -1100, 0});  // tail centre
    const int tail = static_cast<int>(points.size()) - 1;
    // Index 0 is the nose, so rings start at 1. The side % sides wraps side + 1 == sides back to
    // corner 0, which closes the ring.
    auto ringPoint = [&](int ring, int side) { return 1 + ring * sides + side % sides; };
    for (int side = 0; side < sides; ++side) {
        // A side spans the angles from its corner to the next one's; z is up, so the sides
        // wholly within 0 to pi, all of the first half but its last, form the top: the canopy.
        int texture = side + 1 < sides / 2 ? 2 : 1;
        // A cap triangle from the nose to the first ring, with corners ordered side + 1 before
        // side.
        faces.push_back({{0, ringPoint(0, side + 1), ringPoint(0, side)}, texture});
        for (int ring = 0; ring + 1 < rings; ++ring) {
            int a = ringPoint(ring, side), b = ringPoint(ring, side + 1);
            int c = ringPoint(ring + 1, side), d = ringPoint(ring + 1, side + 1);
            // Each quad between two rings is split along its a–d diagonal into two triangles.
            faces.push_back({{a, b, d}, texture});
            faces.push_back({{a, d, c}, texture});
        }
        // The tail cap always uses texture 3, which is ENGINE.PCX in the list passed below.
        faces.push_back({{ringPoint(rings - 1, side), ringPoint(rings - 1, side + 1), tail}, 3});
    }
    // The order of these names fixes texture numbers 1, 2 and 3 as used by the faces above.
    return mesh("HULL", points, faces, {"HULL.PCX", "CANOPY.PCX", "ENGINE.PCX"});
}

// A swept wing on one side (`side` is 1 or -1), as a thin wedge.
Object wing(const std::string& name, int side, bool detailed) {
    // Points 0–3 are the wing's lower surface, running from the root out to the tip. Points 4 and
    // 5 sit 40 above the root, so the wedge is thickest at the root. Negating x with `side`
    // mirrors the wing, which reverses the corner order in space.
    std::vector<Point> points = {
        {side * 200, 300, 0},  {side * 1100, -500, -40}, {side * 1150, -850, -40},
        {side * 200, -800, 0}, {side * 200, 300, 40},    {side * 200, -800, 40},
    };
    std::vector<Face> faces = {{{0, 1, 2}, 1}, {{0, 2, 3}, 1}};
    // Without detail only the two lower triangles are kept. The upper, front and back faces come
    // only with detail.
    if (detailed) {
        faces.push_back({{4, 2, 1}, 1});
        faces.push_back({{4, 5, 2}, 1});
        faces.push_back({{1, 0, 4}, 1});
        faces.push_back({{3, 2, 5}, 1});
    }
    return mesh(name, points, faces, {"HULL.PCX"});
}

// Two engine pods behind the wings.
Object engines() {
    std::vector<Point> points;
    std::vector<Face> faces;
    for (int side : {-1, 1}) {
        // Each pod's point indices are offset by the points already added, so the second pod's
        // quads address its own eight points.
        int base = static_cast<int>(points.size());
        int32_t x = side * 450;
        // Each pod is a frustum: 180 wide at y -500, widening to 220 at y -1150.
        points.push_back({x - 90, -500, -90});
        points.push_back({x + 90, -500, -90});
        points.push_back({x + 90, -500, 90});
        points.push_back({x - 90, -500, 90});
        points.push_back({x - 110, -1150, -110});
        points.push_back({x + 110, -1150, -110});
        points.push_back({x + 110, -1150, 110});
        points.push_back({x - 110, -1150, 110});
        const std::array<std::array<int, 4>, 6> quads = {{
            {0, 1, 2, 3},
            {4, 7, 6, 5},
            {0, 4, 5, 1},
            {1, 5, 6, 2},
            {2, 6, 7, 3},
            {3, 7, 4, 0},
        }};
        for (size_t q = 0; q < quads.size(); ++q) {
            const auto& quad = quads[q];
            // Quad 1 is the back face at y -1150. It gets texture 2, ENGINE.PCX, and every other
            // face gets HULL.PCX.
            int texture = q == 1 ? 2 : 1;
            faces.push_back({{base + quad[0], base + quad[1], base + quad[2]}, texture});
            faces.push_back({{base + quad[0], base + quad[2], base + quad[3]}, texture});
        }
    }
    return mesh("ENGINES", points, faces, {"HULL.PCX", "ENGINE.PCX"});
}

// PCX run-length coding of `rows` of palette indices, with the 0x0C byte that announces a
// 256-colour palette at its end.
std::string pcxImageData(const std::vector<std::string>& rows) {
    std::string data;
    for (const std::string& row : rows) {
        // Runs are coded one row at a time, so a run never crosses from one row into the next.
        for (size_t i = 0; i < row.size();) {
            size_t run = 1;
            // A run is capped at 63 because its length must fit in the six low bits of the count
            // byte 0xC0 | run.
            while (i + run < row.size() && row[i + run] == row[i] && run < 63) {
                ++run;
            }
            auto value = static_cast<unsigned char>(row[i]);
            // A single byte of 0xC0 or more would be read as a count, so it is written as a run of
            // 1. For example, the byte 0xC8 becomes 0xC1 0xC8.
            if (run > 1 || value >= 0xC0) {
                data.push_back(static_cast<char>(0xC0 | run));
            }
            data.push_back(row[i]);
            i += run;
        }
    }
    // Only the marker byte is appended here; the palette itself is stored separately in
    // result.palette.
    data.push_back('\x0C');
    return data;
}

// A palette that runs from black through `r`, `g`, `b` to white.
std::string rampPalette(int r, int g, int b) {
    std::string palette;
    for (int i = 0; i < 256; ++i) {
        // Each channel rises linearly from 0 to its colour value by t = 0.7, then blends from
        // there to 255 at t = 1. The result is 256 RGB triples, 768 bytes in all.
        double t = i / 255.0;
        auto channel = [&](int c) {
            double value = t < 0.7 ? c * t / 0.7 : c + (255 - c) * (t - 0.7) / 0.3;
            return static_cast<char>(std::lround(value));
        };
        palette += channel(r);
        palette += channel(g);
        palette += channel(b);
    }
    return palette;
}

// Builds a width × height image of palette indices from one of three patterns, clamped to 0..255,
// and codes it as PCX data.
builder::Texture texture(const std::string& name, int width, int height, std::string palette,
                         int pattern) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            int shade = 0;
            switch (pattern) {
                case 0:  // hull plates with panel lines
                    // Dark lines (index 60) fall every 16 pixels, and the panels between them
                    // alternate in a checkerboard of 150 and 180.
                    shade = (x % 16 == 0 || y % 16 == 0) ? 60 : 150 + ((x / 16 + y / 16) % 2) * 30;
                    break;
                case 1:  // canopy glass with a highlight
                    // On the 32×32 canopy the base reaches 60 + 62 * 2 = 184. Inside the highlight
                    // band, adding 100 pushes it past 255, where the clamp below holds it.
                    shade = 60 + (x + y) * 2 + ((x - y > 4 && x - y < 8) ? 100 : 0);
                    break;
                default:  // engine glow, bright at the centre
                    // For a 16×16 texture the centre (8, 8) gets 255 and the corner (0, 0) gets
                    // 255 - 14 * 16 = 31.
                    shade = 255 - 14 * (std::abs(x - width / 2) + std::abs(y - height / 2));
                    break;
            }
            row.push_back(static_cast<char>(std::clamp(shade, 0, 255)));
        }
        rows.push_back(row);
    }
    builder::Texture result;
    result.name = name;
    result.width = width;
    result.height = height;
    result.imageData = pcxImageData(rows);
    result.palette = std::move(palette);
    return result;
}

builder::Package demoPackage() {
    builder::Package package;
    package.modelName = " Demo Skiff";
    package.headerInfoOffset = 96;

    builder::ObjectList high;
    high.value1 = 1;
    // The three lists run from high detail to low, and value1 numbers them 1, 2 and 3. The lower
    // lists repeat the object names with simpler meshes.
    high.objects = {hull(6), wing("WING_L", -1, true), wing("WING_R", 1, true), engines()};
    builder::ObjectList medium;
    medium.value1 = 2;
    medium.objects = {hull(4), wing("WING_L", -1, false), wing("WING_R", 1, false)};
    builder::ObjectList low;
    low.value1 = 3;
    low.objects = {hull(2)};
    package.lists = {high, medium, low};

    package.textures = {texture("HULL.PCX", 64, 64, rampPalette(120, 130, 150), 0),
                        texture("CANOPY.PCX", 32, 32, rampPalette(40, 110, 200), 1),
                        texture("ENGINE.PCX", 16, 16, rampPalette(230, 120, 30), 2)};
    return package;
}

}  // namespace

}  // namespace pak

using namespace pak;

// Exits with 2 for wrong usage and 1 when building or writing throws. Because the build runs
// before the write starts, a build error means no file is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make_demo_pak OUTPUT.pak\n";
        return 2;
    }
    try {
        builder::writeFile(argv[1], builder::build(demoPackage()));
    } catch (const std::exception& error) {
        std::cerr << "make_demo_pak: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
