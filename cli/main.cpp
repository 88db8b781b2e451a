#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "cli/PakexportCli.h"
#include "util/Cancellation.h"

namespace pak {

namespace {

// SIGINT and SIGTERM ask the run to stop at its next buffer; it removes its unfinished files and
// exits with 128 + the signal. A second signal ends the process at once (the handler resets).
void cancelOnSignals() {
    struct sigaction action {};
    action.sa_handler = [](int signalNo) { requestCancellation(signalNo); };
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

}  // namespace pak

using namespace pak;

int main(int argc, char** argv) {
    cancelOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return runPakexport(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
