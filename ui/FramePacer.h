#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace pak {

// Gathers what a long command shows into frames. The command changes the window as often as it
// likes and calls tick() at every point where the window may catch up; once a frame time has
// passed since the last frame, tick() paints all that changed since and lets pending events run,
// so the window costs one paint and one event pump a frame however many lines arrive. flush()
// paints what changed at once, for the moments the window must look finished: before a modal
// dialog and when the command ends.
class FramePacer {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // About one refresh of a 60 Hz screen.
    static constexpr std::chrono::milliseconds kFrameTime{16};

    // `paint` paints the window's pending changes; `runEvents` lets pending events run.
    FramePacer(std::function<void()> paint, std::function<void()> runEvents,
               Clock clock = &std::chrono::steady_clock::now);

    // Times the frames by `clock` from now on; the next tick shows a frame.
    void setClock(Clock clock);

    // Shows a frame when none has been shown for a frame time: paints, then runs events.
    void tick();
    // Paints now, whatever the time, and runs no events. The next frame falls when it would have.
    void flush();

    // The frames shown so far: the times events ran.
    int frames() const { return frames_; }

  private:
    std::function<void()> paint_;
    std::function<void()> runEvents_;
    Clock clock_;
    std::optional<TimePoint> lastFrame_;
    int frames_ = 0;
};

}  // namespace pak
