#pragma once

#include <vector>

#include "catalog/EntryJson.h"
#include "catalog/SiteFiles.h"

namespace pak {

// contact-sheet.png: group 0's thumbnail of each package in a grid, its model name below it,
// on a light background, for a README or a forum post. The sheet is encoded a row of pictures
// at a time: only that row's thumbnails are in memory. A package without a thumbnail keeps an
// empty cell with its name.
inline constexpr int kContactSheetColumns = 8;

void writeContactSheet(const SiteFiles& site, const std::vector<CatalogCard>& cards);

}  // namespace pak
