#pragma once

// A GLB whose binary chunk is read where it lies. The glTF reader copies a GLB's binary chunk
// into a buffer of its own (tens of megabytes for a large model, cleared and then copied); here
// it is given the model's JSON without its buffers and images, and the packer binds buffer 0 to
// the chunk and decodes the images in it itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pak {

struct InPlaceGlb {
    std::string json;         // the model's JSON without "buffers" and "images"
    std::string_view buffer;  // buffer 0: the first byteLength bytes of the binary chunk
    struct Image {
        std::string name;  // as the model names it; empty when it names none
        size_t bufferView = 0;
    };
    std::vector<Image> images;  // in the model's order
};

// None unless `bytes` are a whole GLB of the plain kind a GLB writer makes: its chunks inside
// the file, JSON that parses and nests at most a few levels deep, one buffer without a URI and
// no longer than the binary chunk, and images that each name a buffer view and nothing else to
// read. Any other model is read the ordinary way, whose reader names its faults.
std::optional<InPlaceGlb> inPlaceGlb(std::string_view bytes);

}  // namespace pak
