/*
 * Builds index.html and the lines of catalog.csv from index cards. Every text that comes from a
 * package or from the title goes through htmlText or csvCell, while counts and the SHA-256 go in
 * as they are. Each card links to packages/<slug>/index.html, the page packagePage writes.
 */
#include "catalog/IndexPage.h"

#include "catalog/WebText.h"

namespace pak {

namespace {

// The singular is used only for exactly 1: 1 gives "1 group", 0 gives "0 groups".
std::string countText(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string card(const CatalogCard& card) {
    const std::string folder = "packages/" + card.slug + "/";
    // The data- attributes carry the name, path, size and triangles unformatted, matching the
    // filter box and the sort options the page offers.
    std::string html = "<article class=\"card\" data-name=\"" + htmlText(card.name) +
                       "\" data-path=\"" + htmlText(card.path) + "\" data-size=\"" +
                       std::to_string(card.size) + "\" data-triangles=\"" +
                       std::to_string(card.triangles) + "\">\n<a href=\"" + folder +
                       "index.html\">\n";
    // A damaged badge takes the place of a warnings badge, so a card shows one badge at most.
    if (card.damaged) {
        html += "<span class=\"badge damaged\">damaged</span>\n";
    } else if (card.warnings > 0) {
        html += "<span class=\"badge warnings\">" + std::to_string(card.warnings) +
                (card.warnings == 1 ? " warning" : " warnings") + "</span>\n";
    }
    if (card.thumbnail) {
        html +=
            "<img src=\"" + folder + "lod0-small.png\" width=\"148\" height=\"125\" alt=\"\">\n";
    }
    html += "<div class=\"name\">" + htmlText(card.name) + "</div>\n<div class=\"file\">" +
            htmlText(card.path) + "</div>\n<div class=\"counts\">" +
            countText(card.groups, "group", "groups") + ", " +
            countText(card.objects, "object", "objects") + ", " +
            countText(card.triangles, "triangle", "triangles") + ", " +
            countText(card.textures, "texture", "textures") + "</div>\n</a>\n</article>\n";
    return html;
}

}  // namespace

// The title is escaped twice, for <title> and for <h1>; the cards follow in the order given.
std::string indexPage(const std::vector<CatalogCard>& cards, const std::string& title) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" +
        htmlText(title) +
        "</title>\n<link rel=\"stylesheet\" href=\"assets/catalog.css\">\n"
        "</head>\n<body>\n<h1>" +
        htmlText(title) + "</h1>\n<p>" + std::to_string(cards.size()) +
        (cards.size() == 1 ? " package" : " packages") +
        " &middot; <a href=\"catalog.json\">catalog.json</a> &middot; <a "
        "href=\"catalog.csv\">catalog.csv</a> &middot; <a href=\"contact-sheet.png\">contact "
        "sheet</a></p>\n"
        "<div class=\"controls\">\n<label>Filter <input id=\"filter\" "
        "type=\"search\" placeholder=\"name or path\"></label>\n<label>Sort by "
        "<select id=\"sort\"><option value=\"name\">name</option><option "
        "value=\"size\">size</option><option value=\"triangles\">triangles"
        "</option></select></label>\n</div>\n<div class=\"cards\" id=\"cards\">\n";
    for (const CatalogCard& each : cards) {
        html += card(each);
    }
    return html + "</div>\n<script src=\"assets/index.js\"></script>\n</body>\n</html>\n";
}

std::string catalogCsvHeader() {
    return "path,model name,size,sha256,groups,objects,triangles,textures,damaged,warnings,"
           "page\r\n";
}

std::string catalogCsvLine(const CatalogCard& card) {
    // Eleven fields in the header's order, each line CRLF-ended like the header; the free texts
    // are quoted by csvCell, while the hex SHA-256 and the numbers go in bare.
    return csvCell(card.path) + "," + csvCell(card.name) + "," + std::to_string(card.size) + "," +
           card.sha256 + "," + std::to_string(card.groups) + "," + std::to_string(card.objects) +
           "," + std::to_string(card.triangles) + "," + std::to_string(card.textures) + "," +
           (card.damaged ? "yes" : "no") + "," + std::to_string(card.warnings) + "," +
           csvCell("packages/" + card.slug + "/index.html") + "\r\n";
}

}  // namespace pak
