#include "export/RunSummary.h"

std::string runSummary(const RunOutcome& outcome) {
    return std::to_string(outcome.objects) + " objects, " + std::to_string(outcome.vertices) +
           " vertices, " + std::to_string(outcome.faces) + " faces, " +
           std::to_string(outcome.texturesWritten) + " textures written, " +
           std::to_string(outcome.texturesPassedOver) + " passed over -> " +
           outcome.modelFolder.string();
}
