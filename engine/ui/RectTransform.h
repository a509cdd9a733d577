#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Where a UI object sits, in the 1280x720 reference layout (origin bottom-left, y up): the point
// `anchor` (0..1 of the parent rectangle) plus `offset` pixels is where the rectangle's `pivot`
// (0..1 of its own size) lands. The parent rectangle is the nearest ancestor's RectTransform,
// else the whole reference screen. The object's z rotation, counter-clockwise degrees, turns what
// it draws about the pivot (a rotated parent carries its children round its own pivot); Rect() and
// click tests ignore rotation.
class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0, 0};    // pixels
    glm::vec2 size{100, 100};  // pixels
    glm::vec2 pivot{0.5f, 0.5f};

    // This object's rectangle in reference pixels, parents nested.
    UiRect Rect() const;
    static UiRect ReferenceScreen() { return UiRect{{0, 0}, {kReferenceWidth, kReferenceHeight}}; }
    // Converts reference pixels to and from the window's pixels (Screen size), both bottom-left.
    static glm::vec2 ToScreenPixels(const glm::vec2& reference);
    static glm::vec2 FromScreenPixels(const glm::vec2& screen);
};

}  // namespace engine
