#include "app/RegisterAll.h"

#include "engine/audio/RegisterAudioComponents.h"
#include "engine/data/Registry.h"
#include "engine/ui/RegisterUiComponents.h"
#include "game/ads/RegisterAdsComponents.h"

namespace app {

void RegisterAll(engine::Registry& registry) {
    engine::RegisterUiComponents(registry);
    engine::RegisterAudioComponents(registry);
    game::RegisterAdsComponents(registry);
}

}  // namespace app
