#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A scene's music: when enabled it loops `music` on `source`, which it puts in the music sound
// group, so the Settings panel's music volume sets how loud it is.
class MusicPlayer : public engine::ComponentOf<MusicPlayer> {
public:
    engine::Ref<engine::SoundSource> source;
    std::shared_ptr<engine::SoundClip> music;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
