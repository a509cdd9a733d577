#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What a clip needs to know of an Ogg Vorbis file before its samples are wanted: channels,
// sample rate and length. Read from the Ogg pages alone, without building the decoder's
// codebooks (the costly part of opening a stream), so a scene naming dozens of clips loads fast.
// The header pages are checked (their CRCs, and the three Vorbis header packets in order) and
// every page's frame; the length is the last page's granule position, as the decoder counts it.
struct OggVorbisInfo {
    int channels = 0;
    int sampleRate = 0;
    std::uint64_t frames = 0;

    // Nothing when the bytes are not such a file; `error` then says why.
    static std::optional<OggVorbisInfo> Read(const std::uint8_t* data, std::size_t size,
                                             std::string* error = nullptr);
};

}  // namespace engine
