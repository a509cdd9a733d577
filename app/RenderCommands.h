#pragma once

namespace app {

class Console;

// `screenshot FILE`: the current picture as a PNG. In the window it is the window's renderer; a
// headless run makes an offscreen one on first use, at the Screen size, and a new one when the
// size has changed. `screen [WIDTH HEIGHT]` reads or sets that size (a window's own resizing
// sets it again).
void AddRenderCommands(Console& console);

}  // namespace app
