/*
 * Restores the stored view at start, switches it by key or call, and places the chase cameras in
 * OnLateUpdate. A switch passes through SetView, which stores the choice before Show applies it;
 * starting only applies it and writes nothing back. The chase cameras' offsets are captured once
 * in OnStart, and their trailing world poses live in follow_, which keeps being updated in either
 * view.
 */
#include "game/world/TrainView.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SettingsStore.h"
#include "engine/platform/Input.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {}  // namespace

engine::Ref<TrainView> TrainView::Instance;

void TrainView::OnCreate() {
    Instance = this;
}

void TrainView::OnStart() {
    engine::SettingsStore& store = engine::Engine::Get().settings();
    view = Cab;
    if (store.HasKey(kViewKey)) {
        // A value of another type becomes -1 and so takes the warning branch with the out-of-range
        // numbers; the stored value itself is left alone.
        const int stored = store.IsIntKey(kViewKey) ? store.GetInt(kViewKey) : -1;
        if (stored == Cab || stored == Chase) {
            view = stored;
        } else {
            engine::Log::Warning(fmt::format(
                "Stored \"{}\" is not 0 (cab) or 1 (chase); the cab view is shown", kViewKey));
        }
    }
    follow_.clear();
    for (const engine::Ref<engine::Object>& camera : chaseCameras) {
        Follow f;
        if (camera) {
            const engine::Transform& t = camera->transform();
            f.localPosition = t.localPosition();
            f.localRotation = t.localRotation();
            f.position = t.position();
            f.rotation = t.rotation();
        }
        // An unset camera still gets an entry, because OnLateUpdate pairs chaseCameras and follow_
        // by index.
        follow_.push_back(f);
    }
    Show();
}

void TrainView::OnUpdate() {
    if (engine::Input::GetKeyDown(viewKeyName)) {
        ToggleView();
    }
}

void TrainView::OnLateUpdate() {
    const float dt = engine::Engine::Get().time().deltaTime;
    // Exponential damping: the same gap remains after the same time, however it is sliced.
    const float keep = std::exp(-followRate * dt);
    for (std::size_t i = 0; i < chaseCameras.size() && i < follow_.size(); ++i) {
        engine::Object* camera = chaseCameras[i].Get();
        engine::Transform* parent = camera ? camera->transform().parent() : nullptr;
        if (!parent) {
            continue;
        }
        Follow& f = follow_[i];
        const glm::vec3 target = parent->TransformPoint(f.localPosition);
        const glm::quat targetRotation = parent->rotation() * f.localRotation;
        // keep is the share of the gap that remains: at a rate of 8, a 0.05 s frame gives
        // exp(-0.4), about 0.67, so a 3 m gap shrinks to about 2 m. Slerp starts at the target so
        // that the same factor applies to the rotation.
        f.position = target + (f.position - target) * keep;
        f.rotation = engine::math::Slerp(targetRotation, f.rotation, keep);
        camera->transform().SetPositionAndRotation(f.position, f.rotation);
    }
}

void TrainView::ToggleView() {
    SetView(view == Cab ? Chase : Cab);
}

void TrainView::SetView(int newView) {
    // Anything other than Chase becomes Cab, so the value stored here is one that OnStart accepts.
    view = newView == Chase ? Chase : Cab;
    engine::Engine::Get().settings().SetInt(kViewKey, view);
    Show();
}

void TrainView::Show() {
    cabCamera->SetEnabled(view == Cab);
    if (viewLabel) {
        GameText::Show(*viewLabel, view == Cab ? "metro.view.cab" : "metro.view.chase");
    }
}

}  // namespace game
