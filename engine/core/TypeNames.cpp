/*
 * Keeps one process-wide map from C++ type to recorded name, and derives a name from the type
 * itself when none was recorded.
 */
#include "engine/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::type_index, std::string>& Names() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}
}  // namespace

// A second name for the same type replaces the first.
void TypeNames::Set(std::type_index type, const std::string& name) {
    Names()[type] = name;
}

std::string TypeNames::Of(std::type_index type) {
    auto it = Names().find(type);
    if (it != Names().end()) {
        return it->second;
    }
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cuts at the last "::": "engine::Door" gives "Door".
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
