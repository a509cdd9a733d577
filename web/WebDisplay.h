#pragma once

namespace app {
class Console;
}

namespace engine {
class RenderSystem;
}

namespace app {

// What the page decides about the display (web/phone.js, Module.display): the multisampling and
// the 3D world's render scale, handed to the renderer once; the safe-area insets of the page
// (CSS env(safe-area-inset-*)), fed to the UI's safe area before each frame in window pixels;
// and each time the tab was hidden, for the game to pause.
class WebDisplay {
public:
    explicit WebDisplay(engine::RenderSystem* renderer);

    // Before each frame.
    void Feed() const;

    // The console's `buttons`: every button a finger can press now, its path and its rectangle in
    // CSS pixels from the top-left; and `display`: the page's display settings and the canvas.
    static void AddCommands(Console& console);

private:
    mutable int hiddenSeen_ = 0;  // Module.display.hiddenCount already told
};

}  // namespace app
