/*
 * Ties the names used in data to the component classes and their members, one block per class.
 * Settings and references go through Field, while values that are only to be read from outside go
 * through AddReadOnly. The compiler checks each member pointer but not the quoted name beside it,
 * so renaming a member leaves its key as it was until the string is changed too.
 */
#include "game/world/RegisterLookComponents.h"

#include "engine/data/Property.h"
#include "engine/data/Registry.h"
#include "game/world/BoardingWalk.h"
#include "game/world/CabLevers.h"
#include "game/world/CabStateLight.h"
#include "game/world/StationSigns.h"
#include "game/world/TrainDoors.h"
#include "game/world/VehicleWheels.h"

namespace game {

void RegisterLookComponents(engine::Registry& registry) {
    // The builder is kept in a variable because AddReadOnly is a free function that takes it as
    // its first argument and so cannot be part of the chain.
    auto doors = registry.Add<TrainDoors>("TrainDoors");
    doors.Field("train", &TrainDoors::train)
        .Field("slideDistance", &TrainDoors::slideDistance)
        .Field("slideSeconds", &TrainDoors::slideSeconds);
    engine::AddReadOnly(doors, "openAmount", &TrainDoors::openAmount);

    // Power and brake are two separate read-only values, while the one pair of throw settings is
    // registered once for the component.
    auto levers = registry.Add<CabLevers>("CabLevers");
    levers.Field("train", &CabLevers::train)
        .Field("throwDegrees", &CabLevers::throwDegrees)
        .Field("throwSeconds", &CabLevers::throwSeconds);
    engine::AddReadOnly(levers, "powerAmount", &CabLevers::powerAmount);
    engine::AddReadOnly(levers, "brakeAmount", &CabLevers::brakeAmount);

    // With no read-only value to add, the whole registration fits in one chain and needs no named
    // builder.
    registry.Add<CabStateLight>("CabStateLight")
        .Field("train", &CabStateLight::train)
        .Field("face", &CabStateLight::face)
        .Field("state", &CabStateLight::state)
        .Field("onColor", &CabStateLight::onColor)
        .Field("offColor", &CabStateLight::offColor);

    // Of these members walking alone is read-only; the references and the tuning values can be
    // set.
    auto walk = registry.Add<BoardingWalk>("BoardingWalk");
    walk.Field("item", &BoardingWalk::item)
        .Field("walker", &BoardingWalk::walker)
        .Field("train", &BoardingWalk::train)
        .Field("cab", &BoardingWalk::cab)
        .Field("walkSpeed", &BoardingWalk::walkSpeed)
        .Field("maxSeconds", &BoardingWalk::maxSeconds)
        .Field("swingDegrees", &BoardingWalk::swingDegrees)
        .Field("strideMetres", &BoardingWalk::strideMetres);
    engine::AddReadOnly(walk, "walking", &BoardingWalk::walking);

    auto signs = registry.Add<StationSigns>("StationSigns");
    signs.Field("node", &StationSigns::node);
    engine::AddReadOnly(signs, "shown", &StationSigns::shown);

    // Both read-only values carry Degrees in their key, so a reader of the data sees the unit
    // without opening the class.
    auto wheels = registry.Add<VehicleWheels>("VehicleWheels");
    wheels.Field("car", &VehicleWheels::car)
        .Field("wheelRadius", &VehicleWheels::wheelRadius)
        .Field("steerFrontWheels", &VehicleWheels::steerFrontWheels);
    engine::AddReadOnly(wheels, "rolledDegrees", &VehicleWheels::rolledDegrees);
    engine::AddReadOnly(wheels, "steerDegrees", &VehicleWheels::steerDegrees);
}

}  // namespace game
