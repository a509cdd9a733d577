/*
 * Passes one registry through the registration functions of the engine, vehicle and game modules,
 * so that a single call makes their component types available by name.
 */
#include "app/RegisterAll.h"

#include "engine/audio/RegisterAudioComponents.h"
#include "engine/data/Registry.h"
#include "engine/physics/RegisterPhysicsComponents.h"
#include "engine/render/RegisterRenderComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "game/ads/RegisterAdCard.h"
#include "game/ads/RegisterAdsComponents.h"
#include "game/drive/RegisterDriveComponents.h"
#include "game/drive/RegisterDriveFeedback.h"
#include "game/drive/RegisterPlayerControls.h"
#include "game/frontend/RegisterFrontendComponents.h"
#include "game/frontend/RegisterPauseMenu.h"
#include "game/frontend/RegisterSelectionComponents.h"
#include "game/frontend/RegisterSettingsPanel.h"
#include "game/rewards/RegisterRewardsComponents.h"
#include "game/world/RegisterLookComponents.h"
#include "game/world/RegisterRouteComponents.h"
#include "game/world/RegisterWorldComponents.h"
#include "game/world/RegisterZoneComponents.h"
#include "vehicles/RegisterVehicleComponents.h"

namespace app {

// The registry stays the caller's. This has to run before anything looks a type up, such as the
// console's PATH#Type commands: a live component whose type has no entry is found on its object
// and then refused as not registered.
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
    game::RegisterSelectionComponents(registry);
    game::RegisterWorldComponents(registry);
    game::RegisterRouteComponents(registry);
    game::RegisterZoneComponents(registry);
    game::RegisterPlayerControls(registry);
    game::RegisterPauseMenu(registry);
    game::RegisterSettingsPanel(registry);
    game::RegisterAdCard(registry);
    game::RegisterLookComponents(registry);
    // A module with a registration function of its own needs its include above and a call in this
    // list, or its types stay unknown to the registry.
    game::RegisterDriveFeedback(registry);
}

}  // namespace app
