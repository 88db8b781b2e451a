/*
 * Formats a RunOutcome as one line of counts that ends in the path written, and countOf picks the
 * singular word only for a count of exactly 1.
 */
#include "export/common/RunSummary.h"

namespace pak {

std::string countOf(int64_t count, std::string_view singular, std::string_view plural) {
    // Only 1 is singular: 0 gives "0 faces", and so does any negative count in its plural form.
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string runSummary(const RunOutcome& outcome) {
    return countOf(outcome.objects, "object", "objects") + ", " +
           countOf(outcome.vertices, "vertex", "vertices") + ", " +
           countOf(outcome.faces, "face", "faces") + ", " +
           countOf(outcome.texturesWritten, "texture", "textures") + " written, " +
           std::to_string(outcome.texturesPassedOver) + " passed over -> " +
           outcome.modelFolder.string();
}

std::string modernRunSummary(const RunOutcome& outcome, ExportMode mode) {
    return countOf(outcome.objects, "object", "objects") + ", " +
           countOf(outcome.triangles, "triangle", "triangles") + ", " +
           countOf(outcome.images, "texture", "textures") + " -> " +
           (mode == ExportMode::SingleFile ? outcome.mainFile : outcome.modelFolder).string();
}

}  // namespace pak
