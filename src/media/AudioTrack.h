#pragma once

// The sound track of a movie: which codec, and its fixed format.
enum class AudioCodec {
    None, // no sound track
    Aac, // AAC-LC, 192 kb/s (MPEG-4)
    Pcm, // 24-bit PCM (QuickTime)
    Opus, // Opus, 160 kb/s (WebM)
};

struct AudioTrackOptions {
    AudioCodec codec = AudioCodec::None;
    int sampleRate = 48000; // frames per second; Opus takes 48000 only
    int channels = 2; // interleaved left, right
};
