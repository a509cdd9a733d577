#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Where a UI object sits, in reference pixels (origin bottom-left, y up; UiScale keeps sizes the
// same on every screen): the point `anchor` (0..1 of the parent frame) plus `offset` pixels is
// where the rectangle's `pivot` (0..1 of its own size) lands. The parent frame is the nearest
// ancestor's RectTransform, else the whole screen; a frame that is the whole screen (a top-level
// or `fill` container) is narrowed to the safe area (UiSafeArea: notches, the ad strip), so
// anchors keep controls on the usable edges. `fill` makes the rectangle its parent's whole
// rectangle, unnarrowed: full-screen containers and backdrops. `safeArea` false places the object
// on the screen's very edges (the ad strip itself). A PortraitLayout on the object replaces
// anchor, offset, size and pivot while the screen is portrait.
//
// The object's z rotation, counter-clockwise degrees, turns what it draws about the pivot (a
// rotated parent carries its children round its own pivot); Rect() and click tests ignore it.
class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0, 0};    // pixels
    glm::vec2 size{100, 100};  // pixels
    glm::vec2 pivot{0.5f, 0.5f};
    bool fill = false;
    bool safeArea = true;

    // This object's rectangle in reference pixels, parents nested.
    UiRect Rect() const;
    // The whole window in reference pixels: 1280x720 in a 16:9 landscape window, wider or taller
    // in others.
    static UiRect ReferenceScreen();
    static bool Portrait();  // the screen is taller than wide
    // Converts reference pixels to and from the window's pixels (Screen size), both bottom-left.
    static glm::vec2 ToScreenPixels(const glm::vec2& reference);
    static glm::vec2 FromScreenPixels(const glm::vec2& screen);

private:
    struct Frame {
        UiRect rect;
        bool screen = false;  // the rectangle is the whole screen
    };
    Frame Placed() const;
};

}  // namespace engine
