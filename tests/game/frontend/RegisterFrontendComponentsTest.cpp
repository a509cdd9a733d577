/*
 * Uses the sound player through its registered type data instead of its C++ members. The fixture
 * registers the components, looks up the entry for AudioPlayer and installs a ClipLog as audio
 * backend, so the tests can count plays and see which clip each one used. The clips come from a
 * temporary assets folder that lives as long as the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/data/Assets.h"
#include "engine/data/FieldError.h"
#include "engine/data/Registry.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/ClipLog.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/frontend/SoundFolder.h"
#include "support/EngineFixture.h"
#include "support/NoScene.h"
#include "support/SchemaNames.h"

namespace {

class RegisterFrontendComponentsTest : public testing_support::EngineFixture {
protected:
    RegisterFrontendComponentsTest() {
        game::RegisterFrontendComponents(engine::Registry::Get());
        info = engine::Registry::Get().Find("AudioPlayer");
        engine::AudioBackend::Use(plays);
    }
    // The backend is global, so it is set back to null and does not keep this test's log in use.
    ~RegisterFrontendComponentsTest() override { engine::AudioBackend::Use(nullptr); }
    // The operation has to be registered, as the lookup result is used directly.
    nlohmann::json Call(game::AudioPlayer& player, const std::string& op, nlohmann::json args) {
        return info->FindOperation(op)->call(player, args, ctx);
    }

    const engine::TypeInfo* info = nullptr;
    testing_support::NoScene ctx;
    // Members are built before the constructor body runs, so the temporary assets folder is in
    // place when the components are registered.
    testing_support::SoundFolder folder;
    std::shared_ptr<testing_support::ClipLog> plays = std::make_shared<testing_support::ClipLog>();
};

TEST_F(RegisterFrontendComponentsTest, AudioPlayerSchema) {
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(
        testing_support::FieldNames("AudioPlayer"),
        (std::vector<std::string>{"oneShotSoundsSource", "loopSoundSource", "sources", "sounds"}));
    for (const char* op :
         {"GetAllSounds", "PlaySound", "PlayLoopSound", "StopLoopSound", "MuteSounds"}) {
        EXPECT_NE(info->FindOperation(op), nullptr) << op;
    }
}

TEST_F(RegisterFrontendComponentsTest, PlaySoundTakesANameOrAClipAndTheTableIsReadOnly) {
    // Added before the player is activated; the sounds table checked at the end holds just this
    // clip.
    folder.Add("Beep", 0.25f);
    engine::Object& o = Staged("Audio");
    game::AudioPlayer& player = o.AddComponent<game::AudioPlayer>();
    player.oneShotSoundsSource = o.AddComponent<engine::SoundSource>();
    o.SetActive(true);

    Call(player, "PlaySound", nlohmann::json::array({"Beep"}));
    Call(player, "PlaySound", nlohmann::json::array({"sound:Beep"}));
    // A null clip is logged and plays nothing, so three calls leave two plays. Leaving the
    // argument out altogether throws instead.
    Call(player, "PlaySound", nlohmann::json::array({nullptr}));
    ASSERT_EQ(plays->plays.size(), 2u);
    EXPECT_EQ(plays->plays[1].clip, engine::SoundClip::Named("Beep").get());
    EXPECT_TRUE(engine::Log::Contains("Audioclip not attached to script"));
    EXPECT_THROW(Call(player, "PlaySound", nlohmann::json::array()), engine::FieldError);

    const engine::FieldInfo* sounds = info->FindField("sounds");
    EXPECT_EQ(sounds->write(player), (nlohmann::json{{"Beep", "sound:Beep"}}));
    // The table can be written out but not read in: even an empty object is refused, and the one
    // entry stays.
    EXPECT_THROW(sounds->read(player, nlohmann::json::object(), ctx), engine::FieldError);
    EXPECT_EQ(player.sounds.size(), 1u);
}

}  // namespace
