#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/frontend/SoundTableCodec.h"

namespace game {

// The game's sound player. It plays only sounds of the "Sounds" folder, loaded once at creation
// and keyed by clip name (exact, case-sensitive): a clip handed in selects the folder's sound of
// the same name and is never played itself.
class AudioPlayer : public engine::ComponentOf<AudioPlayer> {
public:
    static engine::Ref<AudioPlayer> Instance;

    engine::Ref<engine::SoundSource> oneShotSoundsSource;  // one-shots, which may overlap
    engine::Ref<engine::SoundSource> loopSoundSource;
    std::vector<engine::Ref<engine::SoundSource>> sources;  // what MuteSounds mutes
    SoundTable sounds;  // filled at creation, never changed afterwards

    void GetAllSounds();
    void PlaySound(std::string clipName);
    void PlaySound(std::shared_ptr<engine::SoundClip> clip);
    // Starts the sound as the loop unless a loop already plays.
    void PlayLoopSound(std::shared_ptr<engine::SoundClip> clip);
    void StopLoopSound();
    void MuteSounds(bool flag);

    void OnCreate() override;

private:
    // The table's sound for clip, or null after logging why.
    std::shared_ptr<engine::SoundClip> Lookup(const std::shared_ptr<engine::SoundClip>& clip) const;
    std::shared_ptr<engine::SoundClip> Lookup(const std::string& name) const;
};

}  // namespace game
