#pragma once

#include <chrono>
#include <memory>

#include "ui/FramePacer.h"

namespace pak {

// A clock for a FramePacer that moves only as the test says: by `step` at every reading, and by
// advance(). Copies of clock() share the time with this object and may outlive it.
class SteppingClock {
  public:
    explicit SteppingClock(std::chrono::milliseconds step) : state_(std::make_shared<State>()) {
        state_->step = step;
    }

    FramePacer::Clock clock() const {
        return [state = state_] {
            ++state->readings;
            state->now += state->step;
            return state->now;
        };
    }
    // The time of the last reading, read without moving the clock.
    FramePacer::TimePoint now() const { return state_->now; }
    void setStep(std::chrono::milliseconds step) { state_->step = step; }
    void advance(std::chrono::milliseconds by) { state_->now += by; }
    int readings() const { return state_->readings; }

  private:
    struct State {
        FramePacer::TimePoint now;
        std::chrono::milliseconds step{0};
        int readings = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace pak
