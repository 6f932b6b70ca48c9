#pragma once

#include "particles/Highlights.h"
#include "render/FrameSink.h"
#include "render/RenderOptions.h"

#include <atomic>
#include <memory>
#include <string>

namespace starbloom::render {

// Whether the output can be written, before any work: the folder it goes into must exist
// (a PNG folder may be missing if its parent exists) and take new files. false and a
// one-line reason otherwise.
bool checkOutputWritable(const RenderOptions& options, std::string& error);

// The sink for the options' output. cancel (may be null): once set, a movie being finished
// stops early and leaves nothing.
// highlights: how high-range sequences draw light beyond white through the display curve.
std::unique_ptr<FrameSink> makeSink(const RenderOptions& options,
    const std::atomic<bool>* cancel = nullptr,
    particles::Highlights highlights = particles::Highlights::Soft);

} // namespace starbloom::render
