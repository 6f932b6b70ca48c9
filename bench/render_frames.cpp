// Steps and renders 60 frames of the starting or the stress display (warmed up 10 s) on one
// thread and does nothing else, for instruction counts that do not depend on the machine's
// load: run it under callgrind and count what renderFrames executes, e.g.
//
//   valgrind --tool=callgrind --toggle-collect='renderFrames*' bench_render_frames 0 soft
//
// Args: scene (0 starting, 1 stress), highlights (soft or off).

#include "FireworksTree.h"
#include "particles/Renderer.h"
#include "particles/Simulation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sp = starbloom::particles;

namespace {

constexpr double kFrame = 1.0 / 60.0;

__attribute__((noinline)) void renderFrames(
    sp::Renderer& renderer, sp::Simulation& simulation, const sp::RenderTarget& target)
{
    for (int i = 0; i < 60; ++i) {
        simulation.step(kFrame);
        renderer.render(simulation, target);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool stress = argc > 1 && std::atoi(argv[1]) == 1;
    const bool soft = argc <= 2 || std::strcmp(argv[2], "off") != 0;
    auto sprite = sp::testing::sparkSprite();
    sp::Simulation simulation(
        stress ? sp::testing::stressLayer(sprite) : sp::testing::fireworksLayer(sprite));
    for (int i = 0; i < 600; ++i) {
        simulation.step(kFrame);
    }
    std::vector<std::uint8_t> pixels(640 * 480 * 4);
    sp::RenderTarget target;
    target.pixels = pixels.data();
    target.width = 640;
    target.height = 480;
    target.order = sp::PixelOrder::Bgra8888;
    target.keepsLastFrame = true; // as on the stage
    target.highlights = soft ? sp::Highlights::Soft : sp::Highlights::Clip;
    sp::Renderer renderer(1);
    renderFrames(renderer, simulation, target);
    return 0;
}
