/*
 * Lays out the first 132 bytes of a package by hand: RawHeader holds the fields a test may vary,
 * and layOut writes them at fixed offsets, with filler values in the fields between.
 */
#pragma once

#include <string>

#include "tests/support/ByteWriter.h"

namespace pak {

// The header fields of a hand-laid package: 128 header bytes, then the texture count at
// textureListOffset.
struct RawHeader {
    int32_t version = 8195;
    std::string modelName = " Tugger";
    int32_t noOfGroups = 3;
    int32_t headerInfoOffset = 1234;
    // 128 points at the texture count that layOut writes last; the 132 below is the byte just past
    // it.
    int32_t textureListOffset = 128;
    int32_t textureListEnd = 5678;
    int32_t firstListDescriptor = 132;
    int32_t textureCount = 2;
};

inline std::string layOut(const RawHeader& h) {
    ByteWriter out;
    out.text("PAK1", 4);             // 0
    out.int32(h.version);            // 4
    // The name takes 32 bytes, since the next field lies at 40.
    out.text(h.modelName, 32);       // 8
    out.int32(-99);                  // 40
    out.int32(h.noOfGroups);         // 44
    out.int32(-98).int32(-97);       // 48, 52
    out.int32(h.headerInfoOffset);   // 56
    out.int32(h.textureListOffset);  // 60
    out.int32(h.textureListEnd);     // 64
    for (int i = 0; i < 7; ++i) {    // 68..95
        out.int32(1000 + i);
    }
    out.int16(7).int16(8).int32(h.firstListDescriptor);  // 96
    for (int i = 0; i < 3; ++i) {                        // 104..127
        out.int16(1).int16(2).int32(40000);
    }
    out.int32(h.textureCount);  // 128
    return out.bytes();
}

}  // namespace pak
