#pragma once

#include "engine/ui/UiRect.h"

namespace engine {

// The part of the screen controls may use: the whole window less the safe-area insets the
// platform reports (notches, rounded corners, a home bar) and, while a banner shows, the ad
// strip at the bottom. Full-screen containers lay their children out inside it; backdrops still
// cover the whole window (RectTransform::fill).
class UiSafeArea {
public:
    // Insets in window pixels (origin bottom-left); negative values count as 0.
    static void SetInsets(float left, float right, float bottom, float top);
    // The strip a banner keeps at the bottom, in reference pixels; 0 gives it back to the UI.
    static void SetAdStrip(float referenceHeight);
    static float adStrip();

    // The usable rectangle, in reference pixels of the current screen (UiScale).
    static UiRect Rect();

    static void Reset();  // no insets, no strip (tests)
};

}  // namespace engine
