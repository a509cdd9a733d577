/*
 * Converts between a shared material and the JSON string "material:NAME". Reading looks the name
 * up in Assets and refuses one that is not found there.
 */
#include "engine/data/Material.h"

#include "engine/data/Assets.h"

namespace engine {

void FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v,
                                                 const nlohmann::json& j, LoadContext&) {
    static const std::string kPrefix = "material:";
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0) {
        throw FieldError("expected \"material:NAME\"");
    }
    const std::string name = j.get<std::string>().substr(kPrefix.size());
    auto material = Assets::Material(name);
    if (!material) {
        throw FieldError(fmt::format("unknown material \"{}\"", name));
    }
    // Assigned only after every check has passed, so a read that throws leaves the field as it
    // was.
    v = std::move(material);
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
    if (!v) {
        return nullptr;
    }
    return "material:" + v->name();
}

}  // namespace engine
