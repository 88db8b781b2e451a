// Writes the benchmark package, for profiling the export by hand.
// Usage: make_large_pak OUTPUT.pak [OBJECTS]

#include <iostream>
#include <string>

#include "tests/support/LargePackage.h"

using namespace pak;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "Usage: make_large_pak OUTPUT.pak [OBJECTS]\n";
        return 2;
    }
    LargePackageShape shape;
    if (argc == 3) {
        shape.objects = std::stoi(argv[2]);
    }
    writeLargePackage(argv[1], shape);
    return 0;
}
