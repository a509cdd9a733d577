#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/drive/MakeGame.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/Train.h"

namespace game {

// A fuel can or a waiting passenger: a sprite in the world that faces the camera, bobs or spins
// while the drive runs. It is collected while the player's vehicle stands in its trigger with
// the train's doors open (or, with collectWithoutCab in a scene without a cab, while it stands
// there); its own tag says whether it refuels or counts.
class PickUpItem : public engine::ComponentOf<PickUpItem> {
public:
    engine::Ref<MakeGame> GS;
    std::vector<std::shared_ptr<engine::Sprite>> variants;  // looks; one is picked at start
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Ref<PickUpItemsSpawn> ItemSpawn;  // the point that shows and hides this item
    std::string tagForFuel;                   // own tag of a fuel item
    std::string tagForPickUpItems;            // own tag of a counted item (a passenger)
    float speed = 0;                          // of the bob (m/s) and the spin (100 degrees/s)
    glm::vec3 direction{0, 0, 0};             // current bob direction, world up or down
    bool isBillBoard = false;
    bool isRotate = false;
    bool isMoved = false;
    engine::Ref<Train> trainScript;  // absent in scenes without a cab: nothing is collected
    // A road vehicle has no doors: in a scene without a cab a standing player collects the item.
    bool collectWithoutCab = false;
    engine::Ref<engine::Camera> mainCamera;

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void AnimationSprite2d();
    void PickItem();
};

}  // namespace game
