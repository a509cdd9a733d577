/*
 * Each update first drops or replaces a focus that no longer holds, then turns at most one key
 * into a step or a press. Usable is the common gate: it filters the candidates of a move and is
 * asked again about the focused button before that button is kept, moved from or clicked. Every
 * change of focus goes through Focus, which keeps the button, its tinted sprite and the sprite's
 * saved colour in step.
 */
#include "engine/platform/FocusNavigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/platform/Input.h"
#include "engine/render/UiOrder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteWidget.h"

namespace engine {

namespace {

glm::vec2 CentreOf(const Button& button) {
    const auto* rect = button.object().GetComponent<RectTransform>();
    const UiRect r = rect->Rect();
    return r.center();
}

bool AnyDown(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (Input::GetKeyDown(key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Takes null, so callers can pass focused_.Get() unchecked. The hit test stays last because
// CentreOf uses the RectTransform without a check.
bool FocusNavigator::Usable(Button* button) const {
    if (!button || !button->enabled() || !button->interactable ||
        !button->object().activeInHierarchy() || button->onClick.Empty() ||
        !button->object().GetComponent<RectTransform>()) {
        return false;
    }
    // Covered buttons (under a panel's backdrop) cannot be pressed, so they take no focus.
    return ButtonClicker::ButtonAt(RectTransform::ToScreenPixels(CentreOf(*button))) == button;
}

// The old colour goes back before the new one is read, so focusing the same button twice does not
// save the tint as its own colour. A channel of 0.5 under a focus colour of 1 becomes 0.1 + 0.8 =
// 0.9; alpha is kept.
void FocusNavigator::Focus(Button* button) {
    if (SpriteWidget* old = tinted_.Get()) {
        old->color = tintedColor_;
    }
    tinted_.Reset();
    focused_.Reset(button);
    if (!button) {
        return;
    }
    if (auto* sprite = button->object().GetComponent<SpriteWidget>()) {
        tintedColor_ = sprite->color;
        tinted_.Reset(sprite);
        sprite->color = glm::vec4(glm::vec3(tintedColor_) * 0.2f + glm::vec3(focusColor) * 0.8f,
                                  tintedColor_.a);
    }
}

void FocusNavigator::Move(const glm::vec2& direction) {
    std::vector<Button*> candidates;
    for (Object* o : UiObjectsInDrawOrder()) {
        for (Button* b : o->GetComponents<Button>()) {
            if (Usable(b)) {
                candidates.push_back(b);
            }
        }
    }
    Button* current = focused_.Get();
    if (!Usable(current)) {
        // The first key shows the focus: on the top-left button (highest, then leftmost).
        Button* first = nullptr;
        glm::vec2 best{0, 0};
        for (Button* b : candidates) {
            const glm::vec2 c = CentreOf(*b);
            // Centres within 1 unit in height count as one row: at y 300 and 300.6 the smaller x
            // wins.
            if (!first || c.y > best.y + 1 || (std::fabs(c.y - best.y) <= 1 && c.x < best.x)) {
                first = b;
                best = c;
            }
        }
        Focus(first);
        return;
    }
    const glm::vec2 from = CentreOf(*current);
    // The direction must not be zero here, as normalizing divides by its length.
    const glm::vec2 along = glm::normalize(direction);
    const glm::vec2 across{-along.y, along.x};
    // Within 45 degrees of the direction first, then anything ahead; straight on beats aside.
    Button* next = nullptr;
    bool nextInCone = false;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (b == current) {
            continue;
        }
        const glm::vec2 d = CentreOf(*b) - from;
        const float ahead = glm::dot(d, along);
        if (ahead <= 1) {
            continue;
        }
        const float aside = std::fabs(glm::dot(d, across));
        const bool inCone = aside <= ahead;
        const float score = ahead + 2.5f * aside;
        // The cone outranks the score. Going right, offsets (150, 0) and (100, 40) score 150 and
        // 200, so the first wins; (30, 40) scores 130 but lies outside the cone and loses to both.
        if ((inCone && !nextInCone) || (inCone == nextInCone && score < bestScore)) {
            bestScore = score;
            next = b;
            nextInCone = inCone;
        }
    }
    if (next) {
        Focus(next);
    }
}

bool FocusNavigator::Press() {
    Button* button = focused_.Get();
    if (!Usable(button)) {
        return false;
    }
    return button->Click();
}

void FocusNavigator::OnUpdate() {
    if (onlyWhileStopped && Engine::Get().time().timeScale != 0) {
        if (focused_) {
            Focus(nullptr);
        }
        return;
    }
    if (focused_ && !Usable(focused_.Get())) {
        // A panel opened over it or closed with it: the focus goes on, to the top-left button.
        Focus(nullptr);
        // With no focus left the direction is ignored. A key down in this same frame then acts on
        // the new button.
        Move({0, 1});
    }
    if (AnyDown({"up", "pad up"})) {
        Move({0, 1});
    } else if (AnyDown({"down", "pad down"})) {
        Move({0, -1});
    } else if (AnyDown({"left", "pad left"})) {
        Move({-1, 0});
    } else if (AnyDown({"right", "pad right"})) {
        Move({1, 0});
    } else if (AnyDown({"return", "keypad enter", "pad a"})) {
        Press();
    }
}

// Gives the sprite its own colour back, since no later update would.
void FocusNavigator::OnDisable() {
    Focus(nullptr);
}

}  // namespace engine
