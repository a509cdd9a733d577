#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "adsdk/LocalAdServiceSettings.h"

namespace engine {
class Engine;
}
namespace adsdk {
class LocalAdService;
}

namespace app {

class Console;

// The local ad service of a run, standing in for the mediation SDK: its settings start as `base`,
// then <dataDir>/adservice.json and the --ads option ("fill=0.5,end=player"; bad pairs are logged
// and skipped) change what they name; its generator is seeded with the run's seed (apart from the
// shared one), or from the system without one. It must be destroyed before the engine.
std::unique_ptr<adsdk::LocalAdService> StartLocalAdService(
    engine::Engine& engine, const std::string& dataDir, const std::string& adsOption,
    std::optional<std::uint64_t> seed, const adsdk::LocalAdServiceSettings& base = {});

// The player's side of the local ad service, for headless runs:
//   ad state              the service's state (units, the ad on screen, settings)
//   ad finish | ad close  the ad on screen is watched to the end | closed early, next frame
//   ad fail load|display  the next load fails | the next show fails to display
void RegisterAdConsoleCommands(Console& console);

}  // namespace app
