#pragma once

// What every modern format walks: the package, its texture list and the group's objects, each
// read and built into an OutputMesh ahead of the caller who writes it.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/mesh/OutputMesh.h"
#include "model/ObjectMesh.h"
#include "model/PakLayout.h"
#include "model/PakReader.h"
#include "model/TextureImage.h"
#include "util/WarningList.h"

namespace pak {

class RunDisplay;

// While the caller writes object i, objects i + 1 and, while object i is small, i + 2 are read
// and built on a second thread, one after the other, each into a slot of its own with a future
// that says when it is ready. The status line, the progress and the warnings still come in
// object order, on the caller's thread. A small package is read on the caller's thread.
class GroupSource {
  public:
    GroupSource(const PackageSource& package, const PakHeader& header, int16_t groupNo,
                double scale, RunDisplay& display);
    // Drops the objects not yet begun and waits for the one being read.
    ~GroupSource();
    GroupSource(const GroupSource&) = delete;
    GroupSource& operator=(const GroupSource&) = delete;

    // Objects are held in this many slots, object i in slot i % kSlots.
    static constexpr size_t kSlots = 3;
    // Work done on each object once it is built, on the thread that built it, before the object
    // is handed out: the standard OBJ makes the lines of its records there while the caller
    // writes the object before. What it makes for a slot is the caller's to keep until the
    // slot's next object. Set before the walk.
    using Prepare = std::function<void(size_t slot, const OutputMesh&)>;
    void prepareEachObject(Prepare prepare) { prepare_ = std::move(prepare); }

    // Only between walks over the objects, when no object is being read ahead.
    PakReader& pak() { return pak_; }
    const TextureList& textures() const { return textures_; }
    size_t objectCount() const { return offsets_.size(); }

    // Object `i` (0-based), read and built, or its fault thrown. The objects are asked for in
    // order, from 0; the result stays valid until the next call.
    const OutputMesh& object(size_t i, WarningList& problems);
    const ObjectMesh& lastMesh() const { return current_->mesh; }
    // True when asking for the next object would not wait for it to be read and built.
    bool nextObjectReady();

  private:
    struct Slot {
        ObjectMesh mesh;
        OutputMesh built;
        WarningList problems;
        std::future<void> ready;
    };

    static size_t bytesHeld(const Slot& slot);
    void readAheadTo(size_t last);
    void work();

    PakReader pak_;
    RunDisplay& display_;
    double scale_;
    std::vector<int64_t> offsets_;
    TextureList textures_;
    std::array<Slot, kSlots> slots_;
    Prepare prepare_;
    const Slot* current_ = &slots_[0];
    size_t nextToRead_ = 0;  // the first object not yet handed over to be read
    size_t taken_ = 0;       // the object after the last one given out

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;  // started at the first object read ahead of a large package
};

}  // namespace pak
