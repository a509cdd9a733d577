#include "app/RegisterAll.h"

#include "engine/audio/RegisterAudioComponents.h"
#include "engine/data/Registry.h"
#include "engine/physics/RegisterPhysicsComponents.h"
#include "engine/render/RegisterRenderComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "game/ads/RegisterAdsComponents.h"
#include "game/drive/RegisterDriveComponents.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/rewards/RegisterRewardsComponents.h"
#include "vehicles/RegisterVehicleComponents.h"

namespace app {

void RegisterAll(engine::Registry& registry) {
    engine::RegisterUiComponents(registry);
    engine::RegisterAudioComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    vehicles::RegisterVehicleComponents(registry);
    game::RegisterAdsComponents(registry);
    game::RegisterDriveComponents(registry);
    game::RegisterFrontendComponents(registry);
    game::RegisterRewardsComponents(registry);
}

}  // namespace app
