/*
 * Lays out a new package by grouping the original's structures into clusters of overlapping
 * regions and walking those clusters in file order. Each step emits pieces that are either kept
 * original ranges or new bytes: rewritten object lists, a new texture list, or new object records.
 * movedBy records where kept clusters land and newRecordAt records where new records land. Only
 * after the walk are the list entries and header offsets written, because they point at those new
 * places. The pieces are then joined into one string, and the patched header is laid over its
 * start.
 */
#include "pack/PackageLayout.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "pack/PackageRecords.h"
#include "util/Errors.h"

namespace pak {

namespace {

enum class Kind { Header, Lists, Record, Textures };

struct Region {
    int64_t start = 0;
    int64_t end = 0;
    Kind kind = Kind::Header;
    int64_t record = 0;  // for Kind::Record, the record's offset
};

// Regions that overlap form one cluster, which moves as a whole.
struct Cluster {
    int64_t start = 0;
    int64_t end = 0;      // of its regions
    int64_t keptEnd = 0;  // the start of the next cluster (the bytes between go with this one)
    std::vector<Region> regions;
};

// A piece of the new package: bytes of the original, or bytes of its own.
struct Piece {
    int64_t from = 0, to = 0;  // of the original, when `bytes` is empty
    const std::string* bytes = nullptr;
    size_t size() const { return bytes ? bytes->size() : static_cast<size_t>(to - from); }
};

// Sorts regions by start and merges each one that begins before the current cluster's end; regions
// that only touch stay separate. For example, header [0,64), lists [64,100), and records [120,200)
// and [150,210) in a 300-byte file give [0,64) kept to 64, [64,100) kept to 120, and [120,210)
// kept to 300.
std::vector<Cluster> clustersOf(std::vector<Region> regions, int64_t fileLength) {
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.start < b.start; });
    std::vector<Cluster> clusters;
    for (const Region& region : regions) {
        if (clusters.empty() || region.start >= clusters.back().end) {
            clusters.push_back({region.start, region.end, 0, {region}});
        } else {
            clusters.back().end = std::max(clusters.back().end, region.end);
            clusters.back().regions.push_back(region);
        }
    }
    for (size_t i = 0; i < clusters.size(); ++i) {
        clusters[i].keptEnd =
            i + 1 < clusters.size() ? clusters[i + 1].start : std::max(fileLength, clusters[i].end);
    }
    return clusters;
}

// Offsets are stored as signed 32-bit values, so anything above INT32_MAX raises a format-limit
// error naming what would land there.
int32_t storedOffset(int64_t offset, const char* what) {
    if (offset > INT32_MAX) {
        throw formatLimit(std::string("the new package would put ") + what + " at offset " +
                          std::to_string(offset) + ", beyond the 32-bit offsets of the format");
    }
    return static_cast<int32_t>(offset);
}

}  // namespace

