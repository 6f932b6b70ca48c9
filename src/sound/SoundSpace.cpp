#include "sound/SoundSpace.h"

#include <algorithm>
#include <cmath>

namespace starbloom::sound {

SoundSpace::Placement SoundSpace::place(double xPoints, double yPoints) const
{
    const bool delayed = distanceMetres > 0.0;
    const double ground = delayed ? distanceMetres : kDefaultDistanceMetres;
    const double half = std::max(1.0, stageWidthPoints * 0.5);
    const double across = (xPoints - half) * kMetresPerPoint;
    const double up = std::max(0.0, yPoints) * kMetresPerPoint;
    const double metres = std::sqrt(ground * ground + across * across + up * up);

    Placement p;
    p.delaySeconds = delayed ? metres / kSpeedOfSound : 0.0;
    // Spreading loss (1 / r), tempered so that a near display is not deafening.
    p.gain = std::clamp(std::pow(kReferenceMetres / std::max(metres, 1.0), 0.8), 0.05, 4.0);
    // Roughly what a few hundred metres of air leave of a bang's crack.
    p.lowpassHz = std::clamp(9000.0 * std::pow(kReferenceMetres / metres, 1.3), 700.0, 18000.0);
    p.pan = std::clamp((xPoints - half) / half, -1.0, 1.0);
    return p;
}

} // namespace starbloom::sound
