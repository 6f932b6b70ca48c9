#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace starbloom::sound {

// A 24-bit PCM WAV file, written under a hidden name of our own beside its final name and
// renamed into place by finish(); abort() and a failed finish() leave nothing behind.
class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // false and a one-line reason when the file cannot be made.
    bool open(const std::string& path, int sampleRate, int channels, std::string& error);
    // `frames` frames of `channels` interleaved samples in -1..1 (clamped).
    bool append(const float* interleaved, std::size_t frames, std::string& error);
    bool finish(std::string& error);
    void abort();

    std::uint64_t frames() const { return m_frames; }

    // The largest WAV: its sizes are 32-bit fields.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFULL - 64;

private:
    std::string m_path;
    std::string m_partPath;
    std::ofstream m_out;
    int m_sampleRate = 48000;
    int m_channels = 2;
    std::uint64_t m_frames = 0;
    std::string m_buffer;
};

} // namespace starbloom::sound
