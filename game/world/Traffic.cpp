#include "game/world/Traffic.h"

#include "engine/core/Random.h"

namespace game {

engine::Ref<Traffic> Traffic::Instance;

void Traffic::OnCreate() {
    Instance = this;
}

engine::Ref<engine::Object> Traffic::GetRandomBotPrefab() {
    const int index = engine::Random::Range(0, static_cast<int>(botsPrefabs.size()));
    // An empty list throws here rather than reading past it; the engine logs it.
    return botsPrefabs.at(static_cast<std::size_t>(index));
}

}  // namespace game
