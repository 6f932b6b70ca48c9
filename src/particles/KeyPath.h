#pragma once

#include "particles/EmitterLayer.h"

#include <optional>
#include <string>
#include <string_view>

namespace starbloom::particles {

// Numeric parameters addressed by key path, relative to the layer:
//   layer:  "speed", "birthRate", "lifetime", "velocity", "scale", "spin",
//           "emitterPosition.x", "emitterPosition.y"
//   cells:  "emitterCells.<name>." followed by, for a nested cell, more
//           "emitterCells.<name>." steps and finally one of the EmitterCell numeric fields
//           ("birthRate", "velocity", "emissionRange", "redRange", "alphaSpeed", ...) or a
//           colour channel "color.red", "color.green", "color.blue", "color.alpha".
// A name step picks the first cell of that list with that name. Single-precision fields
// store the value rounded to float.

// Sets the value; false (and a message naming the path in *error) for an unknown cell or
// property or a malformed path. The layer is unchanged on failure.
bool setValue(
    EmitterLayer& layer, std::string_view path, double value, std::string* error = nullptr);

// The value, or nullopt for an unknown cell, property or malformed path.
std::optional<double> value(const EmitterLayer& layer, std::string_view path);

} // namespace starbloom::particles
