#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// The drive's running account on the HUD: passengers aboard and what they will pay into the
// wallet at the end, a score pop-up (a copy of popUp, with its ScoreTextScript) on every boarding
// and a green "+Fuel" one on every refuelling under way, and, in a fuel drive, the fuel gauge
// flashing while the tank runs low.
class DriveHud : public engine::ComponentOf<DriveHud> {
public:
    engine::Ref<engine::Label> passengersLabel;
    engine::Ref<engine::Object> popUp;        // a template: a Label with a ScoreTextScript
    engine::Ref<engine::Object> popUpParent;  // where the pop-ups appear
    engine::Ref<engine::Object>
        fuelGauge;  // optional, blinks (and a slider on it reddens) while low
    engine::Ref<engine::Label> fuelLabel;  // optional, says so
    float lowFuel = 0.2f;                  // fraction of a tank under which the gauge flashes
    float flashSeconds = 0.35f;            // half a blink

    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateFuel();
    // A copy of the pop-up template saying text, in color when given, a line below any still
    // showing, so a boarding and a refuelling in one stop do not print over each other.
    void PopUp(const std::string& text, const glm::vec4* color);

    struct Shown {
        engine::Ref<engine::Object> object;
        int line = 0;
    };
    std::vector<Shown> shown_;

    int32_t lastCount_ = 0;
    int32_t lastPay_ = 0;
    float lastFuel_ = 0;
    bool wasDriving_ = false;
    std::string fuelKey_;  // the caption's string table key, shown again once fuel is back
    std::string fuelText_;
    glm::vec4 fuelColor_{1, 1, 1, 1};
    glm::vec4 gaugeColor_{1, 1, 1, 1};  // the gauge slider's own fill colour
};

}  // namespace game
