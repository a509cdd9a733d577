#pragma once

#include <glm/glm.hpp>

namespace engine {

// How the UI's reference pixels map to a window's pixels. One factor keeps every widget's size
// on any screen: the 1280x720 reference fits a landscape window (720x1280 a portrait one) whole,
// so the short side is at least 720 and the long side at least 1280 reference pixels. The
// reference screen is then the whole window in reference pixels (RectTransform::ReferenceScreen)
// and anchors place widgets on its edges and corners. Both sides are pixels with the origin
// bottom-left and y up.
struct UiScale {
    float scale = 1;
    glm::vec2 offset{0, 0};  // window pixels of the reference origin: the window's corner

    static UiScale ForScreen(int width, int height);
    static UiScale Current();  // for the Screen size

    glm::vec2 ToScreen(const glm::vec2& reference) const { return offset + reference * scale; }
    glm::vec2 ToReference(const glm::vec2& screen) const { return (screen - offset) / scale; }
};

}  // namespace engine
