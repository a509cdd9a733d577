/*
 * Tests the rules of SoundSource and AudioListener without a mixer: a RecordingAudioBackend takes
 * the calls and notes each play and stop. The fixture installs it as the current backend and then
 * builds one source on an object named Cab. Tests move time on with Frames(count, seconds) and
 * drain the records with TakePlays and TakeStops, so each take shows what happened since the last
 * one. Clips are made from just a name and a length, which is enough for timing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RegisterAudioComponents.h"
#include "engine/audio/SoundSource.h"
#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SoundSourceTest : public testing_support::EngineFixture {
protected:
    // The backend is installed before the source exists, so the source has it from its first call.
    SoundSourceTest() : backend(std::make_shared<RecordingAudioBackend>()) {
        AudioBackend::Use(backend);
        source = &engine().CreateObject("Cab").AddComponent<SoundSource>();
    }
    ~SoundSourceTest() override {
        // The listener volume is static, and VolumesAreClamped leaves it at 0, so it is put back
        // to 1 for other tests.
        AudioListener::SetVolume(1);
        AudioBackend::Use(nullptr);
    }
    std::shared_ptr<RecordingAudioBackend> backend;
    std::shared_ptr<SoundClip> beep = std::make_shared<SoundClip>("Beep", 0.5f);
    std::shared_ptr<SoundClip> engineLoop = std::make_shared<SoundClip>("Engine", 1.0f);
    SoundSource* source = nullptr;
};

TEST_F(SoundSourceTest, PlaysAreRecordedWithGameTimeAndKind) {
    // Two frames of 0.25 s put the first play at 0.5, and one more puts the one-shots at 0.75.
    Frames(2, 0.25f);
    source->clip = engineLoop;
    source->loop = true;
    source->Play();
    Frames(1, 0.25f);
    source->PlayOneShot(beep);
    source->SetMute(true);
    // A muted source still plays, and its record carries the muted flag, so three plays are
    // expected and not two.
    source->PlayOneShot(beep);

    const auto plays = backend->TakePlays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "Engine");
    EXPECT_EQ(plays[0].source, "/Cab");
    EXPECT_EQ(plays[0].gameTime, 0.5);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[0].oneShot);
    EXPECT_EQ(plays[1].clip, "Beep");
    EXPECT_EQ(plays[1].gameTime, 0.75);
    EXPECT_TRUE(plays[1].oneShot);
    EXPECT_FALSE(plays[1].loop);
    EXPECT_FALSE(plays[1].muted);
    EXPECT_TRUE(plays[2].muted);
    // A one-shot leaves the source's clip alone.
    EXPECT_EQ(source->clip, engineLoop);
    EXPECT_TRUE(backend->TakePlays().empty());
}

TEST_F(SoundSourceTest, IsPlayingFollowsTheClipLengthInUnscaledTime) {
    source->clip = beep;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    engine().time().timeScale = 0;  // a paused game still hears its sounds end
    // The beep lasts 0.5 s: still playing at 0.25, over at 0.5, though game time stands still.
    Frames(1, 0.25f);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1, 0.25f);
    EXPECT_FALSE(source->IsPlaying());

    source->PlayOneShot(beep);
    EXPECT_TRUE(source->IsPlaying());
    // The time scale is still 0 here, so the one-shot too ends by unscaled time.
    Frames(2, 0.25f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundSourceTest, LoopPlaysUntilStopped) {
    source->clip = engineLoop;
    source->loop = true;
    source->Play();
    // Four seconds pass, four times the length of the clip, so its end alone doesn't stop a loop.
    Frames(8, 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->TakeStops(), (std::vector<std::string>{"/Cab"}));
}

TEST_F(SoundSourceTest, DisabledSourceDoesNotPlayAndDisablingStops) {
    source->clip = engineLoop;
    source->loop = true;
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->TakeStops().size(), 1u);
    // Throws away the record of the first Play, so the check below sees just the two refused
    // calls. Each of those logs one warning.
    backend->TakePlays();
    source->Play();
    source->PlayOneShot(beep);
    EXPECT_TRUE(backend->TakePlays().empty());
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(SoundSourceTest, PlayOnAwakeStartsWhenEnabled) {
    Object& o = Staged("Radio");
    SoundSource& radio = o.AddComponent<SoundSource>();
    radio.clip = beep;
    radio.playOnAwake = true;
    // The clip and the flag are in place before the object becomes active, because activation is
    // what starts the sound.
    o.SetActive(true);
    const auto plays = backend->TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].source, "/Radio");
}

TEST_F(SoundSourceTest, VolumesAreClamped) {
    struct Case {
        float in, out;
    };
    // NaN needs a row of its own: it fails every ordered comparison, so a clamp made of plain
    // comparisons can let it through. It must come out as 0.
    const Case cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        AudioListener::SetVolume(c.in);
        EXPECT_EQ(AudioListener::Volume(), c.out) << c.in;
        // The backend must receive the clamped value, not the one passed in.
        EXPECT_EQ(backend->listenerVolume(), c.out) << c.in;
        source->SetVolume(c.in);
        EXPECT_EQ(source->volume(), c.out) << c.in;
    }
}

TEST_F(SoundSourceTest, SchemaGoesThroughTheClampsAndAssetNames) {
    RegisterAudioComponents(Registry::Get());
    const TypeInfo* info = Registry::Get().Find("SoundSource");
    ASSERT_TRUE(info);
    detail::NullContext ctx;
    // The names follow the data file: read takes a JSON value into the component and write gives
    // one back. The 3 comes out as 1, so the field goes through SetVolume's clamp and doesn't
    // store the number directly.
    info->FindField("volume")->read(*source, 3, ctx);
    EXPECT_EQ(source->volume(), 1);
    info->FindField("clip")->read(*source, "sound:Engine", ctx);  // a shipped clip
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(info->FindField("isPlaying")->write(*source), false);
    // isPlaying can be written out but not set from data, so reading it in throws.
    EXPECT_THROW(info->FindField("isPlaying")->read(*source, true, ctx), FieldError);

    // Arguments come as a JSON array in call order, and the asset name is resolved to a clip just
    // as for the clip field.
    info->FindOperation("PlayOneShot")->call(*source, nlohmann::json::array({"sound:Beep"}), ctx);
    const auto plays = backend->TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Beep");
    EXPECT_TRUE(plays[0].oneShot);
    // It was false above, and the one-shot alone has turned it true.
    EXPECT_EQ(info->FindField("isPlaying")->write(*source), true);
}

}  // namespace
