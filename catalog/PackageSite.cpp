/*
 * Builds one package's folder of the site from bytes that were already read. readPackageEntry
 * parses the package, and its callback draws each group it reads into a small and a large PNG.
 * When the header could be read, each group without a `problem` is then exported as a GLB, and the
 * textures as PNGs. Each file is recorded in entry.files with its SHA-256, so the page and
 * entry.json written last can list them. A damaged package still gets its copy, page and
 * entry.json.
 */
#include "catalog/PackageSite.h"

#include "catalog/CatalogDisplay.h"
#include "catalog/EntryJson.h"
#include "catalog/PackagePage.h"
#include "catalog/PackageReading.h"
#include "catalog/Sha256.h"
#include "catalog/WebText.h"
#include "export/gltf/GltfExport.h"
#include "export/mesh/GroupSource.h"
#include "export/mesh/TexturePng.h"
#include "model/TextureImage.h"
#include "render/Camera.h"
#include "render/GroupScene.h"
#include "render/SmoothRender.h"
#include "util/Errors.h"
#include "util/PngCoding.h"
#include "util/WholeFile.h"

namespace pak {

namespace {

// Frames the scene's bounds from kStartView to fit width × height, renders it smoothed on a
// transparent background, and gives the image as PNG bytes.
std::string picture(const GroupScene& scene, int width, int height) {
    RenderSettings settings;
    settings.background = kTransparentBackground;
    const Camera camera = frameView(boundsOf(scene.scene), kStartView, width, height);
    const RgbaImage image = renderSmoothed(scene.scene, camera, width, height, settings);
    return encodeRgbaPng("picture", image.width, image.height, image.rgba);
}

// The group's GLB, and the same as a script for the 3D view when it is small enough.
void writeGroupGlb(const SiteFiles& site, const std::string& folder, const PackageSource& source,
                   const PakHeader& header, int16_t groupNo, EntryGroup& group,
                   PackageEntry& entry) {
    CatalogDisplay display;
    GroupSource groupSource(source, header, groupNo, 1.0, display);
    const std::string base = "lod" + std::to_string(groupNo);
    FormatTarget target;
    target.folder = site.pathOf(folder);
    target.baseName = base;
    target.plainBaseName = base;
    target.groupNo = groupNo;
    RunOutcome outcome;
    // exportGlb writes the file itself, so its path is fixed here to read it back afterwards;
    // group 3 gives lod3.glb.
    outcome.mainFile = target.folder / (base + ".glb");
    WarningList warnings;
    exportGlb(groupSource, target, outcome, warnings, display);
    for (const std::string& line : warnings.lines()) {
        entry.warnings.push_back("group " + std::to_string(groupNo) + " GLB: " + line);
    }
    // Reading the written GLB back gives the size and digest recorded for it, and the bytes that
    // go into the view script.
    const std::string glb = readWholeFile(outcome.mainFile);
    group.glbSize = static_cast<int64_t>(glb.size());
    entry.files.push_back({folder + "/" + base + ".glb", sha256Hex(glb)});
    // base64 makes 4 characters of every 3 bytes, so a 15 MB GLB becomes a script of about 20 MB.
    // Above the limit, viewEmbedded stays false and no script is written.
    if (group.glbSize <= kLargestViewedGlb) {
        // The script calls pakCatalogModel, which the package pages' script in assets/package.js
        // defines on window.
        site.write(
            folder + "/" + base + ".glb.js",
            "pakCatalogModel(" + std::to_string(groupNo) + ", \"" + base64Text(glb) + "\");\n",
            entry.files);
        group.viewEmbedded = true;
    }
}

void writeTextures(const SiteFiles& site, const std::string& folder, const PackageSource& source,
                   PackageEntry& entry) {
    // A fresh strict reader reads the texture list again from the offset readPackageEntry found in
    // the header.
    PakReader pak = openPackage(source);
    pak.setStrict(true);
    TextureList list;
    try {
        list = TextureList::read(pak, entry.header.textureListOffset);
    } catch (const PakError& error) {
        // A cancellation still stops the run; any other error only leaves the textures without
        // pictures.
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        return;  // readPackageEntry has told why
    }
    WarningList problems;
    // Bounded by both lists, so neither is indexed past its end. The files are numbered from 1:
    // entry 0 becomes texture1.png.
    for (size_t i = 0; i < list.entries().size() && i < entry.textures.size(); ++i) {
        // A texture that cannot be made into a PNG stays unpictured, and its reasons in `problems`
        // join the entry's warnings after the loop.
        if (std::optional<std::string> png = texturePng(pak, list.entries()[i], problems)) {
            site.write(folder + "/texture" + std::to_string(i + 1) + ".png", *png, entry.files);
            entry.textures[i].pictured = true;
        }
    }
    for (const std::string& line : problems.lines()) {
        entry.warnings.push_back(line);
    }
}

}  // namespace

// The file stem made safe, plus the first 10 hex digits of the SHA-256 of the absolute path: "Big
// Ship.pak" gives "Big_Ship-" and 10 digits. If weakly_canonical fails and gives an empty path,
// the path as given is hashed instead.
std::string packageSlug(const FoundPackage& package) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(package.file, ignored);
    return siteFileName(package.file.stem().string()) + "-" +
           sha256Hex(absolute.empty() ? package.file.string() : absolute.string()).substr(0, 10);
}

