#pragma once

// Where the stage sits in the main window's client area, in points: the client area is kWidth
// points wider and kHeight points taller than the stage, the stage kLeft points from the left
// edge and kBottom points above the bottom edge.
struct StageMargins {
    static constexpr int kLeft = 5;
    static constexpr int kBottom = 27;
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 109;
};
