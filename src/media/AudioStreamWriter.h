#pragma once

#include "media/AudioTrack.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// The sound stream of a movie that VideoWriter muxes: takes interleaved float samples in any
// amounts, encodes them in the codec's frame size and hands the packets to the muxer, which
// interleaves them with the pictures. The k-th sample is at k / sampleRate seconds.
class AudioStreamWriter {
public:
    AudioStreamWriter() = default;
    ~AudioStreamWriter();
    AudioStreamWriter(const AudioStreamWriter&) = delete;
    AudioStreamWriter& operator=(const AudioStreamWriter&) = delete;

    // Adds the stream to `format` before its header is written. false and a reason when the
    // encoder is missing or refuses the format.
    bool open(AVFormatContext* format, const AudioTrackOptions& options, QString& error);
    bool isOpen() const { return m_encoder != nullptr; }

    // `frames` frames of `channels` interleaved samples in -1..1. Returns an FFmpeg status
    // (negative on failure).
    int append(const float* interleaved, std::size_t frames);
    // Encodes what is left (the last codec frame may be short) and drains the encoder.
    int finish();
    void release();

    std::int64_t framesWritten() const { return m_written; }

private:
    int encodeBuffered(bool last);
    int drain(AVFrame* input);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_channels = 2;
    int m_frameSize = 1024; // frames per codec frame
    std::vector<float> m_pending; // interleaved, less than one codec frame
    std::int64_t m_written = 0; // frames taken
    std::int64_t m_pts = 0; // frames sent to the encoder
};
