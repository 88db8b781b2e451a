#pragma once

namespace pak {

// Times the software renderer: a hull of 100,000 textured triangles at 800 x 600, turning a
// little each frame as a drag in the preview turns it. Prints the median and the slowest frame.
void runRenderBenchmark(int frames);

}  // namespace pak
