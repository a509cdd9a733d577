/*
 * Registers the cab, pick-up, traffic and waypoint components under fixed names, each in one chain
 * of fields followed by the operations that can be called by name. Setup values and run-time state
 * are registered side by side, so a field being listed does not mean that a value loaded into it
 * lasts: some are overwritten when the component starts. A member added to one of these classes
 * stays out of the registry until it gets a line here.
 */
#include "game/world/CabInput.h"
#include "game/world/RegisterRouteComponents.h"

#include "engine/data/Registry.h"
#include "game/world/CustomWaypoints.h"
#include "game/world/PassengersGenerator.h"
#include "game/world/PickUpItem.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/Traffic.h"
#include "game/world/Train.h"
#include "game/world/Waypoint.h"
#include "game/world/WaypointParent.h"
#include "game/world/WaypointRoute.h"

namespace game {

void RegisterRouteComponents(engine::Registry& registry) {
    registry.Add<CabInput>("CabInput").Field("train", &CabInput::train);

    // PickUpItem tests isDoorOpen before it hands an item over, so writing this field also allows
    // or blocks collection.
    registry.Add<Train>("Train")
        .Field("accelerationSprite", &Train::accelerationSprite)
        .Field("accelSpriteOn", &Train::accelSpriteOn)
        .Field("accelSpriteOff", &Train::accelSpriteOff)
        .Field("isAccel", &Train::isAccel)
        .Field("breakSprite", &Train::breakSprite)
        .Field("breakSpriteOn", &Train::breakSpriteOn)
        .Field("breakSpriteOff", &Train::breakSpriteOff)
        .Field("isBreak", &Train::isBreak)
        .Field("speedlabel", &Train::speedlabel)
        .Field("timeLabel", &Train::timeLabel)
        .Field("carAI", &Train::carAI)
        .Field("car", &Train::car)
        .Field("beepSound", &Train::beepSound)
        .Field("leverSound", &Train::leverSound)
        .Field("doorOpenSound", &Train::doorOpenSound)
        .Field("doorCloseSound", &Train::doorCloseSound)
        .Field("doorButton", &Train::doorButton)
        .Field("doorOnSprite", &Train::doorOnSprite)
        .Field("doorOffSprite", &Train::doorOffSprite)
        .Field("isDoorOpen", &Train::isDoorOpen)
        .Field("doorButtonTween", &Train::doorButtonTween)
        .Field("GS", &Train::GS)
        .Op("Acceleration", &Train::Acceleration)
        .Op("Break", &Train::Break)
        .Op("ToggleDoors", &Train::ToggleDoors)
        .Op("Beep", &Train::Beep)
        .Op("ShowBanner", &Train::ShowBanner);

    // GS, trainScript and mainCamera are overwritten in OnStart, so values loaded for them do not
    // last past it. A loaded direction does last and sets which way the bob begins between the two
    // turning heights. The default speed of 0 keeps an item still even with isMoved or isRotate
    // set. If both tag fields hold the same text, the item refuels, because fuel is tested first.
    registry.Add<PickUpItem>("PickUpItem")
        .Field("GS", &PickUpItem::GS)
        .Field("variants", &PickUpItem::variants)
        .Field("renderer", &PickUpItem::renderer)
        .Field("ItemSpawn", &PickUpItem::ItemSpawn)
        .Field("tagForFuel", &PickUpItem::tagForFuel)
        .Field("tagForPickUpItems", &PickUpItem::tagForPickUpItems)
        .Field("speed", &PickUpItem::speed)
        .Field("direction", &PickUpItem::direction)
        .Field("isBillBoard", &PickUpItem::isBillBoard)
        .Field("isRotate", &PickUpItem::isRotate)
        .Field("isMoved", &PickUpItem::isMoved)
        .Field("trainScript", &PickUpItem::trainScript)
        .Field("mainCamera", &PickUpItem::mainCamera)
        .Field("collectWithoutCab", &PickUpItem::collectWithoutCab);

    using S = PickUpItemsSpawn;
    // Writing isSpawn to true stops the countdown but does not show the item; the SpawnItem
    // operation does both. A new timeToRespawn is taken over only by the next UnSpawnItem, so a
    // countdown already running keeps its old length. With the defaults, isSpawn false and
    // respawnTimer 0, a point that is not manual shows its item in its first update.
    registry.Add<S>("PickUpItemsSpawn")
        .Field("itemModel", &S::itemModel)
        .Field("manualSpawner", &S::manualSpawner)
        .Field("timeToRespawn", &S::timeToRespawn)
        .Field("isSpawn", &S::isSpawn)
        .Field("respawnTimer", &S::respawnTimer)
        .Op("SpawnItem", &S::SpawnItem)
        .Op("UnSpawnItem", &S::UnSpawnItem);

    // A new itemChance counts from the next roll on, and the GenerateItems operation makes that
    // roll without the player having to enter. Draws stop at 99, so a chance of 99 already fills
    // each listed point.
    registry.Add<PassengersGenerator>("PassengersGenerator")
        .Field("spawnPoints", &PassengersGenerator::spawnPoints)
        .Field("itemChance", &PassengersGenerator::itemChance)
        .Op("GenerateItems", &PassengersGenerator::GenerateItems);

    registry.Add<Traffic>("Traffic")
        .Field("isEnable", &Traffic::isEnable)
        .Field("debugModeWaypoint", &Traffic::debugModeWaypoint)
        .Field("routes", &Traffic::routes)
        .Field("botsPrefabs", &Traffic::botsPrefabs)
        .Op("GetRandomBotPrefab", &Traffic::GetRandomBotPrefab);

    using R = WaypointRoute;
    // The alias only shortens the member pointers; the registered name is the quoted string and
    // does not depend on it.
    registry.Add<R>("WaypointRoute")
        .Field("spawnPoints", &R::spawnPoints)
        .Field("itemPerRoute", &R::itemPerRoute)
        .Field("itemSpawnDelay", &R::itemSpawnDelay)
        .Field("itemList", &R::itemList)
        .Field("startTimer", &R::startTimer)
        .Field("currentTimer", &R::currentTimer)
        .Field("currentCircuit", &R::currentCircuit)
        .Field("gs", &R::gs)
        .Op("RemoveItem", &R::RemoveItem);

    // No fields or operations are listed, but without this line the registry would not know the
    // name at all.
    registry.Add<Waypoint>("Waypoint");

    registry.Add<WaypointParent>("WaypointParent")
        .Field("waypoints", &WaypointParent::waypoints)
        .Field("inverse", &WaypointParent::inverse);

    using C = CustomWaypoints;
    // The three operations are only made reachable by name; none of them is called during
    // registration.
    registry.Add<C>("CustomWaypoints")
        .Field("listWaypointParents", &C::listWaypointParents)
        .Field("listWaypoints", &C::listWaypoints)
        .Op("CollectWaypoints", &C::CollectWaypoints)
        .Op("ShowWaypoints", &C::ShowWaypoints)
        .Op("ClearWaypoints", &C::ClearWaypoints);
}

}  // namespace game