std::string entryFileOf(const std::string& slug) {
    return "packages/" + slug + "/entry.json";
}

PackageEntry writePackageSite(const SiteFiles& site, const FoundPackage& package,
                              const std::string& bytes, const std::string& title,
                              bool viewerScripts) {
    const std::string slug = packageSlug(package);
    const std::string folder = "packages/" + slug;
    site.prepareFolder(folder);
    // Messages name the package by its path below PATH; its bytes are read once, here.
    const PackageSource source(package.relativePath, bytes);

    // The entry does not exist until readPackageEntry returns, so the pictures' records gather
    // here and are moved into it afterwards.
    std::vector<SiteFile> files;
    // Called for each group read for the renderer; group 2 gets lod2-small.png (148×125) and
    // lod2-large.png (750×650).
    PackageEntry entry = readPackageEntry(source, [&](int16_t groupNo, const GroupScene& scene,
                                                      EntryGroup&) {
        const std::string base = folder + "/lod" + std::to_string(groupNo);
        site.write(base + "-small.png", picture(scene, kThumbnailWidth, kThumbnailHeight), files);
        site.write(base + "-large.png", picture(scene, kLargePictureWidth, kLargePictureHeight),
                   files);
    });
    // Fills the fields readPackageEntry leaves out.
    entry.files = std::move(files);
    entry.path = package.relativePath;
    // Keeps the path's exact bytes, whatever its encoding.
    entry.pathHex = hexText(package.relativePath);
    entry.slug = slug;
    entry.size = static_cast<int64_t>(bytes.size());
    entry.sha256 = sha256Hex(bytes);

    // Without a header there are no GLBs or textures.
    if (entry.headerRead) {
        for (size_t g = 0; g < entry.groups.size(); ++g) {
            EntryGroup& group = entry.groups[g];
            if (!group.problem.empty()) {
                continue;
            }
            try {
                writeGroupGlb(site, folder, source, entry.header, static_cast<int16_t>(g), group,
                              entry);
            } catch (const PakError& error) {
                // Cancellations and file errors end the whole package. Any other error becomes a
                // warning, such as "group 2 has no GLB: …", and the next group is still tried.
                if (error.kind() == ErrorKind::Cancelled || error.kind() == ErrorKind::File) {
                    throw;
                }
                entry.warnings.push_back("group " + std::to_string(g) +
                                         " has no GLB: " + error.what());
            }
        }
        writeTextures(site, folder, source, entry);
    }
    // The copy and the page are recorded in entry.files. entry.json is written last and is not
    // recorded, as it holds that list.
    site.write(folder + "/package.pak", bytes, entry.files);
    site.write(folder + "/index.html", packagePage(entry, title, viewerScripts), entry.files);
    site.write(entryFileOf(slug), entryJson(entry, true));
    return entry;
}

}  // namespace pak