std::string layOutPackage(std::string_view bytes, const OriginalPackage& original,
                          const LayoutPlan& plan) {
    // Counts how many list entries still name each original record; a record with no entry left
    // can be dropped or overwritten in place.
    std::map<int64_t, int> stillNamed;
    for (const auto& list : plan.lists) {
        for (const LayoutEntry& entry : list) {
            if (entry.originalRecord) {
                ++stillNamed[*entry.originalRecord];
            }
        }
    }
    std::vector<Region> regions{
        {0, pak::kHeaderSize, Kind::Header, 0},
        {original.listsStart, original.listsEnd, Kind::Lists, 0},
        {original.fields.textureListOffset, original.texturesEnd, Kind::Textures, 0}};
    for (const auto& [offset, span] : original.records) {
        regions.push_back({span.first, span.second, Kind::Record, offset});
    }
    const std::vector<Cluster> clusters = clustersOf(regions, original.length);

    std::string lists;  // filled in once the records have their places
    size_t listsSize = 0;
    for (const auto& list : plan.lists) {
        listsSize += pak::kObjectListHeaderSize + list.size() * pak::kObjectListEntrySize;
    }
    lists.resize(listsSize);
    // Without a new texture list, this reference binds to `lists` only so that it refers to
    // something; it is then neither emitted nor measured.
    const std::string& textureList = plan.textureList ? *plan.textureList : lists;

    std::vector<Piece> pieces;
    int64_t at = 0;
    auto emit = [&](Piece piece) {
        at += static_cast<int64_t>(piece.size());
        pieces.push_back(piece);
    };
    std::map<int64_t, int64_t> movedBy;  // original offset of a kept cluster -> its new start
    std::vector<int64_t> newRecordAt(plan.records.size(), -1);
    int64_t listsAt = -1, texturesAt = -1;
    // New records that replace nothing go behind the last cluster that holds a record or the
    // object lists, not at the very end of the file.
    size_t lastRecordCluster = 0;
    for (size_t c = 0; c < clusters.size(); ++c) {
        for (const Region& region : clusters[c].regions) {
            if (region.kind == Kind::Record || region.kind == Kind::Lists) {
                lastRecordCluster = c;
            }
        }
    }
    for (size_t c = 0; c < clusters.size(); ++c) {
        const Cluster& cluster = clusters[c];
        const Region& only = cluster.regions.front();
        const bool single = cluster.regions.size() == 1;
        const Piece gap{cluster.end, cluster.keptEnd, nullptr};
        std::vector<size_t> after;  // new records that follow this cluster
        bool replacedHere = false;  // a new record took the place of this cluster's one
        // Each new record that replaces one in this cluster either takes its place or is queued to
        // follow the cluster. It takes the place only when the cluster is that record alone and no
        // entry names the original any more.
        for (size_t r = 0; r < plan.records.size(); ++r) {
            const auto& replaces = plan.records[r].replaces;
            if (!replaces) {
                continue;
            }
            for (const Region& region : cluster.regions) {
                if (region.kind == Kind::Record && region.record == *replaces) {
                    const bool inPlace = single && !stillNamed.contains(*replaces);
                    if (inPlace) {
                        newRecordAt[r] = at;
                        emit({0, 0, &plan.records[r].bytes});
                        replacedHere = true;
                    } else {
                        after.push_back(r);
                    }
                }
            }
        }
        // A lone record that is still named is kept whole with its trailing gap. A lone record
        // replaced in place contributes only that gap, placed behind the new record.
        if (single && only.kind == Kind::Record) {
            if (stillNamed.contains(only.record)) {
                movedBy[cluster.start] = at;
                emit({cluster.start, cluster.keptEnd, nullptr});
            } else if (replacedHere) {
                emit(gap);
            }
            // A record that nothing names any more is left out, with the bytes behind it.
        } else if (single && only.kind == Kind::Lists) {
            // A lone lists region, or a lone texture region with a new list, is swapped for the
            // new bytes, and the gap behind it is kept.
            listsAt = at;
            emit({0, 0, &lists});
            emit(gap);
        } else if (single && only.kind == Kind::Textures && plan.textureList) {
            texturesAt = at;
            emit({0, 0, &textureList});
            emit(gap);
        } else {
            // The header, mixed clusters and an unchanged texture list are copied whole. New lists
            // or a new texture list inside such a cluster are emitted after its copied bytes, with
            // the original bytes left where they were.
            movedBy[cluster.start] = at;
            emit({cluster.start, cluster.keptEnd, nullptr});
            for (const Region& region : cluster.regions) {
                if (region.kind == Kind::Lists) {
                    listsAt = at;
                    emit({0, 0, &lists});
                } else if (region.kind == Kind::Textures && plan.textureList) {
                    texturesAt = at;
                    emit({0, 0, &textureList});
                }
            }
        }
        for (size_t r : after) {
            newRecordAt[r] = at;
            emit({0, 0, &plan.records[r].bytes});
        }
        if (c == lastRecordCluster) {
            for (size_t r = 0; r < plan.records.size(); ++r) {
                if (!plan.records[r].replaces) {
                    newRecordAt[r] = at;
                    emit({0, 0, &plan.records[r].bytes});
                }
            }
        }
    }

    // Where an original offset lands: in the kept cluster that holds it.
    auto newOffsetOf = [&](int64_t offset) {
        // upper_bound finds the first cluster starting after the offset, so the cluster before it
        // holds the offset. For example, a cluster starting at 120 that moved to 90 maps offset
        // 150 to 120. movedBy.at throws std::out_of_range when that cluster was not kept.
        auto cluster =
            std::upper_bound(clusters.begin(), clusters.end(), offset,
                             [](int64_t value, const Cluster& k) { return value < k.start; });
        --cluster;
        return movedBy.at(cluster->start) + (offset - cluster->start);
    };
    if (listsAt < 0) {
        listsAt = newOffsetOf(original.listsStart);
    }
    // With no new texture list, the header points at wherever the original list's cluster landed.
    if (texturesAt < 0) {
        texturesAt = newOffsetOf(original.fields.textureListOffset);
    }
    // The lists string was already emitted by pointer and the image is built only below, so
    // filling it now still reaches the output.
    size_t w = 0;
    for (size_t l = 0; l < plan.lists.size(); ++l) {
        const OriginalList& was = original.lists[l];
        putInt32(lists, w, was.value1);
        putInt32(lists, w + pak::kEntryCountField,
                 encodeEntryCount(static_cast<int64_t>(plan.lists[l].size())));
        putInt32(lists, w + pak::kObjectListValue3Field, was.value3);
        w += pak::kObjectListHeaderSize;
        for (const LayoutEntry& entry : plan.lists[l]) {
            std::array<int32_t, pak::kObjectListEntryValues> values = entry.values;
            // Entry value 1 is the record's new offset, taken from movedBy for original records
            // and from newRecordAt for new ones.
            values[0] = storedOffset(entry.originalRecord ? newOffsetOf(*entry.originalRecord)
                                                          : newRecordAt[entry.newRecord],
                                     "an object");
            for (int32_t value : values) {
                putInt32(lists, w, value);
                w += 4;
            }
        }
    }
    if (listsAt > INT16_MAX) {
        throw formatLimit("the new package would start its first object list at offset " +
                          std::to_string(listsAt) +
                          ", and the format reads that offset in 16 bits");
    }
    std::string header = original.header;
    putInt32(header, pak::kStartOfObjListField, static_cast<int32_t>(listsAt));
    putInt32(header, pak::kTextureListOffsetField, storedOffset(texturesAt, "the texture list"));
    const int64_t texturesSize = plan.textureList
                                     ? static_cast<int64_t>(textureList.size())
                                     : original.texturesEnd - original.fields.textureListOffset;
    // The stored texture-list end is updated only when it matched the original list's end;
    // otherwise it is left as it was.
    if (original.fields.textureListEnd == original.texturesEnd) {
        putInt32(header, pak::kTextureListEndField,
                 storedOffset(texturesAt + texturesSize, "the texture list's end"));
    }
    // The call is made only for its check: the whole package length must fit in 32 bits.
    storedOffset(at, "its end");

    std::string image;
    image.reserve(static_cast<size_t>(at));
    // New bytes are appended as they are, kept ranges are sliced from the original, and
    // zero-length gaps are skipped.
    for (const Piece& piece : pieces) {
        if (piece.bytes) {
            image += *piece.bytes;
        } else if (piece.to > piece.from) {
            // Every kept range lies in a structure read from the original, so inside it.
            if (piece.to > static_cast<int64_t>(bytes.size())) {
                throw std::out_of_range("a kept range ends beyond the original");
            }
            image.append(bytes.substr(static_cast<size_t>(piece.from), piece.size()));
        }
    }
    // The header cluster starts at 0 and is emitted first, so overwriting the image's first
    // header.size() bytes installs the patched offsets.
    image.replace(0, header.size(), header);
    return image;
}

}  // namespace pak
