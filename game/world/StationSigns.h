#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Shows a station's name signs in the player's language. The station model has a node of
// signs per language under this object: `node` ("Signs") in English, and `node` plus the
// language's code with a capital ("SignsRu") in the others. The one of the current language
// shows, the English one where the model has none for it; the others hide. It follows a
// language change made while the drive runs.
class StationSigns : public engine::ComponentOf<StationSigns> {
public:
    std::string node = "Signs";

    // The name of the signs shown now ("" before the first look).
    const std::string& shown() const { return shown_; }

    void OnEnable() override;
    void OnUpdate() override;

private:
    void Show();

    int revision_ = -1;
    std::string shown_;
};

}  // namespace game
