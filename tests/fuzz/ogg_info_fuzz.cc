// Feeds arbitrary bytes to the Ogg page reader that gives a clip its channels, rate and length
// at load, and to the decoder behind it when the reader accepts them, since a clip it passes is
// decoded later on first use.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target ogg_info_fuzz
//   build/fuzz/ogg_info_fuzz -max_total_time=30 assets/sounds

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/OggVorbisInfo.h"
#include "engine/audio/SoundClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto info = engine::OggVorbisInfo::Read(data, size, &error);
    if (info && (info->channels <= 0 || info->sampleRate <= 0 || info->frames == 0)) {
        __builtin_trap();  // accepted, yet no clip could be made of it
    }
    if (info && size < 64 * 1024) {
        engine::SoundClip::SetDecodeOnLoad(false);
        const auto clip = engine::SoundClip::FromOgg(
            "Fuzz", std::vector<std::uint8_t>(data, data + size), &error);
        if (clip) {
            (void)clip->samples();  // the decode a first play does
        }
    }
    return 0;
}
