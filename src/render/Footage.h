#pragma once

#include "particles/Color.h"
#include "particles/EmitterLook.h"
#include "particles/Renderer.h"
#include "particles/Simulation.h"
#include "particles/Sprite.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace starbloom::render {

// How the live display's stage maps onto a frame: the 640 x 480 point stage is scaled to fit
// the frame (pixelsPerPoint = min(width / 640, height / 480)) and the stage takes the whole
// frame in points, so launch point, heights, speeds and sprite sizes all scale with the frame
// and a 3840 x 2160 frame shows the composition of a 1920 x 1080 one, twice as fine.
struct SceneScale {
    double pixelsPerPoint = 1.0;
    double stageWidthPoints = 640.0;
    double stageHeightPoints = 480.0;

    static SceneScale forFrame(int widthPixels, int heightPixels);
};

// Fireworks footage, frame by frame: frame k shows the simulation at start + k / fps seconds,
// stepped in equal steps of at most kMaxStepSeconds, so equal settings give equal frames on
// any machine and with any thread count.
class Footage {
public:
    struct Settings {
        int width = 1920; // pixels
        int height = 1080; // pixels
        int fps = 30;
        double startSeconds = 0.0;
        std::uint64_t seed = 0;
        particles::EmitterLook look;
        // Opaque background; a transparent render draws over black.
        particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f };
        int threads = 0; // renderer threads, 0 for every core the process may use
        particles::Highlights highlights = particles::Highlights::Soft;
        // Polled while stepping (a long --start takes a while): once true, render() returns
        // soon with an unfinished frame, and the caller stops. May be null.
        const std::atomic<bool>* interrupt = nullptr;
    };

    static constexpr double kMaxStepSeconds = 1.0 / 60.0;

    Footage(const Settings& settings, std::shared_ptr<const particles::Sprite> sprite);

    const Settings& settings() const { return m_settings; }
    const SceneScale& scale() const { return m_scale; }
    const particles::Simulation& simulation() const { return m_simulation; }

    // Steps on to frame `frame` (from start + 0 on the first call; never back to an earlier
    // one) and draws it into
    // `rgba`: width * height RGBA8888 pixels, tightly packed, alpha 255.
    void render(long long frame, std::uint8_t* rgba);

private:
    // false when interrupted before the time was reached.
    bool advanceTo(double seconds);

    Settings m_settings;
    SceneScale m_scale;
    particles::Simulation m_simulation;
    particles::Renderer m_renderer;
    double m_clockSeconds = 0.0; // wall-clock time the simulation has been stepped to
};

} // namespace starbloom::render
