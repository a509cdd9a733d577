/*
 * Moves and fades a label from the values OnStart captured, then destroys the object once the fade
 * reaches zero.
 */
#include "game/drive/ScoreTextScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {

void ScoreTextScript::OnStart() {
    label = object().GetComponent<engine::Label>();
    shadowAlpha_ = label ? label->shadow.a : 0;
    const engine::Time& time = engine::Engine::Get().time();
    startTime = static_cast<float>(time.time);
    // Taken once from the starting frame: a pop-up born while the game is paused never moves.
    const float dt = time.deltaTime;
    // Scaled by one frame's duration: at 0.02 s the step is at most 0.01 sideways and 0.002 to
    // 0.008 upwards.
    const float x = engine::Random::Range(-0.5f, 0.5f) * dt;
    const float y = engine::Random::Range(0.1f, 0.4f) * dt;
    moveDirection = glm::vec3(x, y, 0);
}

void ScoreTextScript::OnUpdate() {
    transform().Translate(moveDirection);
    const float now = static_cast<float>(engine::Engine::Get().time().time);
    // With fadeTime 2, alpha is 0.75 after half a second.
    const float alpha = 1 - (now - startTime) / fadeTime;
    label->color.a = alpha;
    label->shadow.a = shadowAlpha_ * std::max(alpha, 0.0f);
    if (alpha <= 0) {
        engine::Engine::Get().Destroy(object());
    }
}

}  // namespace game
