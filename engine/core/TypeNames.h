#pragma once

#include <string>
#include <typeindex>

namespace engine {

// The names component types go by in scene files, logs and the console. The registry records
// them; an unregistered type falls back to its C++ class name without namespaces.
class TypeNames {
public:
    static void Set(std::type_index type, const std::string& name);
    static std::string Of(std::type_index type);
};

}  // namespace engine
