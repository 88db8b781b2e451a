#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/WarningList.h"

namespace pak {

class ModernMaterials;
class PakReader;
struct TextureListEntry;

// The PNGs of a group's textures, asked for one after another: while the caller encodes one,
// a second thread encodes the next, so an export with many large textures takes about half the
// time. Textures too small to be worth a thread are encoded on the caller's thread.
//
// The textures are read through a reader of their own on the package's open file, so the caller
// may also encode textures ahead (encodeAhead) while another thread reads the package, in time
// it would otherwise spend waiting.
class TexturePngs {
  public:
    explicit TexturePngs(const PakReader& package);
    // Waits for an encoding that is under way.
    ~TexturePngs();
    TexturePngs(const TexturePngs&) = delete;
    TexturePngs& operator=(const TexturePngs&) = delete;

    // The texture as an 8-bit paletted PNG, or none when its image data cannot be decoded or
    // encoded (a width or height of 0, damaged data): then one line naming the texture goes into
    // `problems`. `next` is the texture that will be asked for next, if any: it may be started
    // now.
    std::optional<std::string> png(const TextureListEntry& texture, const TextureListEntry* next,
                                   WarningList& problems);

    // Encodes `texture` now, on the caller's thread, and keeps the PNG (or its problem) until
    // png() asks for it. False, with nothing done, when keeping it could pass the memory that
    // such PNGs may take.
    bool encodeAhead(const TextureListEntry& texture);
    bool encodedAhead(const TextureListEntry& texture) const { return ahead_.contains(&texture); }

    // Queues the textures of the materials from `first` on (those a walk has just met), to be
    // encoded ahead in that order.
    void queueAhead(const ModernMaterials& materials, size_t first);
    // Encodes queued textures ahead, one after another, for as long as `haveTime()` says that the
    // caller would otherwise wait and the memory allows.
    template <typename HaveTime>
    void encodeQueuedWhile(const HaveTime& haveTime) {
        while (!queued_.empty() && haveTime() && encodeAhead(*queued_.front())) {
            queued_.pop_front();
        }
    }
    // For each material, the texture that a walk over the materials asks for after its own: the
    // next material's that has a texture not encoded ahead. The `next` of png().
    std::vector<const TextureListEntry*> texturesAfter(const ModernMaterials& materials) const;

  private:
    // A PNG, or the problem that left the texture without one.
    struct Encoded {
        std::optional<std::string> png;
        Warning problem;
    };

    Encoded encodeHere(const TextureListEntry& texture);
    void startOnSecondThread(const TextureListEntry& texture);

    std::unique_ptr<PakReader> pak_;
    const TextureListEntry* started_ = nullptr;
    std::future<Encoded> startedResult_;
    std::map<const TextureListEntry*, Encoded> ahead_;
    uint64_t aheadBytes_ = 0;                     // the bytes of the PNGs in ahead_
    std::deque<const TextureListEntry*> queued_;  // met in the walk, not encoded yet
};

}  // namespace pak
