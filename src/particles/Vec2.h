#pragma once

namespace starbloom::particles {

// A point or vector in layer coordinates (points; origin bottom left, y up).
struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Vec2&, const Vec2&) = default;
};

} // namespace starbloom::particles
