/*
 * Finds a vehicle controller among an object's components and converts the handle to and from JSON
 * text. The handle stores the component and casts it to the controller interface at each access,
 * so Get follows the component's lifetime. Read and On both pass through Reset, which refuses
 * other component types.
 */
#include "game/drive/VehicleRef.h"

#include <fmt/format.h>

namespace game {

VehicleRef VehicleRef::On(const engine::Object& object) {
    for (const auto& c : object.components()) {
        VehicleRef found(c.get());
        if (found) {
            return found;
        }
    }
    return VehicleRef();
}

void VehicleRef::Reset(engine::Component* component) {
    if (component && dynamic_cast<vehicles::VehicleController*>(component)) {
        component_.Reset(component);
    } else {
        component_.Reset();
    }
}

vehicles::VehicleController* VehicleRef::Get() const {
    // A cast across from the component to an interface it also implements, which only dynamic_cast
    // can do from here.
    return dynamic_cast<vehicles::VehicleController*>(component_.Get());
}

vehicles::VehicleController& VehicleRef::Required() const {
    vehicles::VehicleController* controller = Get();
    if (!controller) {
        throw engine::EmptyRefError("empty reference to a vehicle controller");
    }
    return *controller;
}

}  // namespace game

namespace engine {

void FieldCodec<game::VehicleRef>::Read(game::VehicleRef& v, const nlohmann::json& j,
                                        LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.Reset();
        return;
    }
    if (!j.is_string()) {
        detail::Expected("a component path", j);
    }
    const std::string text = j.get<std::string>();
    // "/A/B#Car" splits into the object "/A/B" and the type "Car"; without '#' the whole text is
    // the object.
    const std::size_t hash = text.find('#');
    Object* o = detail::ResolveObjectText(text.substr(0, hash), ctx);
    game::VehicleRef found;
    if (hash == std::string::npos) {
        found = game::VehicleRef::On(*o);
    } else {
        const std::string typeName = text.substr(hash + 1);
        for (const auto& c : o->components()) {
            if (c->TypeName() == typeName) {
                found.Reset(c.get());
                if (!found) {
                    throw FieldError(
                        fmt::format("\"{}\" is a {}, not a vehicle controller", text, typeName));
                }
                // The first component of the named type decides.
                break;
            }
        }
    }
    if (!found) {
        throw FieldError(fmt::format("\"{}\" has no vehicle controller", text));
    }
    // Assigned last, so a FieldError thrown above leaves v unchanged.
    v = found;
}

nlohmann::json FieldCodec<game::VehicleRef>::Write(const game::VehicleRef& v) {
    if (Component* c = v.component()) {
        const Object& o = c->object();
        // The type is written out so that reading does not fall back to the object's first
        // controller.
        return (o.IsTemplate() ? "template:" + o.name() : o.Path()) + "#" + c->TypeName();
    }
    return nullptr;
}

}  // namespace engine
