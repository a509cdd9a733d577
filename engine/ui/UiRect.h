#pragma once

#include <glm/glm.hpp>

namespace engine {

// A screen rectangle in pixels of the 1280x720 reference layout, origin bottom-left, y up.
struct UiRect {
    glm::vec2 min{0, 0};  // bottom-left corner
    glm::vec2 size{0, 0};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& point) const {
        return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
               point.y < min.y + size.y;
    }
    friend bool operator==(const UiRect& a, const UiRect& b) {
        return a.min == b.min && a.size == b.size;
    }
};

}  // namespace engine
