/*
 * Animates the item while a drive runs and hands it over when the player's collider stays in its
 * trigger. PickItem rewards the drive by the object's tag and then has the spawn point hide the
 * item, so the same object can be shown again later.
 */
#include "game/world/PickUpItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "game/frontend/AudioPlayer.h"

namespace game {

namespace {

// The bob turns at these world heights.
constexpr float kBobLow = 1.3f;
constexpr float kBobHigh = 1.8f;

}  // namespace

void PickUpItem::OnStart() {
    GS = MakeGame::Instance;
    trainScript = Train::Instance;
    // Range leaves out its upper bound, so three variants give 0 to 2. At least one variant is
    // required, because at throws on an empty list.
    const int pick = engine::Random::Range(0, static_cast<int>(variants.size()));
    renderer->sprite = variants.at(static_cast<std::size_t>(pick));
    mainCamera = engine::Camera::Main();
}

void PickUpItem::OnUpdate() {
    if (GS->isStart) {
        AnimationSprite2d();
    }
}

void PickUpItem::OnTriggerStay(engine::Collider& other) {
    // In this order: only the player, only standing, only with the doors open.
    if (other.object().tag() != "Player") {
        return;
    }
    // An exact test: any speed left, however small, blocks the pick-up until a later call finds
    // the car at 0.
    if (GS->carSpeed != 0) {
        return;
    }
    // With a cab the doors decide and collectWithoutCab is ignored; without one the flag alone
    // decides.
    if (trainScript ? !trainScript->isDoorOpen : !collectWithoutCab) {
        return;
    }
    PickItem();
}

void PickUpItem::AnimationSprite2d() {
    const float dt = engine::Engine::Get().time().deltaTime;
    // A billboard returns early, so isMoved and isRotate have no effect on it.
    if (isBillBoard) {
        renderer->transform().LookAt(mainCamera->transform().position());
        return;
    }
    engine::Transform& t = transform();
    if (isMoved) {
        const float y = t.position().y;
        // Between the two heights the last direction is kept. An item that starts at 1.5 therefore
        // needs a non-zero direction from its data to begin bobbing.
        if (y <= kBobLow) {
            direction = glm::vec3(0, 1, 0);
        } else if (y >= kBobHigh) {
            direction = glm::vec3(0, -1, 0);
        }
        t.Translate(direction * dt * speed, engine::Space::Self);
    }
    if (isRotate) {
        t.TurnY(dt * 100 * speed);
    }
}

// An item whose tag matches neither name gives no reward but still plays the sound, vibrates and
// is hidden.
void PickUpItem::PickItem() {
    const std::string& tag = object().tag();
    if (tag == tagForFuel) {
        GS->IncraseFuel();
    } else if (tag == tagForPickUpItems) {
        GS->IncraseCountPickUpItems();
    }
    AudioPlayer::Instance->PlaySound(GS->pickUpItemSound);
    engine::Haptics::Vibrate(0.04f, 0.5f);  // a pick-up is felt as well as heard
    ItemSpawn->UnSpawnItem();
}

}  // namespace game
