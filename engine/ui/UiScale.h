#pragma once

#include <glm/glm.hpp>

namespace engine {

// How the 1280x720 reference layout of the UI sits in a window: scaled by one factor so it fits
// whole with its aspect ratio kept, centred, with bars left and right (wider windows) or above
// and below (taller ones). The 3D view still fills the whole window. Both sides are pixels with
// the origin bottom-left and y up.
struct UiScale {
    float scale = 1;
    glm::vec2 offset{0, 0};  // window pixels of the reference layout's bottom-left corner

    static UiScale ForScreen(int width, int height);
    static UiScale Current();  // for the Screen size

    glm::vec2 ToScreen(const glm::vec2& reference) const { return offset + reference * scale; }
    glm::vec2 ToReference(const glm::vec2& screen) const { return (screen - offset) / scale; }
};

}  // namespace engine
