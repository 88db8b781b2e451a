#include "export/mesh/GroupSource.h"

#include <stdexcept>

#include "model/GroupObjects.h"
#include "model/PakInfo.h"
#include "util/Errors.h"
#include "util/RunDisplay.h"

namespace pak {

namespace {

// An object read two ahead takes the third slot only while the one being written holds at most
// this much, so that at most two large objects are held at a time.
constexpr size_t kSmallObjectBytes = size_t{16} << 20;

// A package smaller than this is read on the caller's thread: a thread would cost more.
constexpr int64_t kReadAheadFromBytes = 256 * 1024;

}  // namespace

GroupSource::GroupSource(const PackageSource& package, const PakHeader& header, int16_t groupNo,
                         double scale, RunDisplay& display)
    : pak_(openPackage(package)), display_(display), scale_(scale) {
    pak_.setStrict(true);
    if (pak_.length() < pak::kHeaderSize) {
        throw DamagedPackageError(FaultPlace{package.path, "", {}},
                                  shortHeaderProblem(pak_.length()));
    }
    offsets_ = groupObjectOffsets(pak_, header, groupNo);
    textures_ = TextureList::read(pak_, header.textureListOffset);
}

GroupSource::~GroupSource() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

const OutputMesh& GroupSource::object(size_t i, WarningList& problems) {
    display_.setStatus("Object " + std::to_string(i + 1) + " of " +
                       std::to_string(offsets_.size()));
    if (i == 0) {
        nextToRead_ = 0;  // a walk begins
    } else if (i != taken_) {
        throw std::logic_error("the objects of a group are walked in order");
    }
    readAheadTo(i + 1);
    Slot& slot = slots_[i % slots_.size()];
    slot.ready.get();  // object i is read and built, or its fault is thrown here
    taken_ = i + 1;
    // Slack for the caller, who may take longer over some objects than the reading does.
    if (bytesHeld(slot) <= kSmallObjectBytes) {
        readAheadTo(i + 2);
    }
    problems.append(slot.problems);
    current_ = &slot;
    display_.advanceProgress(ProgressBar::Bar1);
    display_.checkCancel();
    return slot.built;
}

bool GroupSource::nextObjectReady() {
    if (nextToRead_ == taken_) {
        return true;
    }
    const Slot& next = slots_[taken_ % slots_.size()];
    return next.ready.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

size_t GroupSource::bytesHeld(const Slot& slot) {
    auto bytes = [](const auto& values) { return values.capacity() * sizeof(values[0]); };
    const ObjectMesh& mesh = slot.mesh;
    size_t total = bytes(mesh.vertices) + bytes(mesh.normals) + bytes(mesh.polygons);
    const OutputMeshRoom& room = slot.built.room;
    total += bytes(room.positions) + bytes(room.normals) + bytes(room.texCoords);
    for (const SharedCorners& shared : room.shared) {
        total += bytes(shared.last) + bytes(shared.made);
    }
    for (const OutputPrimitive& primitive : slot.built.primitives) {
        total += bytes(primitive.positions) + bytes(primitive.normals) +
                 bytes(primitive.texCoords) + bytes(primitive.sources) + bytes(primitive.indices);
    }
    return total;
}

// Hands over the objects up to `last` (if there are so many) that are not handed over yet.
void GroupSource::readAheadTo(size_t last) {
    for (; nextToRead_ <= last && nextToRead_ < offsets_.size(); ++nextToRead_) {
        const size_t i = nextToRead_;
        Slot& slot = slots_[i % slots_.size()];
        std::packaged_task<void()> read([this, i, &slot] {
            slot.problems = WarningList();
            readObjectMesh(pak_, offsets_[i], "object row " + std::to_string(i + 1), slot.mesh);
            buildOutputMesh(slot.mesh, &textures_, scale_, slot.built, slot.problems);
            if (prepare_) {
                prepare_(i % slots_.size(), slot.built);
            }
        });
        slot.ready = read.get_future();
        if (pak_.length() < kReadAheadFromBytes) {
            read();
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(read));
        }
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { work(); });
        }
        wake_.notify_one();
    }
}

// The second thread: reads the objects handed over, in order, one at a time, since they share
// the package's reader.
void GroupSource::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        std::packaged_task<void()> read = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        read();
        lock.lock();
    }
}

}  // namespace pak
