/*
 * Writes 24-bit samples behind a 44-byte header into a temporary file, which takes the target's
 * name only once it is complete. open() puts down a header with a data length of zero, append()
 * converts blocks and counts frames, and finish() rewrites the header from that count before
 * renaming. A non-empty m_partPath marks a file still to be removed; abort() acts on it, and the
 * destructor and a new open() both go through abort().
 */
#include "sound/WavFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace starbloom::sound {

namespace {

constexpr int kBytesPerSample = 3;

using Header = std::array<char, 44>;

// Lowest byte first, whatever the machine's own order: 48000 (0xBB80) in four bytes becomes 80 BB
// 00 00.
void put(Header& h, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        h[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// The array of five is a four-letter tag and its closing zero, which is not copied.
void put(Header& h, std::size_t at, const char (&text)[5])
{
    std::memcpy(h.data() + at, text, 4);
}

Header header(int sampleRate, int channels, std::uint32_t dataBytes)
{
    Header h {};
    put(h, 0, "RIFF");
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    put(h, 4, dataBytes + 36, 4);
    put(h, 8, "WAVE");
    put(h, 12, "fmt ");
    put(h, 16, 16, 4);
    put(h, 20, 1, 2); // PCM
    put(h, 22, static_cast<std::uint32_t>(channels), 2);
    put(h, 24, static_cast<std::uint32_t>(sampleRate), 4);
    put(h, 28, static_cast<std::uint32_t>(sampleRate * channels * kBytesPerSample), 4);
    put(h, 32, static_cast<std::uint32_t>(channels * kBytesPerSample), 2);
    put(h, 34, kBytesPerSample * 8, 2);
    put(h, 36, "data");
    put(h, 40, dataBytes, 4);
    return h;
}

std::string partNameBeside(const std::filesystem::path& path)
{
    // The process id keeps running programs apart and the counter keeps files within one process
    // apart, so two writers to one target do not share a temporary file.
    static std::atomic<unsigned> counter { 0 };
    std::string name(1, '.');
    name.append(path.filename().string());
    name.append(".starbloom-");
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(counter++));
    return (path.parent_path() / name).string();
}

} // namespace

WavFile::~WavFile()
{
    abort();
}

bool WavFile::open(const std::string& path, int sampleRate, int channels, std::string& error)
{
    abort();
    if (sampleRate <= 0 || channels <= 0 || channels > 8) {
        error = "unsupported sound format";
        return false;
    }
    const std::filesystem::path target(path);
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        error = "cannot write " + path + ": is a folder";
        return false;
    }
    m_path = path;
    m_partPath = partNameBeside(target);
    m_channels = channels;
    m_frames = 0;
    m_out.open(m_partPath, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write " + path;
        m_partPath.clear();
        return false;
    }
    const Header h = header(sampleRate, channels, 0);
    m_out.write(h.data(), static_cast<std::streamsize>(h.size()));
    m_sampleRate = sampleRate;
    if (!m_out) {
        error = "cannot write " + path;
        abort();
        return false;
    }
    return true;
}

bool WavFile::append(const float* interleaved, std::size_t frames, std::string& error)
{
    if (!m_out.is_open()) {
        error = "sound file not open";
        return false;
    }
    const std::size_t samples = frames * static_cast<std::size_t>(m_channels);
    // Checked before anything is written, so a refused block leaves the file and the count as they
    // were. In stereo, at 6 bytes a frame, the limit is 715827871 frames, a little over four hours
    // at 48 kHz.
    if ((m_frames + frames) * static_cast<std::uint64_t>(m_channels) * kBytesPerSample
        > kMaxDataBytes) {
        error = "sound too long for a WAV file";
        return false;
    }
    m_buffer.resize(samples * kBytesPerSample);
    for (std::size_t i = 0; i < samples; ++i) {
        const float x = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Full scale is the same both ways: 1.0 gives 8388607 and -1.0 gives -8388607, stored as
        // 01 00 80.
        const auto v = static_cast<std::int32_t>(std::lrint(x * 8388607.0f));
        const auto u = static_cast<std::uint32_t>(v);
        m_buffer[3 * i] = static_cast<char>(u & 0xFF);
        m_buffer[3 * i + 1] = static_cast<char>((u >> 8) & 0xFF);
        m_buffer[3 * i + 2] = static_cast<char>((u >> 16) & 0xFF);
    }
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    if (!m_out) {
        error = "cannot write " + m_path;
        return false;
    }
    m_frames += frames;
    return true;
}

bool WavFile::finish(std::string& error)
{
    if (!m_out.is_open()) {
        error = "sound file not open";
        return false;
    }
    // Fits 32 bits because append() holds the total within kMaxDataBytes.
    const auto dataBytes = static_cast<std::uint32_t>(
        m_frames * static_cast<std::uint64_t>(m_channels) * kBytesPerSample);
    const Header h = header(m_sampleRate, m_channels, dataBytes);
    m_out.seekp(0);
    m_out.write(h.data(), static_cast<std::streamsize>(h.size()));
    m_out.flush();
    const bool written = static_cast<bool>(m_out);
    m_out.close();
    std::error_code ec;
    // Closing can fail too, so the stream is tested again after it and before the rename.
    if (!written || m_out.fail()) {
        error = "cannot write " + m_path;
        abort();
        return false;
    }
    std::filesystem::rename(m_partPath, m_path, ec);
    if (ec) {
        error = "cannot write " + m_path + ": " + ec.message();
        abort();
        return false;
    }
    // The temporary name is gone after the rename; clearing it leaves the destructor's abort()
    // nothing to remove.
    m_partPath.clear();
    return true;
}

void WavFile::abort()
{
    if (m_out.is_open()) {
        m_out.close();
    }
    if (!m_partPath.empty()) {
        // Taking an error code keeps remove() from throwing on a file system error, which matters
        // when the destructor calls this.
        std::error_code ec;
        std::filesystem::remove(m_partPath, ec);
        m_partPath.clear();
    }
}

} // namespace starbloom::sound
