#pragma once

#include <cstddef>

#include "engine/core/JobSystem.h"
#include "engine/physics/Prefetch.h"

namespace engine {

// Runs each(i, body) for every one of `count` Bullet bodies, split over the job system's threads
// in chunks of at least perJob, asking for the first `bytes` of each body four bodies ahead. For
// the step's passes in which a body's work reads and writes that body alone.
template <class Body, class Each>
void ParallelForBodies(Body* const* bodies, std::size_t count, std::size_t perJob, Each&& each,
                       std::size_t bytes = sizeof(Body)) {
    JobSystem::Shared().ParallelFor(count, perJob, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 4 < end) {
                Prefetch(bodies[i + 4], bytes);
            }
            each(i, bodies[i]);
        }
    });
}

}  // namespace engine
