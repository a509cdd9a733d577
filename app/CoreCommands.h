#pragma once

#include <memory>

namespace engine {
class RecordingAudioBackend;
class SceneLoader;
}  // namespace engine

namespace app {

class Console;

// The console's own commands: frames, wait, click, call, get, set, active, text, settings, log,
// sounds, timescale, key, mouse, axis, types, load and quit. audio may be null (no recording:
// `sounds` then answers an error).
void AddCoreCommands(Console& console, const engine::SceneLoader& loader,
                     std::shared_ptr<engine::RecordingAudioBackend> audio);

}  // namespace app
