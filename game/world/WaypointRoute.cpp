#include "game/world/WaypointRoute.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "vehicles/WaypointProgressTracker.h"

namespace game {

engine::Ref<WaypointRoute> WaypointRoute::Instance;

void WaypointRoute::OnCreate() {
    Instance = this;
    currentCircuit = object().GetComponent<vehicles::WaypointCircuit>();
}

void WaypointRoute::OnStart() {
    gs = Traffic::Instance;
}

void WaypointRoute::OnUpdate() {
    // With traffic off the pause is frozen and nothing is created.
    if (!Traffic::Instance->isEnable) {
        return;
    }
    UpdateDelayTimer();
    CheckForSpawn();
}

void WaypointRoute::UpdateDelayTimer() {
    if (!startTimer) {
        return;
    }
    currentTimer += engine::Engine::Get().time().deltaTime;
    if (!(currentTimer < itemSpawnDelay)) {
        // The excess is dropped: the next pause starts from 0.
        currentTimer = 0;
        startTimer = false;
    }
}

void WaypointRoute::CheckForSpawn() {
    if (!startTimer && static_cast<long long>(itemList.size()) < itemPerRoute) {
        SpawnItem();
    }
}

void WaypointRoute::SpawnItem() {
    if (spawnPoints.empty()) {
        if (!reportedNoSpawnPoints) {
            engine::Log::Error(fmt::format(
                "WaypointRoute on {}: spawnPoints is empty; the route creates no vehicles",
                object().Path()));
            reportedNoSpawnPoints = true;
        }
        return;
    }
    // Two draws, in this order: the spawn point, then the template.
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    engine::Object& point = spawnPoints.at(static_cast<std::size_t>(index)).Required();
    engine::Ref<engine::Object> prefab = gs->GetRandomBotPrefab();
    engine::Object& bot = engine::Engine::Get().Instantiate(
        prefab.Required(), point.transform().position(), point.transform().rotation());
    if (currentCircuit) {
        if (auto* tracker = bot.GetComponent<vehicles::WaypointProgressTracker>()) {
            tracker->SetCircuit(currentCircuit.Get());
        } else {
            // Still counted and paced, so a bad template cannot flood the route with copies.
            engine::Log::Error(
                fmt::format("WaypointRoute on {}: template \"{}\" has no WaypointProgressTracker "
                            "on its root; the vehicle keeps its own circuit",
                            object().Path(), prefab->name()));
        }
    }
    itemList.emplace_back(bot);
    startTimer = true;
}

void WaypointRoute::RemoveItem(engine::Ref<engine::Object> item) {
    engine::Object* target = item.Get();
    if (!target) {
        return;  // nothing live to take out or destroy
    }
    // Entries of vehicles already gone read as empty and never match.
    auto it = std::find_if(itemList.begin(), itemList.end(),
                           [&](const engine::Ref<engine::Object>& e) { return e.Get() == target; });
    if (it != itemList.end()) {
        itemList.erase(it);
    }
    engine::Engine::Get().Destroy(*target);
}

}  // namespace game
