#pragma once

namespace starbloom::sound {

// Where the listener is: on the ground, `distanceMetres` in front of the launch point, facing
// the stage, which is seen as a patch of sky of fixed size (kMetresPerPoint). Sound travels
// at kSpeedOfSound, so it arrives after the light, later for high and far bursts, softer and
// duller the further it went.
struct SoundSpace {
    static constexpr double kSpeedOfSound = 343.0; // metres per second
    static constexpr double kMetresPerPoint = 0.5; // a 480 point stage is 240 m of sky
    static constexpr double kReferenceMetres = 300.0; // full level and brightness here
    static constexpr double kDefaultDistanceMetres = 300.0;

    // Stage size in points (the display's 640 x 480 unless footage widens it).
    double stageWidthPoints = 640.0;
    double stageHeightPoints = 480.0;
    // Listener to launch point on the ground, metres; 0 means "no delay": sound in step with
    // the light, with the level and tone of the default distance.
    double distanceMetres = kDefaultDistanceMetres;

    struct Placement {
        double delaySeconds = 0.0; // after the light
        double gain = 1.0; // 1 at kReferenceMetres
        double lowpassHz = 16000.0; // air and ground take the highs of far sounds
        double pan = 0.0; // -1 left .. +1 right
    };

    // How a sound made at (x, y) points on the stage reaches the listener.
    Placement place(double xPoints, double yPoints) const;
};

} // namespace starbloom::sound
