// Writes the packages of builder::modernExportCases() as DIR/<case>.pak, for the checks that run
// outside tools on what the modern formats make of them.
// Usage: write_modern_cases DIR

#include <cstdio>
#include <filesystem>

#include "tests/support/ModernCases.h"

using namespace pak;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_modern_cases DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const builder::NamedPackage& named : builder::modernExportCases()) {
        builder::writeFile((std::filesystem::path(argv[1]) / (named.name + ".pak")).string(),
                           builder::build(named.package));
    }
    return 0;
}
