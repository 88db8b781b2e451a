#pragma once

#include <QTimer>
#include <functional>

// Runs `act` once, at the first event pump during which `ready` holds: a way to act in the
// middle of a long command, as a user would.
class AtPump {
  public:
    AtPump(std::function<bool()> ready, std::function<void()> act) {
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
