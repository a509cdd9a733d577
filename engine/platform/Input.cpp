/*
 * Collects fed key, button, touch and axis changes and turns them into per-frame state. The
 * setters append to pending queues in one shared State; BeginFrame replays those queues in order
 * into held states and edges, the queries read the result, and EndFrame drops edges and axes.
 * BeginFrame adds edges without clearing old ones, so EndFrame has to run between two of them. The
 * mouse position skips the queue and is visible as soon as it is set. Nothing here is locked, so
 * feeding and reading belong on one thread.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr int kMouseButtons = 3;

struct State {
    // Fed since the last BeginFrame, in order, so a press and release between two frames give
    // both edges.
    std::vector<std::pair<std::string, bool>> pendingKeys;
    std::vector<std::pair<int, bool>> pendingButtons;
    std::map<std::string, float> pendingAxes;
    struct Touch {
        long long finger;
        glm::vec2 at;
        bool touching;
    };
    std::vector<Touch> pendingTouches;
    std::vector<Input::Pointer> touches;  // the further fingers, in the order they touched

    std::set<std::string> held, down, up;
    bool buttonHeld[kMouseButtons] = {};
    bool buttonDown[kMouseButtons] = {};
    bool buttonUp[kMouseButtons] = {};
    std::map<std::string, float> axes;
    glm::vec2 mouse{0, 0};
};

// The state is built on first use, so it is ready even for a call made while other statics are
// still being initialised.
State& S() {
    static State state;
    return state;
}

// Feeding and asking both pass names through here, so "Left" and "left" meet at one entry. The
// unsigned char parameter matters: std::tolower is undefined for negative values.
std::string KeyName(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

bool ValidButton(int button) {
    return button >= 0 && button < kMouseButtons;
}

}  // namespace

bool Input::GetKey(const std::string& name) {
    return S().held.count(KeyName(name)) > 0;
}

bool Input::GetKeyDown(const std::string& name) {
    return S().down.count(KeyName(name)) > 0;
}

bool Input::GetKeyUp(const std::string& name) {
    return S().up.count(KeyName(name)) > 0;
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().buttonHeld[button];
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().buttonDown[button];
}

bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().buttonUp[button];
}

// Axis names are compared exactly as fed; unlike key names they are not lowercased.
bool Input::HasAxis(const std::string& name) {
    return S().axes.count(name) > 0;
}

float Input::GetAxis(const std::string& name) {
    const auto& axes = S().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

glm::vec2 Input::mousePosition() {
    return S().mouse;
}

void Input::SetKey(const std::string& name, bool down) {
    S().pendingKeys.emplace_back(KeyName(name), down);
}

void Input::SetMouseButton(int button, bool down) {
    if (ValidButton(button)) {
        S().pendingButtons.emplace_back(button, down);
    }
}

std::vector<Input::Pointer> Input::pointers() {
    const State& s = S();
    std::vector<Pointer> out;
    // A click that starts and ends between two frames leaves held false but both edges true, so
    // the edges are tested too or the click would be missed.
    if (s.buttonHeld[0] || s.buttonDown[0] || s.buttonUp[0]) {
        out.push_back(
            Pointer{kMousePointer, s.mouse, s.buttonHeld[0], s.buttonDown[0], s.buttonUp[0]});
    }
    out.insert(out.end(), s.touches.begin(), s.touches.end());
    return out;
}

void Input::SetTouch(long long finger, const glm::vec2& pixels, bool touching) {
    // That id is reserved for button 0; a finger using it would give pointers() two entries with
    // one id.
    if (finger != kMousePointer) {
        S().pendingTouches.push_back({finger, pixels, touching});
    }
}

void Input::SetAxis(const std::string& name, float value) {
    S().pendingAxes[name] = value;
}

void Input::AddAxis(const std::string& name, float delta) {
    // A missing entry starts at 0, so deltas 2 and 3 give 5. A later SetAxis on the same name
    // replaces the sum.
    S().pendingAxes[name] += delta;
}

void Input::SetMousePosition(const glm::vec2& pixels) {
    S().mouse = pixels;
}

void Input::BeginFrame() {
    State& s = S();
    for (const auto& [key, down] : s.pendingKeys) {
        const bool held = s.held.count(key) > 0;
        // Only a change of state makes an edge, so a repeated press adds nothing. Press then
        // release in one batch leaves the key not held but present in both down and up.
        if (down && !held) {
            s.held.insert(key);
            s.down.insert(key);
        } else if (!down && held) {
            s.held.erase(key);
            s.up.insert(key);
        }
    }
    s.pendingKeys.clear();
    for (const auto& [button, down] : s.pendingButtons) {
        if (down && !s.buttonHeld[button]) {
            s.buttonHeld[button] = true;
            s.buttonDown[button] = true;
        } else if (!down && s.buttonHeld[button]) {
            s.buttonHeld[button] = false;
            s.buttonUp[button] = true;
        }
    }
    s.pendingButtons.clear();
    for (const State::Touch& t : s.pendingTouches) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const Pointer& p) { return p.id == t.finger; });
        // The finger is either new or was lifted earlier in this batch and touches again; the
        // second case reuses the entry, which then carries both up and down.
        if (it == s.touches.end() || (!it->held && t.touching)) {
            if (!t.touching) {
                continue;  // a lift of a finger never seen down
            }
            if (it == s.touches.end()) {
                s.touches.push_back(Pointer{t.finger, t.at, false, false, false});
                // push_back may reallocate and invalidate the iterator, so it is taken again.
                it = s.touches.end() - 1;
            }
            it->down = true;
        } else if (it->held && !t.touching) {
            it->up = true;
        }
        it->position = t.at;
        it->held = t.touching;
    }
    s.pendingTouches.clear();
    // The whole map is replaced, so an axis not fed since the last frame reads 0. The moved-from
    // map has no guaranteed content, hence the clear that follows.
    s.axes = std::move(s.pendingAxes);
    s.pendingAxes.clear();
}

void Input::EndFrame() {
    State& s = S();
    s.down.clear();
    s.up.clear();
    std::fill(std::begin(s.buttonDown), std::end(s.buttonDown), false);
    std::fill(std::begin(s.buttonUp), std::end(s.buttonUp), false);
    // Lifted fingers are gone; the others keep their place for the next frame.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Pointer& p) { return !p.held; }),
                    s.touches.end());
    for (Pointer& p : s.touches) {
        p.down = false;
        p.up = false;
    }
    s.axes.clear();
}

void Input::Reset() {
    // Changes still waiting in the pending queues are dropped as well.
    S() = State();
}

}  // namespace engine
