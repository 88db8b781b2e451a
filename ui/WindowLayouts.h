#pragma once

#include <QSize>

#include "ui/Twips.h"

namespace pak {

// The two layouts of the main window, chosen by the check mark of File > Debug Mode.
struct WindowLayout {
    bool full;
    int windowWidth;  // outer size in twips: frame, caption and menu bar included
    int windowHeight;
    int tabWidth;  // SSTab1
    int tabHeight;
};

inline constexpr WindowLayout kFullLayout{true, 9690, 6165, 9480, 5250};
inline constexpr WindowLayout kCompactLayout{false, 2600, 3750, 2200, 2800};

// The outer sizes were measured on a fixed dialog frame: a 3-pixel border on each side, a
// 19-pixel caption and a 19-pixel menu bar. The window manager draws our frame and caption, so
// what we size is the area below the menu bar; the full layout's is the 9600 x 5505 design.
inline constexpr int kFrameBorderPixels = 3;
inline constexpr int kCaptionPixels = 19;
inline constexpr int kDesignMenuBarPixels = 19;

constexpr QSize clientSize(const WindowLayout& layout) {
    return QSize(twipsToPixels(layout.windowWidth) - 2 * kFrameBorderPixels,
                 twipsToPixels(layout.windowHeight) - 2 * kFrameBorderPixels - kCaptionPixels -
                     kDesignMenuBarPixels);
}

}  // namespace pak
