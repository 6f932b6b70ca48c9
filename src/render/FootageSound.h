#pragma once

#include "render/Footage.h"
#include "render/FrameRate.h"
#include "sound/SoundTrack.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace starbloom::render {

// The sound of footage, frame by frame: made from a copy of the footage's simulation at its
// start, in step with the pictures. Picture frame k of the display (k / rate seconds) begins
// at sound frame round(k * kSampleRate / rate), so the track of any piece of the footage is
// exactly as long as its pictures, to the sample, and pieces join without a seam.
class FootageSound {
public:
    static constexpr int kSampleRate = 48000;

    // `firstDisplayFrame`: the display frame (the footage's start included) the track begins
    // at. `distanceMetres`: see sound::SoundSpace (0: no delay).
    FootageSound(const Footage& footage, long long firstDisplayFrame, double distanceMetres);

    // The sound of the next picture frame, interleaved stereo (left, right).
    const std::vector<float>& nextFrame();

    // Sound frames from display frame 0 to the start of display frame `frame`.
    static std::int64_t soundFramesBefore(FrameRate rate, long long frame);

    // The sound of the next `frames` picture frames into a WAV file; false and a reason on
    // failure or when `interrupt` is set, leaving no file. interrupt may be null.
    bool writeWav(const std::string& path, long long frames, const std::atomic<bool>* interrupt,
        std::string& error);
    // Makes the sound of the next `frames` picture frames only to hear of their events.
    void skip(long long frames);

    // Launches and bursts heard of so far; seconds from the first frame.
    const std::vector<sound::SoundTrack::Cue>& cues() const { return m_track.cues(); }

private:
    sound::SoundTrack m_track;
    FrameRate m_rate;
    long long m_next; // the display frame nextFrame() makes
    std::vector<float> m_frame;
};

// Writes the cues before `lengthSeconds` as CSV ("time,kind,x,y": seconds from the first
// frame, "launch" or "burst", pixels of a frame of `scale` from its top left), written beside
// and renamed into place. false and a reason on failure.
bool writeCues(const std::vector<sound::SoundTrack::Cue>& cues, double lengthSeconds,
    const SceneScale& scale, int frameHeight, const std::string& path, std::string& error);

// The WAV written beside a PNG sequence: FOLDER/frame.wav for a folder, NAME.wav for a
// NAME_%05d.png pattern.
std::string wavBesideFrames(const std::string& output, bool isFolder);

} // namespace starbloom::render
