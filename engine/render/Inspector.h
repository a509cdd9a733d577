#pragma once

#include <deque>
#include <string>

#include "engine/core/FrameCosts.h"
#include "engine/core/Ref.h"

namespace engine {

class Window;
class Object;

// The live inspector, Dear ImGui over the game, shown and hidden with F1: the object tree of
// the active and kept scenes, the selected object's transform and every component's schema
// fields (edited in place through the same codecs scene files use), the log, the time scale
// and frame times. Needs the window's GL context current.
class Inspector {
public:
    explicit Inspector(Window& window);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // Every SDL event (an SDL_Event*) goes here first. True when the inspector took it: F1, or
    // pointer and keys while the inspector is shown and under the pointer or typing.
    bool HandleEvent(const void* sdlEvent);
    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Draws over the window's back buffer, after the game's picture and before the swap.
    // The whole frame's time in seconds (its split comes from the engine). A notice is shown to
    // the player whether the inspector is or not.
    void Draw(double frameSeconds, const std::string& notice = "");

private:
    void DrawNotice(const std::string& notice);
    void DrawInspector();
    void DrawTimes();
    void DrawTree(Object& object);
    void DrawSelection();
    void DrawComponents(Object& object);
    void DrawLog();

    Window* window_;
    bool visible_ = false;
    Ref<Object> selected_;
    std::string fieldError_;
    std::deque<float> frameMs_;
    std::deque<FrameCosts> costs_;  // the engine's split of the same frames
};

}  // namespace engine
