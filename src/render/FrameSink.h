#pragma once

#include <cstdint>
#include <string>

namespace starbloom::render {

// Where rendered frames go. A sink writes nothing under its final name before finish()
// succeeds; abort() and a failed finish() leave nothing behind.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    // Prepares the output; false and a one-line reason when it cannot be written.
    virtual bool open(std::string& error) = 0;
    // One frame: width * height RGBA8888 pixels, tightly packed; straight alpha when the
    // sink keeps alpha, alpha 255 otherwise.
    virtual bool append(const std::uint8_t* rgba, std::string& error) = 0;
    // Whether frames come with their light (high-range outputs): then appendLight() is
    // called instead of append().
    virtual bool wantsLight() const { return false; }
    // One frame with its light before the display curve (FrameLight.h), width * height * 4
    // floats; rgba as for append().
    virtual bool appendLight(const std::uint8_t* rgba, const float* light, std::string& error)
    {
        (void)light;
        return append(rgba, error);
    }
    // Completes the output under its final name.
    virtual bool finish(std::string& error) = 0;
    // Drops everything written so far.
    virtual void abort() = 0;
    // After a successful finish(): what it replaced or removed, for the last line
    // ("replaced an older file"); empty when nothing.
    virtual std::string finishNote() const { return {}; }

protected:
    FrameSink() = default;
    FrameSink(const FrameSink&) = default;
    FrameSink& operator=(const FrameSink&) = default;
};

} // namespace starbloom::render
