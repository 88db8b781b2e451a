/*
 * Writes material blocks through the caller's OutputFile: the classic block line by line through
 * writeLine, and each standard block as one LF-separated text.
 */
#include "export/common/MtlWriter.h"

#include <string>

#include "util/OutputFile.h"
#include "util/SafeName.h"

namespace pak {

void MtlWriter::writeMaterial(int textureNo, std::string_view materialName,
                              std::string_view imageFileName) {
    file_.writeLine("# texture no: " + std::to_string(textureNo));
    // Both names pass through oneLineText here, while the standard blocks below write them as they
    // stand.
    file_.writeLine("newmtl " + oneLineText(materialName));
    file_.writeLine("    Ka 1 1 1");
    file_.writeLine("    Kd 1 1 1");
    file_.writeLine("    Ks 1 1 1");
    file_.writeLine("    illum 1");
    file_.writeLine("    Ns 8");
    file_.writeLine("    map_Kd " + oneLineText(imageFileName));
}

void MtlWriter::writeStandardMaterial(std::string_view materialName,
                                      std::string_view imageFileName) {
    std::string block = "newmtl ";
    // Ks is 0 here, where the classic block has 1, so the standard material has no specular
    // colour.
    block.append(materialName).append("\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\n");
    // An empty file name leaves out the map_Kd line, giving a plain white material.
    if (!imageFileName.empty()) {
        block.append("map_Kd ").append(imageFileName).append("\n");
    }
    file_.write(block);
}

void MtlWriter::writePlainMaterial(std::string_view materialName) {
    file_.write("newmtl " + std::string(materialName) + "\nKd 0.8 0.8 0.8\nillum 1\n");
}

}  // namespace pak
