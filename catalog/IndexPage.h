#pragma once

#include <string>
#include <vector>

#include "catalog/EntryJson.h"

namespace pak {

// index.html: a card per package (group 0's thumbnail, model name, path, counts, a badge for a
// damaged package or one with warnings), a filter box and the sort order.
std::string indexPage(const std::vector<CatalogCard>& cards, const std::string& title);

// catalog.csv: a line per package, for a spreadsheet.
std::string catalogCsvHeader();
std::string catalogCsvLine(const CatalogCard& card);

}  // namespace pak
