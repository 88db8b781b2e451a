#pragma once

namespace pak {

// A request to stop the run in hand, made by pakexport's signal handler. It is one lock-free
// flag, safe to set from a signal handler; the output files look at it whenever they write out
// their buffer, so that a long export stops within a buffer's worth of work. A `signalNo` of 0
// takes the request back.
void requestCancellation(int signalNo) noexcept;
// The signal that asked for the stop (or the non-zero value given), 0 when none did.
int cancellationSignal() noexcept;
inline bool cancellationRequested() noexcept {
    return cancellationSignal() != 0;
}
// Throws runCancelled() when a stop was requested.
void throwIfCancelled();

}  // namespace pak
