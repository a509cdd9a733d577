#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// A link button. Each platform has its own link and switch; this build runs as Android, so only
// andoidURL and android take effect.
class OpenUrl : public engine::ComponentOf<OpenUrl> {
public:
    std::string andoidURL;
    std::string iosURL;
    std::string wp8URL;
    bool android = true;  // the button is offered
    bool IOS = true;
    bool WP8 = true;

    void OnClick();

    void OnStart() override;
};

}  // namespace game
