#pragma once

#include "emitter/EmitterSliders.h"

#include <QString>

// What each emitter slider means to the user: its label and its position shown in the unit
// the display uses ("2.0 s" for a burst life position of 20).
class EmitterReadout {
public:
    // Text id of the slider's label.
    static const char* labelKey(SliderId id);
    // The position as value and unit, in the user's number format.
    static QString text(SliderId id, float position);
};
