/*
 * Writes one package's page as HTML text, piece by piece: an optional damage line, the header, the
 * 3D view, a section per group, the textures and the warnings, then the viewer's scripts. Links
 * are relative to packages/<slug>/, so the site-wide assets and the index are reached through
 * ../../, and the package's own files (package.pak, lodN-large.png, lodN.glb, lodN.glb.js,
 * textureN.png) by bare names. Each piece appears only when the entry has it, so a damaged package
 * with no groups still gets a page.
 */
#include "catalog/PackagePage.h"

#include <cstdio>
#include <filesystem>

#include "catalog/WebText.h"

namespace pak {

namespace {

std::string number(int64_t value) {
    return std::to_string(value);
}

// Three significant digits keep the bounding box short: 0.5 stays "0.5", while 1234.5 becomes
// "1.23e+03".
std::string decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
    return text;
}

std::string headerSection(const PackageEntry& entry) {
    std::string html = "<section>\n<h2>Header</h2>\n<pre class=\"info\">";
    for (const std::string& line : entry.infoLines) {
        html += htmlText(line) + "\n";
    }
    // The download attribute offers the package under its own file name, since the copy beside the
    // page is named package.pak.
    html += "</pre>\n<p>Size " + number(entry.size) + " bytes &middot; SHA-256 <code>" +
            entry.sha256 + "</code> &middot; <a href=\"package.pak\" download=\"" +
            htmlText(std::filesystem::path(entry.path).filename().string()) +
            "\">Download the package</a></p>\n</section>\n";
    return html;
}

std::string viewSection(const PackageEntry& entry, bool viewerScripts) {
    std::string html = "<section id=\"view\">\n<h2>3D view</h2>\n";
    // Without the scripts the section only explains why; no buttons or canvas are written.
    if (!viewerScripts) {
        return html +
               "<p class=\"note\">The 3D view needs three.js, which was not found when the "
               "catalogue was made.</p>\n</section>\n";
    }
    html += "<div class=\"groups\">";
    bool any = false;
    for (size_t g = 0; g < entry.groups.size(); ++g) {
        const EntryGroup& group = entry.groups[g];
        const std::string label = "Group " + number(static_cast<int64_t>(g));
        // Only groups with an embedded script get a live button, whose data-script names
        // lodN.glb.js beside the page; the others stay as disabled buttons, so the buttons keep
        // the group numbers in order.
        if (group.viewEmbedded) {
            html += "<button type=\"button\" data-group=\"" + number(static_cast<int64_t>(g)) +
                    "\" data-script=\"lod" + number(static_cast<int64_t>(g)) + ".glb.js\">" +
                    label + "</button>";
            any = true;
        } else {
            html += "<button type=\"button\" disabled title=\"no 3D view\">" + label + "</button>";
        }
    }
    html += "</div>\n";
    // With no group that can be shown, the canvas is left out.
    if (!any) {
        return html + "<p class=\"note\">No group can be shown in 3D.</p>\n</section>\n";
    }
    return html +
           "<canvas id=\"viewer\" width=\"750\" height=\"650\"></canvas>\n"
           "<p class=\"note\" id=\"view-note\">Drag to turn, wheel to zoom.</p>\n</section>\n";
}

std::string objectTable(const EntryGroup& group) {
    std::string html =
        "<table class=\"objects\">\n<thead><tr><th>Row</th><th>Name</th>"
        "<th>Offset</th>";
    // One heading per object header value, numbered from 1, matching the kObjectHeaderValues value
    // cells of every row.
    for (int k = 1; k <= pak::kObjectHeaderValues; ++k) {
        html += "<th>#" + number(k) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (size_t row = 0; row < group.objects.size(); ++row) {
        const EntryObject& object = group.objects[row];
        html += "<tr><td>" + number(static_cast<int64_t>(row + 1)) + "</td><td>" +
                htmlText(catalogName(object.name)) + "</td><td>" + number(object.offset) + "</td>";
        for (int32_t value : object.values) {
            // An object whose values were not read shows "?" in each cell, not the zeros stored in
            // its array.
            html += "<td>" + (object.valuesRead ? number(value) : std::string("?")) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string groupSection(const EntryGroup& group, size_t g) {
    const std::string n = number(static_cast<int64_t>(g));
    std::string html =
        "<section class=\"group\" id=\"group" + n + "\">\n<h2>Group " + n + "</h2>\n";
    // A group with a problem gets no picture, counts or GLB link; the objects read before the
    // failure are still tabled when there are any.
    if (!group.problem.empty()) {
        html +=
            "<p class=\"damage\">This group cannot be read: " + htmlText(group.problem) + "</p>\n";
        if (!group.objects.empty()) {
            html += objectTable(group);
        }
        return html + "</section>\n";
    }
    html += "<img class=\"picture\" src=\"lod" + n +
            "-large.png\" width=\"750\" height=\"650\" "
            "alt=\"group " +
            n + "\">\n";
    html += "<p class=\"counts\">" + number(static_cast<int64_t>(group.objects.size())) +
            " objects, " + number(group.vertices) + " vertices, " + number(group.polygons) +
            " polygons, " + number(group.triangles) + " triangles, " + number(group.textures) +
            " texture slots; box from (" + decimal(group.boundsLow[0]) + ", " +
            decimal(group.boundsLow[1]) + ", " + decimal(group.boundsLow[2]) + ") to (" +
            decimal(group.boundsHigh[0]) + ", " + decimal(group.boundsHigh[1]) + ", " +
            decimal(group.boundsHigh[2]) + ")</p>\n";
    // A glbSize of 0 means no GLB link at all.
    if (group.glbSize > 0) {
        html += "<p><a href=\"lod" + n + ".glb\" download>GLB of group " + n + "</a> (" +
                number(group.glbSize) + " bytes)";
        if (!group.viewEmbedded) {
            html += ". It is larger than 16 MB, so it has no 3D view here: download it instead.";
        }
        html += "</p>\n";
    }
    return html + objectTable(group) + "</section>\n";
}

std::string textureSection(const PackageEntry& entry) {
    std::string html = "<section>\n<h2>Textures</h2>\n<div class=\"textures\">\n";
    for (size_t i = 0; i < entry.textures.size(); ++i) {
        const EntryTexture& texture = entry.textures[i];
        html += "<figure>";
        if (texture.pictured) {
            // Texture files are numbered from 1 by their list position; a texture without a
            // picture still keeps its caption.
            html += "<img src=\"texture" + number(static_cast<int64_t>(i + 1)) + ".png\" alt=\"\">";
        }
        html += "<figcaption>" + htmlText(catalogName(texture.name)) + " " + number(texture.width) +
                " &times; " + number(texture.height) + "</figcaption></figure>\n";
    }
    return html + "</div>\n</section>\n";
}

}  // namespace

std::string packagePage(const PackageEntry& entry, const std::string& title, bool viewerScripts) {
    // The model name is escaped once and used in both <title> and <h1>.
    const std::string name = htmlText(entry.modelName());
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" +
        name + " &ndash; " + htmlText(title) +
        "</title>\n<link rel=\"stylesheet\" href=\"../../assets/catalog.css\">\n"
        "</head>\n<body>\n<nav><a href=\"../../index.html\">&larr; " +
        htmlText(title) + "</a></nav>\n<h1>" + name + "</h1>\n<p class=\"path\">" +
        htmlText(entry.path) + "</p>\n";
    if (!entry.damage.empty()) {
        html += "<p class=\"damage\">Damaged: " + htmlText(entry.damage) + "</p>\n";
    }
    html += headerSection(entry);
    // A package with no groups has no 3D view section, even when the scripts are there.
    if (!entry.groups.empty()) {
        html += viewSection(entry, viewerScripts);
    }
    for (size_t g = 0; g < entry.groups.size(); ++g) {
        html += groupSection(entry.groups[g], g);
    }
    if (!entry.textures.empty()) {
        html += textureSection(entry);
    }
    if (!entry.warnings.empty()) {
        html += "<section>\n<h2>Warnings</h2>\n<ul class=\"warnings\">\n";
        for (const std::string& warning : entry.warnings) {
            html += "<li>" + htmlText(warning) + "</li>\n";
        }
        html += "</ul>\n</section>\n";
    }
    // The scripts come last, after the buttons and canvas, with three.min.js before the loader and
    // controls that build on it, and package.js after all three.
    if (viewerScripts) {
        html +=
            "<script src=\"../../assets/three.min.js\"></script>\n"
            "<script src=\"../../assets/GLTFLoader.js\"></script>\n"
            "<script src=\"../../assets/OrbitControls.js\"></script>\n"
            "<script src=\"../../assets/package.js\"></script>\n";
    }
    return html + "</body>\n</html>\n";
}

}  // namespace pak
