#pragma once

// The rows of a texture's image worked through, shown on the display's first progress bar, with
// a check for a stop after each row: coding a 4096 × 4096 image takes seconds.

#include <cstdint>

#include "util/RunDisplay.h"

namespace pak {

class TextureProgress {
  public:
    // `passes` passes over an image of `rows` rows. Without a display, a row only checks the
    // process's cancellation request (util/Cancellation.h).
    TextureProgress(RunDisplay* display, int64_t rows, int passes);
    ~TextureProgress();
    TextureProgress(const TextureProgress&) = delete;
    TextureProgress& operator=(const TextureProgress&) = delete;

    // More passes than planned, once the work in hand needs them.
    void addPasses(int passes);
    // One row done: the bar advances (no further than the pass's end), then a requested stop
    // throws runCancelled().
    void rowDone();
    // Checks for a stop without advancing the bar.
    void check();
    // The pass in hand is done: the bar advances to its end, also over rows not shown one by one.
    void passDone();

  private:
    RunDisplay* display_;
    int64_t rows_;
    int passes_;
    int64_t shown_ = 0;
    int64_t passEnd_;
};

}  // namespace pak
