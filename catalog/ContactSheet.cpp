/*
 * Draws contact-sheet.png as a grid of cards, each cell holding a package's small group-0
 * thumbnail read back from its folder, with the card's name under it. The picture is built one
 * horizontal strip at a time: a strip is filled with paper, each card of that row is laid on it by
 * alpha and labelled, and its rows go to the PNG encoder before the next strip reuses the same
 * buffer.
 */
#include "catalog/ContactSheet.h"

#include <algorithm>

#include "catalog/LabelFont.h"
#include "catalog/PackageSite.h"
#include "util/Errors.h"
#include "util/OutputFile.h"
#include "util/PngCoding.h"
#include "util/WholeFile.h"

namespace pak {

namespace {

constexpr int kGap = 8;
// A label row has two pixels above and below the glyphs, which is why drawLabel is called at
// kThumbnailHeight + 2.
constexpr int kLabelHeight = kGlyphHeight + 4;
constexpr int kCellWidth = kThumbnailWidth + kGap;
constexpr int kCellHeight = kThumbnailHeight + kLabelHeight + kGap;
constexpr std::array<uint8_t, 4> kPaper{244, 244, 246, 255};
constexpr std::array<uint8_t, 4> kInk{34, 34, 34, 255};

// Lays the thumbnail over the paper, by its alpha.
void placeThumbnail(const PngImage& thumbnail, std::vector<uint8_t>& strip, int stripWidth,
                    int left, int top) {
    // A thumbnail larger than a cell is clipped to its top-left kThumbnailWidth x kThumbnailHeight
    // so it never runs into the next cell; the source stride stays the thumbnail's own width.
    const int width = std::min(thumbnail.width, kThumbnailWidth);
    const int height = std::min(thumbnail.height, kThumbnailHeight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from =
                thumbnail.rgba.data() +
                4 * (static_cast<size_t>(y) * static_cast<size_t>(thumbnail.width) +
                     static_cast<size_t>(x));
            uint8_t* to =
                strip.data() + 4 * (static_cast<size_t>(top + y) * static_cast<size_t>(stripWidth) +
                                    static_cast<size_t>(left + x));
            const int alpha = from[3];
            for (size_t c = 0; c < 3; ++c) {
                // Only red, green and blue are blended, rounded to nearest, so the paper's alpha
                // of 255 stays; e.g. alpha 128 of colour 255 over paper 244 gives (255*128 +
                // 244*127 + 127) / 255 = 250.
                to[c] = static_cast<uint8_t>((from[c] * alpha + to[c] * (255 - alpha) + 127) / 255);
            }
        }
    }
}

}  // namespace

void writeContactSheet(const SiteFiles& site, const std::vector<CatalogCard>& cards) {
    // 10 cards give 8 columns and (10 + 7) / 8 = 2 rows; no cards still gives one column and one
    // row, a sheet of one blank cell.
    const int columns = std::clamp(static_cast<int>(cards.size()), 1, kContactSheetColumns);
    const int rows = std::max(
        1, static_cast<int>((cards.size() + kContactSheetColumns - 1) / kContactSheetColumns));
    const int width = kGap + columns * kCellWidth;
    const int height = kGap + rows * kCellHeight;
    OutputFile file(site.pathOf("contact-sheet.png"), OutputFile::Mode::Replace);
    RgbaPngRows png(file, "the contact sheet", width, height);

    std::vector<uint8_t> strip;
    auto writeStrip = [&](int stripHeight) {
        for (int y = 0; y < stripHeight; ++y) {
            png.writeRow({strip.data() + 4 * static_cast<size_t>(y) * static_cast<size_t>(width),
                          4 * static_cast<size_t>(width)});
        }
    };
    auto paper = [&](int stripHeight) {
        strip.resize(4 * static_cast<size_t>(width) * static_cast<size_t>(stripHeight));
        for (size_t at = 0; at < strip.size(); at += 4) {
            std::copy(kPaper.begin(), kPaper.end(), strip.begin() + static_cast<ptrdiff_t>(at));
        }
    };
    // The top margin goes out first as its own strip; each cell carries its gap at its right and
    // bottom, so kGap plus every row's kCellHeight is exactly the height the encoder was given.
    paper(kGap);
    writeStrip(kGap);
    for (int row = 0; row < rows; ++row) {
        paper(kCellHeight);
        for (int column = 0; column < columns; ++column) {
            // Indices step by kContactSheetColumns, which equals `columns` whenever there is more
            // than one row; the break can only end the last, partly filled row.
            const size_t index = static_cast<size_t>(row * kContactSheetColumns + column);
            if (index >= cards.size()) {
                break;
            }
            const CatalogCard& card = cards[index];
            const int left = kGap + column * kCellWidth;
            if (card.thumbnail) {
                try {
                    const std::string bytes =
                        readWholeFile(site.pathOf("packages/" + card.slug + "/lod0-small.png"));
                    const PngImage thumbnail = decodePng(
                        {}, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
                    // A paletted picture is not laid, leaving the cell blank like a missing one.
                    if (!thumbnail.paletted) {
                        placeThumbnail(thumbnail, strip, width, left, 0);
                    }
                } catch (const PakError& error) {
                    // Cancellation must still stop the whole run; any other failure to read or
                    // decode the thumbnail is swallowed.
                    if (error.kind() == ErrorKind::Cancelled) {
                        throw;
                    }
                    // A thumbnail that went missing leaves its cell empty.
                }
            }
            drawLabel(strip, width, kCellHeight, left, kThumbnailHeight + 2, card.name,
                      kThumbnailWidth, kInk);
        }
        writeStrip(kCellHeight);
    }
    file.close();
}

}  // namespace pak
