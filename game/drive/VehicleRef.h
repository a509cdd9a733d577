#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "vehicles/VehicleController.h"

namespace game {

// A handle to the vehicle controller on an object. The vehicle package's controller is an
// interface that a component implements, so the handle keeps the component (and reads empty
// once it is gone, like any Ref) and hands out the interface.
class VehicleRef {
public:
    VehicleRef() = default;
    // Empty unless component is a vehicle controller.
    explicit VehicleRef(engine::Component* component) { Reset(component); }

    // The first component on object that is a vehicle controller; empty when there is none.
    static VehicleRef On(const engine::Object& object);

    void Reset(engine::Component* component = nullptr);
    vehicles::VehicleController* Get() const;
    engine::Component* component() const { return component_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Reading through an empty handle throws engine::EmptyRefError, as a Ref does.
    vehicles::VehicleController* operator->() const { return &Required(); }
    vehicles::VehicleController& Required() const;

    friend bool operator==(const VehicleRef& a, const VehicleRef& b) {
        return a.component_ == b.component_;
    }

private:
    engine::Ref<engine::Component> component_;
};

}  // namespace game

// "/A/B" (the first vehicle controller on that object) or "/A/B#Type"; null or "" leave it unset.
template <>
struct engine::FieldCodec<game::VehicleRef> {
    static std::string TypeName() { return "ref:VehicleController"; }
    static void Read(game::VehicleRef& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const game::VehicleRef& v);
};
