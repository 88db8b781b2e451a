/*
 * Opens the package once in strict mode, reads the group's object offsets and texture list up
 * front, then reads and builds each object on request into the same mesh_ and built_, so a
 * returned mesh must be used before the next call.
 */
#include "export/mesh/GroupSource.h"

#include "model/GroupObjects.h"
#include "model/PakInfo.h"
#include "util/Errors.h"
#include "util/RunDisplay.h"

namespace pak {

GroupSource::GroupSource(const PackageSource& package, const PakHeader& header, int16_t groupNo,
                         double scale, RunDisplay& display)
    : pak_(openPackage(package)), display_(display), scale_(scale) {
    pak_.setStrict(true);
    if (pak_.length() < pak::kHeaderSize) {
        throw damaged(FaultPlace{package.path, "", {}}, shortHeaderProblem(pak_.length()));
    }
    offsets_ = groupObjectOffsets(pak_, header, groupNo);
    textures_ = TextureList::read(pak_, header.textureListOffset);
}

const OutputMesh& GroupSource::object(size_t i, WarningList& problems) {
    display_.setStatus("Object " + std::to_string(i + 1) + " of " +
                       std::to_string(offsets_.size()));
    // Row numbers in messages are 1-based, as on the status line.
    readObjectMesh(pak_, offsets_[i], "object row " + std::to_string(i + 1), mesh_);
    buildOutputMesh(mesh_, &textures_, scale_, built_, problems);
    display_.advanceProgress(ProgressBar::Bar1);
    display_.checkCancel();
    return built_;
}

}  // namespace pak
