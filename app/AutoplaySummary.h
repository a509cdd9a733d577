#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace app {

// What every autoplay summary ends with, whatever it drove: the earnings and balance, the mode's
// record, whether the store holds all of it ("saved", and "unsaved" naming the failed write), and
// the frames and game seconds the run took. Returns whether everything is saved: earnings that
// only memory holds are lost with the process.
bool AddDriveOutcome(nlohmann::json& summary, engine::Engine& engine, int balanceBefore,
                     long long frames);

}  // namespace app
