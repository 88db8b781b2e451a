#pragma once

#include <QTimer>
#include <functional>

#include "tests/ui/support/SteppingClock.h"
#include "ui/Form1.h"

namespace pak {

// Runs `act` once, at the first event pump during which `ready` holds: a way to act in the
// middle of a long command, as a user would. The window's frames then fall on every display
// call that may show one, as if each took a frame's time, so that the moment is the one `ready`
// names however fast the command runs.
class AtPump {
  public:
    AtPump(Form1& window, std::function<bool()> ready, std::function<void()> act) {
        window.framePacer().setClock(SteppingClock(FramePacer::kFrameTime).clock());
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, ready, act] {
            if (ready()) {
                timer_.stop();
                ++acted_;
                act();
            }
        });
        timer_.start();
    }
    int acted() const { return acted_; }

  private:
    QTimer timer_;
    int acted_ = 0;
};

}  // namespace pak
