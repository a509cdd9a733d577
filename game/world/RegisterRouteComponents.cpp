#include "game/world/RegisterRouteComponents.h"

#include "engine/data/Registry.h"
#include "game/world/CustomWaypoints.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/WaypointParent.h"

namespace game {

void RegisterRouteComponents(engine::Registry& registry) {
    using S = PickUpItemsSpawn;
    registry.Add<S>("PickUpItemsSpawn")
        .Field("itemModel", &S::itemModel)
        .Field("manualSpawner", &S::manualSpawner)
        .Field("timeToRespawn", &S::timeToRespawn)
        .Field("isSpawn", &S::isSpawn)
        .Field("respawnTimer", &S::respawnTimer)
        .Op("SpawnItem", &S::SpawnItem)
        .Op("UnSpawnItem", &S::UnSpawnItem);

    registry.Add<WaypointParent>("WaypointParent")
        .Field("waypoints", &WaypointParent::waypoints)
        .Field("inverse", &WaypointParent::inverse);

    using C = CustomWaypoints;
    registry.Add<C>("CustomWaypoints")
        .Field("listWaypointParents", &C::listWaypointParents)
        .Field("listWaypoints", &C::listWaypoints)
        .Op("CollectWaypoints", &C::CollectWaypoints)
        .Op("ShowWaypoints", &C::ShowWaypoints)
        .Op("ClearWaypoints", &C::ClearWaypoints);
}

}  // namespace game
