#pragma once

#include "model/OutputFrame.h"
#include "render/RenderScene.h"

namespace pak {

// How the user looks at the model: turned about the vertical axis (yaw) and tilted (pitch),
// both in degrees, and a zoom factor (2 is twice as close as the start view).
struct ViewAngles {
    double yaw = 30;
    double pitch = 20;
    double zoom = 1;
};

// The start view of the preview and of `pakexport render`: the model's front from the right
// and above.
inline constexpr ViewAngles kStartView{};

// A perspective camera: the eye, its unit axes (right, up, forward), the focal length in pixels
// and the nearest depth it draws. The line of sight meets the picture at its centre, or, for a
// part of a larger picture, `axisX` pixels to the right of it and `axisY` pixels below.
struct Camera {
    std::array<double, 3> eye{};
    std::array<double, 3> right{1, 0, 0};
    std::array<double, 3> up{0, 1, 0};
    std::array<double, 3> forward{0, 0, -1};
    double focalPixels = 1;
    double nearDepth = 1e-3;
    double axisX = 0;
    double axisY = 0;
};

// A camera that looks at `bounds` from the direction `view` gives: at zoom 1 the model's
// picture (the box around its outline seen in perspective; the box's corners where `bounds`
// has no outline) is centred in a picture of width x height and fills 80% of its width or of
// its height, whichever limits it, and no more of the other. A larger zoom comes closer to the
// picture's centre. Pitch is held within -89 to 89 degrees and zoom within 0.05 to 100.
Camera frameView(const SceneBounds& bounds, const ViewAngles& view, int width, int height);

}  // namespace pak
