#include "app/RegisterAll.h"

#include "engine/data/Registry.h"

namespace app {

void RegisterAll(engine::Registry& registry) {
    (void)registry;
}

}  // namespace app
