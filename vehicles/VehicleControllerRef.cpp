/*
 * Keeps a vehicle controller as two views of one component: an engine reference that knows whether
 * it still lives, and the interface pointer found by dynamic_cast. On and the codec's Read both
 * fill a handle through Reset, which sets the two together.
 */
#include "vehicles/VehicleControllerRef.h"

namespace vehicles {

VehicleControllerRef VehicleControllerRef::On(const engine::Object& object) {
    VehicleControllerRef ref;
    for (const auto& c : object.components()) {
        if (c->IsAlive() && dynamic_cast<VehicleController*>(c.get())) {
            ref.Reset(c.get());
            break;
        }
    }
    return ref;
}

void VehicleControllerRef::Reset(engine::Component* component) {
    controller_ = dynamic_cast<VehicleController*>(component);
    // A component that fails the cast clears the reference too, so the handle tests as empty.
    component_.Reset(controller_ ? component : nullptr);
}

VehicleController& VehicleControllerRef::Required() const {
    VehicleController* controller = Get();
    if (!controller) {
        throw engine::EmptyRefError("empty reference to a vehicle controller");
    }
    return *controller;
}

}  // namespace vehicles

namespace engine {

void FieldCodec<vehicles::VehicleControllerRef>::Read(vehicles::VehicleControllerRef& v,
                                                      const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.Reset();
        return;
    }
    if (!j.is_string()) {
        detail::Expected("a component path", j);
    }
    const std::string text = j.get<std::string>();
    // "/A/B#CarController" has its '#' at 4, giving "/A/B" and "CarController"; without one, npos
    // makes substr keep the whole text.
    const std::size_t hash = text.find('#');
    Object* o = detail::ResolveObjectText(text.substr(0, hash), ctx);
    // Filled separately and assigned last, so a throw leaves v as it was.
    vehicles::VehicleControllerRef found;
    if (hash == std::string::npos) {
        found = vehicles::VehicleControllerRef::On(*o);
    } else {
        const std::string typeName = text.substr(hash + 1);
        for (const auto& c : o->components()) {
            if (c->IsAlive() && c->TypeName() == typeName) {
                // The first live component of the named type decides; if none matches, found stays
                // empty and the check after the loop throws.
                found.Reset(c.get());
                if (!found) {
                    throw FieldError(fmt::format("\"{}\" is no vehicle controller", text));
                }
                break;
            }
        }
    }
    if (!found) {
        throw FieldError(fmt::format("\"{}\" has no vehicle controller", text));
    }
    v = found;
}

nlohmann::json FieldCodec<vehicles::VehicleControllerRef>::Write(
    const vehicles::VehicleControllerRef& v) {
    if (Component* c = v.component()) {
        const Object& o = c->object();
        // Naming the type keeps Read from falling back to the object's first controller.
        return (o.IsTemplate() ? "template:" + o.name() : o.Path()) + "#" + c->TypeName();
    }
    // A handle whose component was destroyed also lands here, and Read turns null into an empty
    // handle.
    return nullptr;
}

}  // namespace engine
