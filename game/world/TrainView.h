#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"

namespace game {

// The train's two views: from the driver's seat down the track (the cab camera, a child of the
// train) or from behind (the chase cameras, one of which the aspect-ratio helper turns on). The
// view button and the view key switch them; the choice is kept under "TrainView" (0 cab, 1
// chase). The cab camera outranks the chase cameras by depth, so the view is only the cab
// camera's enabled flag. The chase cameras trail their place behind the train with a damping
// that depends on elapsed time only, so the follow looks the same at every frame rate.
class TrainView : public engine::ComponentOf<TrainView> {
public:
    static engine::Ref<TrainView> Instance;  // the drive's, so Settings can switch it at once
    static constexpr const char* kViewKey = "TrainView";
    enum View { Cab = 0, Chase = 1 };

    engine::Ref<engine::Camera> cabCamera;
    std::vector<engine::Ref<engine::Object>> chaseCameras;  // children of the train
    engine::Ref<engine::Label> viewLabel;                   // optional, the button's caption
    std::string viewKeyName = "v";
    float followRate = 8;  // 1/seconds: the share of the gap a chase camera closes, per second
    int view = Cab;

    void ToggleView();
    void SetView(int newView);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    struct Follow {
        glm::vec3 localPosition{0, 0, 0};
        glm::quat localRotation{1, 0, 0, 0};
        glm::vec3 position{0, 0, 0};
        glm::quat rotation{1, 0, 0, 0};
    };
    void Show();

    std::vector<Follow> follow_;
};

}  // namespace game
