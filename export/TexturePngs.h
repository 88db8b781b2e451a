#pragma once

#include <future>
#include <optional>
#include <string>

#include "export/WarningList.h"

class PakReader;
struct TextureListEntry;

// The PNGs of a group's textures, asked for one after another: while the caller encodes one,
// a second thread encodes the next, so an export with many large textures takes about half the
// time. The pixels are read on the caller's thread, which alone uses the reader. Textures too
// small to be worth a thread are encoded on the caller's thread.
class TexturePngs {
  public:
    explicit TexturePngs(PakReader& pak) : pak_(pak) {}
    // Waits for an encoding that is under way.
    ~TexturePngs() = default;
    TexturePngs(const TexturePngs&) = delete;
    TexturePngs& operator=(const TexturePngs&) = delete;

    // The texture as an 8-bit paletted PNG, or none when its image data cannot be decoded or
    // encoded (a width or height of 0, damaged data): then one line naming the texture goes into
    // `problems`. `next` is the texture that will be asked for next, if any: it may be started
    // now.
    std::optional<std::string> png(const TextureListEntry& texture, const TextureListEntry* next,
                                   WarningList& problems);

  private:
    // A PNG, or the problem that left the texture without one.
    struct Encoded {
        std::optional<std::string> png;
        std::string problem;
    };

    Encoded encodeHere(const TextureListEntry& texture);
    void startOnSecondThread(const TextureListEntry& texture);

    PakReader& pak_;
    const TextureListEntry* started_ = nullptr;
    std::future<Encoded> startedResult_;
};
