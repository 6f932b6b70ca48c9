#pragma once

#include "particles/Color.h"
#include "particles/Highlights.h"
#include "particles/Simulation.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// What a movie is made from, fixed when its capture starts: a copy of the live simulation as
// it stood then, the stage's size, pixel ratio and background, the frame clock (frame k shows
// the copy k / rate seconds later) and the fade-in's launch-rate changes at their simulated
// times. Whatever else a movie carries comes from the same copy and the same clock.
struct RecordingSource {
    // A change of the rocket launch rate, `seconds` after the capture started.
    struct RateChange {
        double seconds = 0.0;
        double birthRate = 0.0; // the engine's value of kBirthRatePath
    };

    static constexpr std::string_view kBirthRatePath = "emitterCells.rocket.birthRate";

    explicit RecordingSource(starbloom::particles::Simulation start)
        : simulation(std::move(start))
    {
    }

    starbloom::particles::Simulation simulation;
    QSize frameSize; // the movie's size: the stage in points
    double pixelRatio = 1.0; // device pixels per point of the live stage
    starbloom::particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f }; // opaque, premultiplied
    starbloom::particles::Highlights highlights = starbloom::particles::Highlights::Soft;
    // The stage's backdrop fitted to the frame at pixelRatio (premultiplied RGBA), or null.
    QImage backdrop;
    int framesPerSecond = 24;
    std::int64_t frameCount = 0;
    std::vector<RateChange> rateChanges; // in time order
    bool withSound = false; // a sound track, made from the same copy on the same clock
    double soundDistanceMetres = 300.0; // listener to launch point; 0: no delay

    // Frame k's time after the start, from k itself so that no rounding adds up.
    double frameSeconds(std::int64_t frame) const
    {
        return static_cast<double>(frame) / static_cast<double>(framesPerSecond);
    }
};
