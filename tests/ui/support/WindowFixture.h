#pragma once

#include <memory>

#include "tests/support/TempDir.h"
#include "ui/Form1.h"

namespace pak {

// The window of one test function, for the init() and cleanup() slots of the window suites: a
// fresh temporary folder and a loaded window whose ships folder it is; closed window first.
inline void openWindow(std::unique_ptr<TempDir>& dir, std::unique_ptr<Form1>& form) {
    dir = std::make_unique<TempDir>();
    form = std::make_unique<Form1>(dir->path());
    form->load();
}

inline void closeWindow(std::unique_ptr<TempDir>& dir, std::unique_ptr<Form1>& form) {
    form.reset();
    dir.reset();
}

}  // namespace pak
