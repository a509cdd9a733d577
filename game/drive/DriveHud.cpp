/*
 * Compares the drive's state in MakeGame with the previous frame's and turns the differences into
 * HUD changes. OnStart keeps the gauge's and caption's own look. OnUpdate rewrites the passenger
 * line, raises pop-ups for a higher count or a sudden rise in fuel, and stores this frame's values
 * for the next. UpdateFuel then blinks and recolours the gauge, or puts the kept look back.
 */
#include "game/drive/DriveHud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/drive/DrivePay.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/GameText.h"

namespace game {

namespace {

constexpr char kPopUpText[] = "+{}";
const glm::vec4 kLowFuelColor{1, 0.3f, 0.25f, 1};
const glm::vec4 kRefuelColor{0.45f, 1, 0.5f, 1};
// A rise of the tank by more than this between two frames is a refuelling, not rounding.
constexpr float kRefuelStep = 0.005f;
// Pop-ups stack at most this many lines deep; more at once reuse the last line.
constexpr int kPopUpLines = 4;

}  // namespace

void DriveHud::OnStart() {
    if (const engine::Slider* slider =
            fuelGauge ? fuelGauge->GetComponent<engine::Slider>() : nullptr) {
        gaugeColor_ = slider->fillColor;
    }
    if (fuelLabel) {
        fuelKey_ = fuelLabel->key;
        fuelText_ = fuelLabel->text;
        fuelColor_ = fuelLabel->color;
    }
}

void DriveHud::OnUpdate() {
    const MakeGame* game = MakeGame::Instance.Get();
    if (!game) {
        return;
    }
    const int32_t count = game->countPickUpItems;
    const int32_t pay = DrivePay(*game);
    GameText::ShowFormat(*passengersLabel, "drive.aboard",
                         {std::to_string(count), std::to_string(pay)});
    if (count > lastCount_) {
        // Shows the rise in pay, not in heads: at 10 each and a multiplier of 1.5, going from 3 to
        // 5 aboard moves the pay from 45 to 75 and shows +30.
        PopUp(fmt::format(kPopUpText, pay - lastPay_), nullptr);
    }
    // Only while driving: the tank filled for a new drive is no refuelling.
    const bool driving = game->isStart && !game->isCollectedItem;
    // wasDriving_ holds back the first driving frame, whose lastFuel_ may date from before the
    // start.
    if (driving && wasDriving_ && game->fuel > lastFuel_ + kRefuelStep) {
        PopUp(GameText::Text("drive.refuelled"), &kRefuelColor);
    }
    // Stored after both comparisons; done earlier, no change would ever be seen.
    wasDriving_ = driving;
    lastFuel_ = game->fuel;
    lastCount_ = count;
    lastPay_ = pay;
    if (!game->isCollectedItem) {
        UpdateFuel();
    }
}

void DriveHud::PopUp(const std::string& text, const glm::vec4* color) {
    if (!popUp) {
        return;
    }
    std::erase_if(shown_, [](const Shown& s) { return !s.object.Get(); });
    int line = 0;
    // Takes the lowest free line: with 0 and 2 taken it is 1, and with 0, 1 and 2 taken the search
    // ends at 3 without testing it.
    while (line + 1 < kPopUpLines &&
           std::any_of(shown_.begin(), shown_.end(),
                       [line](const Shown& s) { return s.line == line; })) {
        ++line;
    }
    engine::Object& copy = engine::Engine::Get().Instantiate(*popUp, popUpParent.Get());
    if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
        rect->offset.y -= static_cast<float>(line) * rect->size.y;
    }
    shown_.push_back({engine::Ref<engine::Object>(&copy), line});
    if (auto* label = copy.GetComponent<engine::Label>()) {
        label->text = text;
        if (color) {
            label->color = *color;
        }
    }
    copy.SetActive(true);
}

void DriveHud::UpdateFuel() {
    const MakeGame& game = *MakeGame::Instance;
    const bool low = game.isStart && game.fuel < lowFuel;
    // Stays true when fuel is not low, so a gauge caught in its hidden half comes back after a
    // refuelling.
    bool shown = true;
    if (low) {
        // Unscaled time keeps the blink independent of the game's time scale. With flashSeconds at
        // 0.35 the period is 0.7: at 1.0 the remainder is 0.3 and the gauge shows, at 1.2 it is
        // 0.5 and the gauge is hidden.
        const double t = engine::Engine::Get().time().unscaledTime;
        shown = std::fmod(t, 2.0 * flashSeconds) < flashSeconds;
    }
    if (fuelGauge && fuelGauge->activeSelf() != shown) {
        fuelGauge->SetActive(shown);
    }
    if (engine::Slider* slider = fuelGauge ? fuelGauge->GetComponent<engine::Slider>() : nullptr) {
        slider->fillColor = low ? kLowFuelColor : gaugeColor_;
    }
    if (fuelLabel) {
        // The gauge's own caption keeps its key, so it follows a language change.
        if (low) {
            GameText::Show(*fuelLabel, "drive.lowFuel.caps");
        } else if (!fuelKey_.empty()) {
            GameText::Show(*fuelLabel, fuelKey_);
        } else {
            fuelLabel->text = fuelText_;
        }
        fuelLabel->color = low ? kLowFuelColor : fuelColor_;
    }
}

}  // namespace game
