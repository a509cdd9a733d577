#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/AudioPlayer.h"
#include "support/EngineFixture.h"

namespace testing_support {

// The drive side of a train scene: a drive controller and a sound player with the cab's and the
// pick-ups' sounds. The controller is disabled (it still registers as MakeGame::Instance), so its
// frame step leaves isStart and carSpeed to the test; game time runs.
class WorldFixture : public EngineFixture {
protected:
    WorldFixture() : plays(std::make_shared<engine::RecordingAudioBackend>()) {
        engine::AudioBackend::Use(plays);
        engine::Screen::Reset();
        engine::Object& audio = Staged("Audio");
        auto& source = audio.AddComponent<engine::SoundSource>();
        player = &audio.AddComponent<game::AudioPlayer>();
        player->oneShotSoundsSource = source;
        audio.SetActive(true);
        for (const char* name : {"Lever", "Beep", "DoorOpen", "DoorClose", "PickUp"}) {
            player->sounds[name] = Clip(name);
        }
        engine::Object& gameObject = Staged("Game");
        game = &gameObject.AddComponent<game::MakeGame>();
        game->SetEnabled(false);
        game->pickUpItemSound = Clip("PickUp");
        gameObject.SetActive(true);
        engine().time().timeScale = 1;  // the controller paused the game at creation
        engine::Log::ClearCapture();
    }
    ~WorldFixture() override { engine::AudioBackend::Use(nullptr); }

    static std::shared_ptr<engine::SoundClip> Clip(const std::string& name) {
        return std::make_shared<engine::SoundClip>(name, 0.25f);
    }
    // Names of the clips played since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& play : plays->TakePlays()) {
            names.push_back(play.clip);
        }
        return names;
    }

    std::shared_ptr<engine::RecordingAudioBackend> plays;
    game::AudioPlayer* player = nullptr;
    game::MakeGame* game = nullptr;
};

}  // namespace testing_support
