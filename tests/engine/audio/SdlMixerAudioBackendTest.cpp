/*
 * Runs the SDL_mixer backend against a real mixer on a driver without hardware, and checks what
 * reaches its channels. Each fixture test goes through a SoundSource or AudioListener and then
 * asks the backend how many channels play and at what volume. The backend, the group volumes, the
 * decode-on-load switch and the SDL_AUDIODRIVER variable are shared by the whole process, so tests
 * put them back when done. The remaining tests cover a failed open and the decoding of Ogg clips,
 * early or on first use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of a 440 Hz tone.
std::vector<std::uint8_t> ToneWav(int sampleRate, float seconds) {
    // SetUp asks for 22050 Hz and 5 seconds, which gives 110250 frames of one 2-byte sample each.
    const auto frames = static_cast<std::uint32_t>(sampleRate * seconds);
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        // WAV numbers are little-endian, so the lowest byte goes first whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Byte by byte: GCC 12 at -O3 misreads a list insert into a just-grown vector as an overflow.
    auto tag = [&](const char* fourCc) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(fourCc[i]));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples. For 110250 frames that is 36 + 220500 =
    // 220536.
    u32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is plain PCM, and the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: mono 16-bit takes 2 bytes a frame, so 22050 Hz gives
    // 44100.
    u32(static_cast<std::uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The double goes through int16_t first because converting a negative double straight to
        // an unsigned type is undefined. The peak of 8000 stays well inside the 16-bit range.
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(6.283 * 440 * t))));
    }
    return out;
}

// SDL's dummy audio driver: a real mixer with no sound card.
class SdlMixerAudioBackendTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // SDL reads the variable when it opens audio, so it must be set before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = SdlMixerAudioBackend::Open();
        ASSERT_TRUE(backend_) << "SDL_mixer did not open the dummy driver";
        AudioBackend::Use(backend_);
        std::string error;
        // Five seconds is long enough that a one-shot is still playing when a test counts channels
        // right after starting it.
        clip_ = SoundClip::FromWav("Tone", ToneWav(22050, 5), &error);
        ASSERT_TRUE(clip_) << error;
        Object& o = engine().CreateObject("Speaker");
        source_ = &o.AddComponent<SoundSource>();
        source_->clip = clip_;
    }
    void TearDown() override {
        engine_.reset();  // sources stop before the backend goes
        AudioBackend::Use(nullptr);
        backend_.reset();
        unsetenv("SDL_AUDIODRIVER");
    }

    std::shared_ptr<SdlMixerAudioBackend> backend_;
    std::shared_ptr<SoundClip> clip_;
    // Not owned: the component belongs to the Speaker object, so the pointer is good until that
    // object or the engine goes.
    SoundSource* source_ = nullptr;
};

TEST_F(SdlMixerAudioBackendTest, PlaysAndStopsALoop) {
    source_->loop = true;
    source_->Play();
    EXPECT_EQ(backend_->PlayingChannels(*source_), 1);
    // Playing again replaces the loop rather than stacking a second one.
    source_->Play();
    EXPECT_EQ(backend_->PlayingChannels(*source_), 1);
    source_->Stop();
    EXPECT_EQ(backend_->PlayingChannels(*source_), 0);
    EXPECT_EQ(backend_->PlayingChannels(), 0);
}

TEST_F(SdlMixerAudioBackendTest, OneShotsOverlapOnFreeChannelsAndMuteSilencesThem) {
    source_->loop = true;
    source_->Play();
    source_->PlayOneShot(clip_);
    source_->PlayOneShot(clip_);
    // One channel for the loop and one for each of the two one-shots.
    EXPECT_EQ(backend_->PlayingChannels(*source_), 3);
    source_->SetVolume(0.5f);
    // The tolerance leaves room for a mixer that keeps volume in whole steps; SDL_mixer has 128 of
    // them, each a little under 0.01.
    EXPECT_NEAR(backend_->ChannelVolume(*source_), 0.5f, 0.01f);
    source_->SetMute(true);
    EXPECT_EQ(backend_->ChannelVolume(*source_), 0.0f);
    // Stop ends the one-shots too; destroying a source stops what it plays.
    source_->Stop();
    EXPECT_EQ(backend_->PlayingChannels(), 0);
    source_->SetMute(false);
    source_->Play();
    // This destroys source_ as well, so the check after it asks for the backend's total and no
    // longer passes the source.
    engine().DestroyImmediate(source_->object());
    EXPECT_EQ(backend_->PlayingChannels(), 0);
}

// Stands outside the fixture, whose SetUp needs an open that succeeds. Clearing the log first
// makes the single warning the one from this Open.
TEST(SdlMixerAudioBackendOpenTest, NoSoundDeviceIsOneWarningAndNoBackend) {
    Log::SetEchoToStderr(false);
    Log::ClearCapture();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SdlMixerAudioBackend::Open(), nullptr);
    // Put back before the assertions, since a failed ASSERT leaves the test at once.
    unsetenv("SDL_AUDIODRIVER");
    const std::vector<std::string> warnings = Log::CapturedAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos);
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Error).empty());
}

}  // namespace

namespace {

// The player's music and effects volumes reach the channels already playing, each its own group.
TEST_F(SdlMixerAudioBackendTest, GroupVolumesSetThePlayingChannelsOfTheirGroupAtOnce) {
    Object& o = engine().CreateObject("Music");
    SoundSource& music = o.AddComponent<SoundSource>();
    music.group = SoundGroup::Music;
    music.clip = clip_;
    music.loop = true;
    music.Play();
    source_->loop = true;
    source_->SetVolume(0.5f);
    source_->Play();
    // The Music group falls to 0.25 and music, at full source volume, follows it, while source_
    // keeps its own 0.5.
    AudioListener::SetGroupVolume(SoundGroup::Music, 0.25f);
    EXPECT_NEAR(backend_->ChannelVolume(music), 0.25f, 0.01f);
    EXPECT_NEAR(backend_->ChannelVolume(*source_), 0.5f, 0.01f);
    AudioListener::SetGroupVolume(SoundGroup::Effects, 0.5f);
    // Source and group volumes multiply: 0.5 * 0.5 = 0.25. The source never set a group, so this
    // also shows that a new source belongs to Effects.
    EXPECT_NEAR(backend_->ChannelVolume(*source_), 0.25f, 0.01f);
    EXPECT_NEAR(backend_->ChannelVolume(music), 0.25f, 0.01f);
    // Group volumes are static and outlive the fixture, so they go back to 1 for the tests that
    // follow.
    AudioListener::SetGroupVolume(SoundGroup::Music, 1);
    AudioListener::SetGroupVolume(SoundGroup::Effects, 1);
}

// The shipped music is Ogg Vorbis, decoded by the game itself (the browser's mixer plays WAV).
TEST(OggClipTest, TheShippedLoopsDecodeAndBadBytesAreRefused) {
    for (const char* name : {"MenuLoop", "DriveLoop"}) {
        auto clip = SoundClip::Named(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->lengthSeconds(), 8) << name;
        EXPECT_EQ(clip->bitsPerSample(), 16) << name;
        // samples() holds bytes, so its size is divided by 2 bytes per sample and then by the
        // channels. A stereo clip of 400 bytes has 100 frames.
        const double frames = static_cast<double>(clip->samples().size()) / 2 / clip->channels();
        EXPECT_NEAR(frames / clip->sampleRate(), clip->lengthSeconds(), 0.001) << name;
    }
    std::string error;
    // Starts with the Ogg page mark but ends after 8 bytes, so a check of the mark alone would let
    // it through.
    EXPECT_FALSE(SoundClip::FromOgg("Junk", {'O', 'g', 'g', 'S', 0, 1, 2, 3}, &error));
    EXPECT_FALSE(error.empty());
}

// Headless, clips are decoded on first use: the same clip as one decoded on load, and junk is
// still refused when it is read.
TEST(OggClipTest, DecodedOnFirstUseItIsTheSameClip) {
    std::ifstream in(std::string(METRODRIVE_SOURCE_DIR) + "/assets/sounds/Music/MenuLoop.ogg",
                     std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    const auto eager = SoundClip::FromOgg("MenuLoop", bytes, &error);
    // The switch is static. It is turned back on before the first ASSERT, which could otherwise
    // return and leave later tests decoding lazily.
    SoundClip::SetDecodeOnLoad(false);
    const auto lazy = SoundClip::FromOgg("MenuLoop", bytes, &error);
    const auto junk = SoundClip::FromOgg("Junk", {'O', 'g', 'g', 'S', 0, 1, 2, 3}, &error);
    SoundClip::SetDecodeOnLoad(true);
    ASSERT_TRUE(eager);
    ASSERT_TRUE(lazy);
    EXPECT_FALSE(junk);
    // The format fields are compared ahead of samples(), the call that needs the decoded audio, so
    // they must be right for the lazy clip too.
    EXPECT_EQ(lazy->channels(), eager->channels());
    EXPECT_EQ(lazy->sampleRate(), eager->sampleRate());
    EXPECT_EQ(lazy->bitsPerSample(), eager->bitsPerSample());
    EXPECT_FLOAT_EQ(lazy->lengthSeconds(), eager->lengthSeconds());
    EXPECT_TRUE(lazy->samples() == eager->samples());
}

}  // namespace
