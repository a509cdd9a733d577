#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A click on every button under this object: when first enabled it adds itself to each button's
// onClick (inactive ones too), so a button that does nothing visible still answers the finger.
class ButtonClickSound : public engine::ComponentOf<ButtonClickSound> {
public:
    engine::Ref<engine::SoundSource> source;
    std::shared_ptr<engine::SoundClip> clip;

    void PlayClick();

    void OnStart() override;
};

}  // namespace game
