/*
 * Keeps one TypeInfo per registered name, owned by byName_, with byType_ as a second index of
 * plain pointers to the same entries.
 */
#include "engine/data/Registry.h"

namespace engine {

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Insert(TypeInfo info) {
    // Registering a type again replaces it (tests register their own small components).
    auto existing = byName_.find(info.name);
    if (existing != byName_.end()) {
        // The old TypeInfo is destroyed when byName_ is reassigned below, so its type entry must
        // go first; the new registration may carry a different C++ type and would not overwrite
        // it.
        byType_.erase(existing->second->type);
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo& ref = *owned;
    byType_[ref.type] = &ref;
    byName_[ref.name] = std::move(owned);
    return ref;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : byName_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace engine
