/*
 * Checks OggVorbisInfo::Read, which takes channels, sample rate and frame count out of Ogg Vorbis
 * bytes. stb_vorbis serves as the reference: each .ogg file found under assets is opened with
 * both, and the answers must agree. The second test damages copies of one good clip, after making
 * sure that the clip itself reads. Both tests find their files through METRODRIVE_SOURCE_DIR, so
 * the source tree must be on disk when they run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/OggVorbisInfo.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

using engine::OggVorbisInfo;

namespace {

// A path that can't be opened gives an empty vector, not an error, so callers check the size or
// the parse result before relying on the bytes.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> ShippedOggFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(METRODRIVE_SOURCE_DIR) / "assets")) {
        if (entry.path().extension() == ".ogg") {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Every shipped clip reads as the decoder itself opens it: channels, rate and length.
TEST(OggVorbisInfoTest, EveryShippedClipReadsAsTheDecoderOpensIt) {
    const auto files = ShippedOggFiles();
    // An empty list would let the loop pass without checking a clip, so at least eleven files are
    // required.
    ASSERT_GT(files.size(), 10u);
    for (const auto& path : files) {
        const std::vector<std::uint8_t> bytes = ReadFile(path);
        int status = 0;
        stb_vorbis* vorbis =
            stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &status, nullptr);
        ASSERT_TRUE(vorbis) << path;
        const stb_vorbis_info expected = stb_vorbis_get_info(vorbis);
        // Asked for while the decoder is still open, since the close below frees it. The info
        // above is a copy by value and outlives it.
        const unsigned int frames = stb_vorbis_stream_length_in_samples(vorbis);
        stb_vorbis_close(vorbis);

        std::string error;
        const auto info = OggVorbisInfo::Read(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(info) << path << ": " << error;
        EXPECT_EQ(info->channels, expected.channels) << path;
        EXPECT_EQ(info->sampleRate, static_cast<int>(expected.sample_rate)) << path;
        EXPECT_EQ(info->frames, frames) << path;
    }
}

// A damaged file is refused with a reason, and nothing reads outside the bytes given.
TEST(OggVorbisInfoTest, ADamagedFileIsRefusedWithAReason) {
    const std::vector<std::uint8_t> good =
        ReadFile(std::filesystem::path(METRODRIVE_SOURCE_DIR) / "assets/sounds/Sounds/Beep.ogg");
    // Guards the offsets used below: begin() + 40 and index 60 must lie inside the clip.
    ASSERT_GT(good.size(), 200u);
    ASSERT_TRUE(OggVorbisInfo::Read(good.data(), good.size()));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not Ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}});
    cases.push_back({"a page header only", {'O', 'g', 'g', 'S', 0, 1, 2, 3}});
    cases.push_back({"cut in the first page", {good.begin(), good.begin() + 40}});
    // At least 100 bytes remain, so the first page is whole here and the refusal shows that Read
    // looks beyond it.
    cases.push_back({"cut mid-way", {good.begin(), good.begin() + good.size() / 2}});
    std::vector<std::uint8_t> flipped = good;
    flipped[60] ^= 0x20;  // inside the identification header: its page's CRC fails
    cases.push_back({"a changed header byte", flipped});
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back('x');
    cases.push_back({"junk after the last page", trailing});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(OggVorbisInfo::Read(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
