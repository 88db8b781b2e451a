/*
 * Writes one material block: the texture number as a comment, then newmtl, fixed white ambient,
 * diffuse and specular colours, illumination model and shininess, and the diffuse map.
 */
#include "export/MtlWriter.h"

#include <string>

#include "util/OutputFile.h"
#include "util/SafeName.h"

void MtlWriter::writeMaterial(int textureNo, std::string_view materialName,
                              std::string_view imageFileName) {
    file_.writeLine("# texture no: " + std::to_string(textureNo));
    file_.writeLine("newmtl " + oneLineText(materialName));
    file_.writeLine("    Ka 1 1 1");
    file_.writeLine("    Kd 1 1 1");
    file_.writeLine("    Ks 1 1 1");
    file_.writeLine("    illum 1");
    file_.writeLine("    Ns 8");
    file_.writeLine("    map_Kd " + oneLineText(imageFileName));
}
