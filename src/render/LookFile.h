#pragma once

#include "particles/EmitterLook.h"
#include "particles/Highlights.h"

#include <optional>
#include <string>

namespace starbloom::render {

// A small text file of named slider positions, one "name = value" a line, names as in
// EmitterLook::sliders() ("rocketBirth = 5"); "#" starts a comment, blank lines are ignored.
// Names left out keep their factory position. What --print-look writes reads back unchanged.
namespace LookFile {

// The look as file text: every slider, with its stored row and meaning as a comment.
std::string format(const particles::EmitterLook& look);

// The look in the text; nullopt (and a reason naming the line) for an unknown name, a name
// given twice, a value that is not a finite number or one outside the slider's range.
std::optional<particles::EmitterLook> parse(const std::string& text, std::string* error);

// Reads and parses the file; nullopt and a reason when it cannot be read or parsed, or is
// no small regular file (a folder, a pipe, a device, anything over 64 KiB).
std::optional<particles::EmitterLook> read(const std::string& path, std::string* error);

} // namespace LookFile

// The slider positions the program stored in its Preferences rows Value10 ... Value23,
// read the way the program reads them and clamped to the sliders' ranges as the program
// clamps them; nullopt and a reason when no settings are stored.
std::optional<particles::EmitterLook> storedLook(std::string* error);

// The stored highlights preference (Options row SoftHighlights); soft while none is stored.
particles::Highlights storedHighlights();

} // namespace starbloom::render
