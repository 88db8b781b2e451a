#include "ui/FramePacer.h"

#include <utility>

namespace pak {

FramePacer::FramePacer(std::function<void()> paint, std::function<void()> runEvents, Clock clock)
    : paint_(std::move(paint)), runEvents_(std::move(runEvents)), clock_(std::move(clock)) {}

void FramePacer::setClock(Clock clock) {
    clock_ = std::move(clock);
    lastFrame_.reset();
}

void FramePacer::tick() {
    const TimePoint now = clock_();
    if (lastFrame_ && now - *lastFrame_ < kFrameTime) {
        return;
    }
    // Set before the events run: a tick from inside them falls in this frame.
    lastFrame_ = now;
    ++frames_;
    paint_();
    runEvents_();
}

void FramePacer::flush() {
    paint_();
}

}  // namespace pak
