#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class RecordingAudioBackend;
class SceneLoader;
}  // namespace engine

namespace app {

class Console;

// The console's own commands: frames, wait, click, call, get, set, active, text, settings, log,
// sounds, frametime, timescale, key, mouse, axis, types, load and quit. audio may be null (no
// recording: `sounds` then answers an error).
void AddCoreCommands(Console& console, const engine::SceneLoader& loader,
                     std::shared_ptr<engine::RecordingAudioBackend> audio);

// `frametime`'s answer: the engine's mean frame split, in milliseconds, over the frames since the
// last call (which it starts counting again).
nlohmann::json TakeFrameTimes(engine::Engine& engine);

}  // namespace app
