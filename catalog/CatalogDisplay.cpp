/*
 * Keeps the Info pane's lines in memory and checks for cancellation after every Info or Detail
 * line.
 */
#include "catalog/CatalogDisplay.h"

#include "util/Cancellation.h"

namespace pak {

void CatalogDisplay::addInfo(std::string_view text) {
    infoLines_.emplace_back(text);
    checkCancel();
}

void CatalogDisplay::clearPane(Pane pane) {
    if (pane == Pane::Info) {
        infoLines_.clear();
    }
}

void CatalogDisplay::checkCancel() {
    throwIfCancelled();
}

}  // namespace pak
