#pragma once

// What every modern format walks: the package, its texture list and the group's objects, each
// read and built into an OutputMesh when it is asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "export/mesh/OutputMesh.h"
#include "model/ObjectMesh.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/WarningList.h"

namespace pak {

class RunDisplay;

class GroupSource {
  public:
    GroupSource(const PackageSource& package, const PakHeader& header, int16_t groupNo,
                double scale, RunDisplay& display);

    PakReader& pak() { return pak_; }
    const TextureList& textures() const { return textures_; }
    size_t objectCount() const { return offsets_.size(); }

    // Object `i` (0-based), read and built, or its fault thrown; the result stays valid until
    // the next call. Shows the object on the status line and the progress, and checks for a
    // cancellation.
    const OutputMesh& object(size_t i, WarningList& problems);
    const ObjectMesh& lastMesh() const { return mesh_; }

  private:
    PakReader pak_;
    RunDisplay& display_;
    double scale_;
    std::vector<int64_t> offsets_;
    TextureList textures_;
    ObjectMesh mesh_;
    OutputMesh built_;
};

}  // namespace pak
