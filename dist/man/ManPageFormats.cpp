// Puts the table of export formats into pakexport's man page, so that its list of formats is the
// one --help shows: copies the page, replacing the line "@PAK_FORMAT_LIST@" by an entry per
// format.
//   man_page_formats PAGE.in PAGE

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "export/ExportFormats.h"

using namespace pak;

namespace {

// `text` as roff text, each "-" a minus sign.
std::string roffText(std::string_view text) {
    std::string roff;
    for (char c : text) {
        if (c == '-') {
            roff += "\\-";
        } else {
            roff += c;
        }
    }
    return roff;
}

std::string formatEntries() {
    std::string entries;
    for (const ExportFormatRow& format : exportFormats()) {
        entries +=
            ".TP\n.B " + std::string(format.name) + "\n" + roffText(format.description) + ".\n";
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: man_page_formats PAGE.in PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream page;
    std::string line;
    bool filled = false;
    while (std::getline(in, line)) {
        if (line == "@PAK_FORMAT_LIST@") {
            page << formatEntries();
            filled = true;
        } else {
            page << line << '\n';
        }
    }
    if (!in.eof() || !filled) {
        std::cerr << "man_page_formats: " << argv[1] << " has no line @PAK_FORMAT_LIST@\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    return out.flush() ? 0 : 1;
}
