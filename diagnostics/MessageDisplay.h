#pragma once

#include <string_view>

#include "util/RunDisplay.h"

namespace pak {

// What the file helpers report through: the core's display, and message boxes, which only these
// helpers show from inside their work.
class MessageDisplay : public RunDisplay {
  public:
    // A message with an OK button and no icon, under `title`.
    virtual void showMessage(std::string_view text, std::string_view title) = 0;
};

}  // namespace pak
