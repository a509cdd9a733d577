/*
 * Starts the clip only when the source is not already playing it, so music under way is not
 * restarted; disabling stops the source.
 */
#include "game/frontend/MusicPlayer.h"

namespace game {

void MusicPlayer::OnEnable() {
    if (!source || !music) {
        return;
    }
    source->group = engine::SoundGroup::Music;
    source->loop = true;
    if (source->clip != music || !source->IsPlaying()) {
        source->clip = music;
        source->Play();
    }
}

void MusicPlayer::OnDisable() {
    if (source) {
        source->Stop();
    }
}

}  // namespace game
