#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// Beside the cab's advert button: when the paced interstitial is not yet allowed, a press says
// how long until it is ("Advert in 42 s") instead of doing nothing. Bound before the cab's own
// ShowBanner, so it reads the gate as the press found it.
class AdvertWait : public engine::ComponentOf<AdvertWait> {
public:
    engine::Ref<engine::Label> label;
    float messageSeconds = 2.5f;  // how long the line stays, game seconds

    void Check();

    void OnUpdate() override;

private:
    double hideAt_ = -1;
};

}  // namespace game
