/*
 * Builds one-line export summaries by joining the outcome's counts with fixed words, ending with
 * the output path as text.
 */
#include "export/RunSummary.h"

#include "export/ModernExport.h"

std::string runSummary(const RunOutcome& outcome) {
    return std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.vertices) +
           " vertices, " + std::to_string(outcome.faces) + " faces, " +
           std::to_string(outcome.texturesWritten) + " textures written, " +
           std::to_string(outcome.texturesPassedOver) + " passed over -> " +
           outcome.modelFolder.string();
}

// Counts triangles and images where the classic summary counts vertices, faces and texture files,
// and ends with the main file rather than the folder.
std::string modernRunSummary(const ModernOutcome& outcome) {
    return std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.triangles) +
           " triangles, " + std::to_string(outcome.images) + " textures -> " +
           outcome.mainFile.string();
}
