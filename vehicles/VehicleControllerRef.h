#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "vehicles/VehicleController.h"

namespace vehicles {

// A handle to the component that implements VehicleController: empty once that component is
// destroyed, as an engine::Ref is; reading through an empty one throws engine::EmptyRefError.
class VehicleControllerRef {
public:
    VehicleControllerRef() = default;
    // Empty when the component is no vehicle controller.
    explicit VehicleControllerRef(engine::Component* component) { Reset(component); }
    // The first vehicle controller on the object, or empty.
    static VehicleControllerRef On(const engine::Object& object);

    // Copies follow the component into a template's copy, as Ref does.
    VehicleControllerRef(const VehicleControllerRef& other) { CopyFrom(other); }
    VehicleControllerRef& operator=(const VehicleControllerRef& other) {
        if (this != &other) {
            CopyFrom(other);
        }
        return *this;
    }

    void Reset(engine::Component* component = nullptr);
    VehicleController* Get() const { return component_.Get() ? controller_ : nullptr; }
    // The controller last set, without the check that it still lives (for telling a change).
    const void* Address() const { return controller_; }
    engine::Component* component() const { return component_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    VehicleController* operator->() const { return &Required(); }
    VehicleController& Required() const;

private:
    void CopyFrom(const VehicleControllerRef& other) {
        component_ = other.component_;  // remapped inside a template copy
        controller_ = dynamic_cast<VehicleController*>(component_.Get());
    }

    engine::Ref<engine::Component> component_;
    VehicleController* controller_ = nullptr;
};

}  // namespace vehicles

namespace engine {

// "/A/B#CarController", or "/A/B" for the first vehicle controller on the object.
template <>
struct FieldCodec<vehicles::VehicleControllerRef> {
    static std::string TypeName() { return "ref:VehicleController"; }
    static void Read(vehicles::VehicleControllerRef& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const vehicles::VehicleControllerRef& v);
};

}  // namespace engine
