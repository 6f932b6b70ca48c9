#pragma once

#include <cmath>

namespace starbloom::particles {

// sin and cos from + and * only, so that emission directions (and with them every
// trajectory) are bit-identical whatever libm the program runs with. Accurate to about
// 1e-16 for |angle| below 1e5 radians.
inline void deterministicSinCos(double angle, double& sine, double& cosine)
{
    constexpr double kTwoOverPi = 0.63661977236758134308;
    // pi/2 split so that k * kPio2Hi is exact for |k| < 2^20.
    constexpr double kPio2Hi = 1.57079632673412561417e+00;
    constexpr double kPio2Lo = 6.07710050650619224932e-11;
    if (!std::isfinite(angle)) {
        sine = 0.0;
        cosine = 1.0;
        return;
    }
    const double k = std::floor(angle * kTwoOverPi + 0.5);
    const double r = (angle - k * kPio2Hi) - k * kPio2Lo;
    const double r2 = r * r;
    // Taylor series; |r| <= pi/4 makes the first omitted term smaller than 5e-17.
    const double s = r
        * (1.0
            + r2
                * (-1.0 / 6
                    + r2
                        * (1.0 / 120
                            + r2
                                * (-1.0 / 5040
                                    + r2
                                        * (1.0 / 362880
                                            + r2
                                                * (-1.0 / 39916800
                                                    + r2
                                                        * (1.0 / 6227020800
                                                            + r2 * (-1.0 / 1307674368000))))))));
    const double c = 1.0
        + r2
            * (-1.0 / 2
                + r2
                    * (1.0 / 24
                        + r2
                            * (-1.0 / 720
                                + r2
                                    * (1.0 / 40320
                                        + r2
                                            * (-1.0 / 3628800
                                                + r2
                                                    * (1.0 / 479001600
                                                        + r2
                                                            * (-1.0 / 87178291200
                                                                + r2
                                                                    * (1.0 / 20922789888000))))))));
    const double kMod = k - 4.0 * std::floor(k * 0.25);
    const int quadrant = static_cast<int>(kMod);
    switch (quadrant) {
    case 0:
        sine = s;
        cosine = c;
        break;
    case 1:
        sine = c;
        cosine = -s;
        break;
    case 2:
        sine = -s;
        cosine = -c;
        break;
    default:
        sine = -c;
        cosine = s;
        break;
    }
}

} // namespace starbloom::particles
